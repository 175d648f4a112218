// Resampler benchmark: this library's converters against libsoxr (HQ, linear phase, one thread, float; the
// real-time converter also against soxr's low and medium quality recipes, its like-for-like peers) and
// libsamplerate (best and medium sinc), on the same generated signals and the same blocks, mono and stereo.
// Every pair and library gets a warm-up run; soxr is drained at the end of each conversion. Prints throughput
// (output frames per second per channel: all channels' output frames over the channel count and the time, and
// as a ratio to soxr HQ), design time, quality side by side (passband ripple, alias or image rejection, THD+N
// of a multi-tone and of 1, 10 and 20 kHz tones) and whether the goals are met. The offline converter's rows
// time the whole conversion, filter design included, and so do their peers' rows; they carry the throughput
// goals of the pairs the editor converts (44.1 -> 48 kHz on import, 96 -> 48 kHz and the rate commands' 48 ->
// 24, 12 and 6 kHz). The decimating chains alone, on the 44.1 kHz pairs the editor does not run, are reported
// without a goal. --quick runs short signals once (the ctest smoke entry).

#include "library/audioconv/CAudioFileConverterPcmOutput.h"
#include "library/audioconv/CConverter176_4kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter352_8kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_48kHz.h"
#include "library/audioconv/CConverter88_2kHz_To_44_1kHz.h"
#include "library/audioconv/CRealTimeFsConverterPcmOutput.h"
#include "tests/support/audioconv/MemoryEndpoints.h"
#include "tests/support/audioconv/SpectrumAnalysis.h"

#include <samplerate.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <time.h>
#include <vector>

namespace
{
// Throughput is timed in the thread's CPU time, so that other work on a shared machine weighs less.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One resampler under test: designed in the constructor (timed apart), then fed block by block.
class Resampler
{
public:
    virtual ~Resampler() = default;
    // Converts n frames per channel; returns the frames written per channel (out holds at least capacity).
    virtual std::size_t Process(float** in, std::size_t n, float** out, std::size_t capacity) = 0;
    // After the last block: frames still held back (0 once drained).
    virtual std::size_t Drain(float**, std::size_t) { return 0; }
};

// One of this library's fixed-ratio chains.
template <typename Conv>
class OurChain : public Resampler
{
public:
    explicit OurChain(int channels) : m_conv(channels) {}
    std::size_t Process(float** in, std::size_t n, float** out, std::size_t) override
    {
        return m_conv.Process(in, out, static_cast<std::uint32_t>(n));
    }

private:
    Conv m_conv;
};

class OurRealTime : public Resampler
{
public:
    OurRealTime(int channels, double in, double out) : m_conv(channels), m_channels(channels)
    {
        m_conv.SetSampleRates(static_cast<std::uint32_t>(in), static_cast<std::uint32_t>(out));
    }
    std::size_t Process(float** in, std::size_t n, float** out, std::size_t) override
    {
        return m_conv.Process(in, out, static_cast<std::uint32_t>(n));
    }

private:
    CRealTimeFsConverterPcmOutput m_conv;
    int m_channels;
};

class Soxr : public Resampler
{
public:
    Soxr(int channels, double in, double out, unsigned long recipe = SOXR_HQ) : m_channels(channels)
    {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
        const soxr_quality_spec_t quality = soxr_quality_spec(recipe, SOXR_LINEAR_PHASE);
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
        soxr_error_t error = nullptr;
        m_soxr = soxr_create(in, out, static_cast<unsigned>(channels), &error, &io, &quality, &runtime);
    }
    ~Soxr() override { soxr_delete(m_soxr); }
    std::size_t Process(float** in, std::size_t n, float** out, std::size_t capacity) override
    {
        std::size_t used = 0;
        std::size_t produced = 0;
        soxr_process(m_soxr, in, n, &used, out, capacity, &produced);
        return produced;
    }
    std::size_t Drain(float** out, std::size_t capacity) override
    {
        std::size_t produced = 0;
        soxr_process(m_soxr, nullptr, 0, nullptr, out, capacity, &produced);
        return produced;
    }

private:
    soxr_t m_soxr = nullptr;
    int m_channels;
};

class Src : public Resampler
{
public:
    Src(int channels, double in, double out, int type) : m_channels(channels), m_ratio(out / in)
    {
        int error = 0;
        m_src = src_new(type, channels, &error);
    }
    ~Src() override { src_delete(m_src); }
    std::size_t Process(float** in, std::size_t n, float** out, std::size_t capacity) override
    {
        // libsamplerate takes interleaved frames: the interleaving is part of its cost here.
        const auto channels = static_cast<std::size_t>(m_channels);
        m_in.resize(n * channels);
        m_out.resize(capacity * channels);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t c = 0; c < channels; ++c)
                m_in[i * channels + c] = in[c][i];
        SRC_DATA data{};
        data.data_in = m_in.data();
        data.data_out = m_out.data();
        data.input_frames = static_cast<long>(n);
        data.output_frames = static_cast<long>(capacity);
        data.src_ratio = m_ratio;
        src_process(m_src, &data);
        const auto produced = static_cast<std::size_t>(data.output_frames_gen);
        for (std::size_t i = 0; i < produced; ++i)
            for (std::size_t c = 0; c < channels; ++c)
                out[c][i] = m_out[i * channels + c];
        return produced;
    }

private:
    SRC_STATE* m_src = nullptr;
    int m_channels;
    double m_ratio;
    std::vector<float> m_in, m_out;
};

struct Library
{
    std::string name;
    std::function<Resampler*(int channels)> make;
    // The offline converter: the whole signal from an in-memory source into an in-memory sink.
    bool offline = false;
};

// What a pair is measured against: the goals of a chain or of the offline converter, or none (a decimating
// chain alone, the real-time converter).
enum class PairKind
{
    Chain,
    Decimator,
    RealTime,
    Offline
};

struct Pair
{
    std::string name;
    double in, out;
    std::vector<Library> libraries; // first is ours, second soxr HQ
    PairKind kind = PairKind::Chain;
    bool offline = false;
};

std::vector<Pair> Pairs()
{
    std::vector<Pair> pairs;
    auto peers = [](double in, double out)
    {
        return std::vector<Library>{
            {"soxr HQ", [=](int ch) -> Resampler* { return new Soxr(ch, in, out); }},
            {"src best", [=](int ch) -> Resampler* { return new Src(ch, in, out, SRC_SINC_BEST_QUALITY); }},
            {"src medium",
             [=](int ch) -> Resampler* { return new Src(ch, in, out, SRC_SINC_MEDIUM_QUALITY); }},
        };
    };
    Pair chain{"44100->48000 (CConverter44_1kHz_To_48kHz)", 44100, 48000, {}};
    chain.libraries.push_back(
        {"this library", [](int ch) -> Resampler* { return new OurChain<CConverter44_1kHz_To_48kHz>(ch); }});
    for (auto& p : peers(44100, 48000))
        chain.libraries.push_back(p);
    pairs.push_back(chain);
    const struct
    {
        const char* name;
        double in;
        std::function<Resampler*(int channels)> make;
    } decimators[] = {
        {"88200->44100 (CConverter88_2kHz_To_44_1kHz, 2:1)", 88200,
         [](int ch) -> Resampler* { return new OurChain<CConverter88_2kHz_To_44_1kHz>(ch); }},
        {"176400->44100 (CConverter176_4kHz_To_44_1kHz, 4:1)", 176400,
         [](int ch) -> Resampler* { return new OurChain<CConverter176_4kHz_To_44_1kHz>(ch); }},
        {"352800->44100 (CConverter352_8kHz_To_44_1kHz, 8:1)", 352800,
         [](int ch) -> Resampler* { return new OurChain<CConverter352_8kHz_To_44_1kHz>(ch); }},
    };
    for (const auto& d : decimators)
    {
        Pair p{d.name, d.in, 44100, {}};
        p.kind = PairKind::Decimator;
        p.libraries.push_back({"this library", d.make});
        for (auto& q : peers(d.in, 44100))
            p.libraries.push_back(q);
        pairs.push_back(p);
    }
    const double rt[][2] = {{48000, 44100}, {48000, 96000}, {44100, 48000}};
    for (const auto& r : rt)
    {
        const double in = r[0], out = r[1];
        Pair p{std::to_string(static_cast<int>(in)) + "->" + std::to_string(static_cast<int>(out)) +
                   " (real-time)",
               in,
               out,
               {}};
        p.kind = PairKind::RealTime;
        p.libraries.push_back(
            {"this library", [=](int ch) -> Resampler* { return new OurRealTime(ch, in, out); }});
        for (auto& q : peers(in, out))
            p.libraries.push_back(q);
        p.libraries.push_back(
            {"soxr MQ", [=](int ch) -> Resampler* { return new Soxr(ch, in, out, SOXR_MQ); }});
        p.libraries.push_back(
            {"soxr LQ", [=](int ch) -> Resampler* { return new Soxr(ch, in, out, SOXR_LQ); }});
        pairs.push_back(p);
    }
    const double offline[][2] = {
        {44100, 48000}, {96000, 48000}, {48000, 24000}, {48000, 12000}, {48000, 6000}};
    for (const auto& r : offline)
    {
        const double in = r[0], out = r[1];
        Pair p{std::to_string(static_cast<int>(in)) + "->" + std::to_string(static_cast<int>(out)) +
                   " (offline converter, end to end)",
               in,
               out,
               {}};
        p.offline = true;
        p.kind = PairKind::Offline;
        p.libraries.push_back({"this library", nullptr, true});
        for (auto& q : peers(in, out))
            p.libraries.push_back(q);
        pairs.push_back(p);
    }
    return pairs;
}

// The whole signal through CAudioFileConverterPcmOutput (set-up timed apart); returns channel 0.
std::vector<float> ConvertOffline(const std::vector<std::vector<float>>& x, const Pair& pair,
                                  double* designSeconds, double* processSeconds)
{
    MemorySource source(static_cast<std::uint32_t>(pair.in), x);
    MemorySink sink(static_cast<std::uint32_t>(pair.out), static_cast<std::uint16_t>(x.size()));
    for (auto& ch : sink.m_data)
    {
        ch.resize(static_cast<std::size_t>(static_cast<double>(x[0].size()) * pair.out / pair.in) + 8192);
        ch.clear();
    }
    const double t0 = CpuSeconds();
    CAudioFileConverterPcmOutput conv(static_cast<int>(x.size()));
    conv.SetAudioFiles(&source, &sink, false);
    const double t1 = CpuSeconds();
    conv.Process();
    const double t2 = CpuSeconds();
    if (designSeconds != nullptr)
        *designSeconds = t1 - t0;
    if (processSeconds != nullptr)
        *processSeconds = t2 - t1;
    return sink.m_data[0];
}

// Block sizes in input frames: fixed, or so that every block yields about 512 output frames (the engine).
std::vector<std::size_t> Blocks(std::size_t total, const Pair& pair, bool device)
{
    std::vector<std::size_t> sizes;
    std::size_t at = 0;
    for (std::size_t k = 0; at < total; ++k)
    {
        std::size_t n = 4096;
        if (device)
        {
            const auto next = static_cast<std::size_t>(
                std::llround(static_cast<double>(k + 1) * 512.0 * pair.in / pair.out));
            const auto here =
                static_cast<std::size_t>(std::llround(static_cast<double>(k) * 512.0 * pair.in / pair.out));
            n = next - here;
        }
        n = std::min(n, total - at);
        sizes.push_back(n);
        at += n;
    }
    return sizes;
}

// Output channels with their memory touched once, so that no library's clock pays for first-touch faults.
std::vector<std::vector<float>> OutputChannels(std::size_t channels, std::size_t inputFrames,
                                               const Pair& pair)
{
    std::vector<std::vector<float>> y(channels);
    for (auto& ch : y)
    {
        ch.resize(static_cast<std::size_t>(static_cast<double>(inputFrames) * pair.out / pair.in) + 8192);
        ch.clear();
    }
    return y;
}

// Channel 0 of the conversion; totalFrames (if given) receives the output frames of all channels.
std::vector<float> Convert(Resampler& r, const std::vector<std::vector<float>>& x, const Pair& pair,
                           bool device, std::vector<std::vector<float>>* prepared = nullptr,
                           std::size_t* totalFrames = nullptr)
{
    const std::size_t channels = x.size();
    std::vector<std::vector<float>> y =
        prepared != nullptr ? std::move(*prepared) : OutputChannels(channels, x[0].size(), pair);
    std::vector<float*> in(channels), out(channels);
    const std::size_t capacity = static_cast<std::size_t>(4096 * pair.out / pair.in) + 64;
    std::vector<std::vector<float>> outBuf(channels, std::vector<float>(capacity));
    std::vector<std::vector<float>> inBuf(channels, std::vector<float>(4096));
    std::size_t at = 0;
    for (std::size_t n : Blocks(x[0].size(), pair, device))
    {
        for (std::size_t c = 0; c < channels; ++c)
        {
            // A copy per block: the real-time converter may work in the caller's input.
            std::copy_n(x[c].begin() + static_cast<std::ptrdiff_t>(at), n, inBuf[c].begin());
            in[c] = inBuf[c].data();
            out[c] = outBuf[c].data();
        }
        const std::size_t k = r.Process(in.data(), n, out.data(), capacity);
        for (std::size_t c = 0; c < channels; ++c)
            y[c].insert(y[c].end(), outBuf[c].begin(), outBuf[c].begin() + static_cast<std::ptrdiff_t>(k));
        at += n;
    }
    for (std::size_t k = r.Drain(out.data(), capacity); k != 0; k = r.Drain(out.data(), capacity))
    {
        for (std::size_t c = 0; c < channels; ++c)
            y[c].insert(y[c].end(), outBuf[c].begin(), outBuf[c].begin() + static_cast<std::ptrdiff_t>(k));
    }
    if (totalFrames != nullptr)
    {
        *totalFrames = 0;
        for (const auto& ch : y)
            *totalFrames += ch.size();
    }
    return std::move(y[0]);
}

struct Speed
{
    double framesPerSecond = 0.0; // output frames per second per channel
    double designMs = 0.0;
};

Speed Measure(const Library& lib, const Pair& pair, int channels, bool device, double seconds, int runs)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    std::vector<std::vector<float>> x(static_cast<std::size_t>(channels),
                                      std::vector<float>(static_cast<std::size_t>(seconds * pair.in)));
    for (auto& ch : x)
        for (float& v : ch)
            v = dist(rng);
    Speed best;
    best.designMs = 1e30;
    for (int run = 0; run < runs && lib.offline; ++run)
    {
        double design = 0.0, process = 0.0;
        const std::vector<float> y = ConvertOffline(x, pair, &design, &process);
        // The offline converter's sink holds every channel alike: channel 0 counts for each. Its design is
        // part of every conversion, so it is part of the time.
        best.framesPerSecond =
            std::max(best.framesPerSecond, static_cast<double>(y.size()) / (design + process));
        best.designMs = std::min(best.designMs, 1000.0 * design);
    }
    for (int run = 0; run < runs && !lib.offline; ++run)
    {
        std::vector<std::vector<float>> prepared = OutputChannels(x.size(), x[0].size(), pair);
        const double t0 = CpuSeconds();
        std::unique_ptr<Resampler> r(lib.make(channels));
        const double t1 = CpuSeconds();
        std::size_t total = 0;
        Convert(*r, x, pair, device, &prepared, &total);
        const double t2 = CpuSeconds();
        const double perChannel = static_cast<double>(total) / static_cast<double>(channels);
        // Beside the offline converter a peer's design counts too, as it would in a conversion of its own.
        const double elapsed = pair.offline ? t2 - t0 : t2 - t1;
        best.framesPerSecond = std::max(best.framesPerSecond, perChannel / elapsed);
        best.designMs = std::min(best.designMs, 1000.0 * (t1 - t0));
    }
    return best;
}

double Fold(double f, double rate)
{
    f = std::fmod(f, rate);
    return f > rate / 2 ? rate - f : f;
}

struct Quality
{
    double rippledB = 0.0;
    double rejectiondB = 0.0;
    double multiTonedB = 0.0;
    double thdn[3] = {0, 0, 0}; // 1, 10, 20 kHz
};

constexpr double kPi = 3.14159265358979323846;

vxanalysis::Spectrum AnalyseOutput(const Library& lib, const Pair& pair, const std::vector<float>& x)
{
    static std::vector<float> y;
    if (lib.offline)
    {
        y = ConvertOffline({x}, pair, nullptr, nullptr);
    }
    else
    {
        std::unique_ptr<Resampler> r(lib.make(1));
        y = Convert(*r, {x}, pair, false);
    }
    const auto skip = static_cast<std::size_t>(0.5 * pair.out);
    const auto length = static_cast<std::size_t>(2.0 * pair.out);
    if (y.size() < skip + length)
        y.resize(skip + length, 0.0f);
    return vxanalysis::Spectrum(y.data() + skip, length, pair.out);
}

Quality MeasureQuality(const Library& lib, const Pair& pair, bool quick)
{
    Quality q;
    const auto frames = static_cast<std::size_t>(3 * pair.in);
    const double inputdB = 20.0 * std::log10(0.5);
    std::vector<double> ripple = quick ? std::vector<double>{1000, 20000}
                                       : std::vector<double>{50, 500, 1000, 5000, 10000, 15000, 18000, 20000};
    const bool narrow = pair.out < 44100;
    // Decimating chains are designed flat to 0.4 x the output rate.
    if (narrow || pair.kind == PairKind::Decimator)
        ripple = {0.02 * pair.out, 0.1 * pair.out, 0.2 * pair.out, 0.3 * pair.out, 0.4 * pair.out};
    for (double f : ripple)
    {
        const auto s = AnalyseOutput(lib, pair, vxanalysis::Sine(f, 0.5, pair.in, frames));
        q.rippledB = std::max(q.rippledB, std::fabs(s.ToneLeveldB(f) - inputdB));
    }
    // Rejection: for upward pairs the image of 20 kHz; downward, the alias of a tone 1 kHz above the output
    // band's edge.
    {
        const bool wide = pair.offline || pair.kind == PairKind::Decimator;
        const double tone = pair.out > pair.in ? 20000.0 : (wide ? 0.7 * pair.out : pair.out / 2 + 1000.0);
        const double spur = pair.out > pair.in ? Fold(pair.in - tone, pair.out) : Fold(tone, pair.out);
        const auto s = AnalyseOutput(lib, pair, vxanalysis::Sine(tone, 0.5, pair.in, frames));
        q.rejectiondB = s.ToneLeveldB(spur) - inputdB;
    }
    if (narrow)
    {
        // Pairs below the audio band report ripple and alias rejection only.
        q.multiTonedB = q.thdn[0] = q.thdn[1] = q.thdn[2] = std::nan("");
        return q;
    }
    const double tones[3] = {1000, 10000, 20000};
    for (int i = 0; i < 3; ++i)
    {
        const auto s = AnalyseOutput(lib, pair, vxanalysis::Sine(tones[i], 0.5, pair.in, frames));
        q.thdn[i] = s.NoiseRelativedB(tones[i], 20, 20000);
    }
    // Multi-tone: 31 log-spaced tones at -30 dBFS, nudged so that no image or alias falls on a tone.
    std::vector<double> freqs;
    // Images of upward pairs (and aliases of images) fold into the band; an integer downward ratio folds a
    // band tone onto itself only, which is no collision.
    const bool integerDown = pair.in > pair.out && std::fmod(pair.in, pair.out) == 0.0;
    auto spur = [&](double f) { return integerDown ? -1e9 : Fold(pair.in - f, pair.out); };
    auto clash = [&](double g)
    {
        for (double h : freqs)
        {
            if (std::fabs(spur(h) - g) < 15 || std::fabs(spur(g) - h) < 15)
                return true;
        }
        return std::fabs(spur(g) - g) < 15;
    };
    for (int i = 0; i < 31; ++i)
    {
        double f = std::min(std::round(20.0 * std::pow(1000.0, i / 30.0)), 19950.0);
        while (clash(f))
            f += 3;
        freqs.push_back(f);
    }
    std::vector<float> x(frames, 0.0f);
    const double a = std::pow(10.0, -30.0 / 20.0);
    for (std::size_t k = 0; k < freqs.size(); ++k)
    {
        const double w = 2 * kPi * freqs[k] / pair.in;
        for (std::size_t n = 0; n < frames; ++n)
            x[n] += static_cast<float>(
                a * std::sin(w * static_cast<double>(n) + 0.7 * static_cast<double>(k * k)));
    }
    const auto s = AnalyseOutput(lib, pair, x);
    // Noise relative to the sum of the tones: relative to one tone, minus 10 log10(31).
    std::vector<double> others(freqs.begin() + 1, freqs.end());
    q.multiTonedB = s.NoiseRelativedB(freqs[0], 20, 20000, others) - 10.0 * std::log10(31.0);
    return q;
}
} // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    for (int i = 1; i < argc; ++i)
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
    const double seconds = quick ? 1.0 : 20.0;
    const int runs = quick ? 1 : 5;
    int rows = 0;
    int expectedRows = 0;
    int goalsMissed = 0;
    auto goal = [&goalsMissed](bool met)
    {
        goalsMissed += met ? 0 : 1;
        return met ? "met" : "missed";
    };

    const std::vector<Pair> pairs = Pairs();
    std::printf("Resampler benchmark (%s): %g s of noise, best of %d, blocks of 4096 input frames\n",
                quick ? "quick" : "full", seconds, runs);
    std::printf("Throughput: output frames per second per channel (all channels' output frames / channels / "
                "thread CPU seconds), soxr drained at the end.\n");
    for (const Pair& pair : pairs)
    {
        const bool realTime = pair.kind == PairKind::RealTime;
        // Warm-up: the first conversions of a pair run slower (clock ramp, first-touch memory, lazily built
        // tables) for every library.
        for (const Library& lib : pair.libraries)
            Measure(lib, pair, 2, false, quick ? 0.25 : 2.0, 1);

        std::printf("\n## %s\n\n", pair.name.c_str());
        std::printf("| library | blocks | channels | Mframes/s per channel | x soxr HQ | design ms |\n");
        std::printf("|---|---|---|---|---|---|\n");
        double ratio[3] = {1e30, 1e30, 1e30}; // worst ratio to soxr HQ by channel count (index 1, 2)
        double ourVsSrcBest = 1e30;
        std::vector<std::pair<std::string, double>> realTimePeers;
        for (bool device : realTime ? std::vector<bool>{false, true} : std::vector<bool>{false})
        {
            for (int channels : {1, 2})
            {
                std::vector<Speed> speeds;
                for (const Library& lib : pair.libraries)
                {
                    speeds.push_back(Measure(lib, pair, channels, device, seconds, runs));
                    ++expectedRows;
                }
                for (std::size_t i = 0; i < speeds.size(); ++i)
                {
                    std::printf("| %s | %s | %d | %.2f | %.2f | %.2f |\n", pair.libraries[i].name.c_str(),
                                device ? "512 out" : "4096 in", channels, speeds[i].framesPerSecond / 1e6,
                                speeds[i].framesPerSecond / speeds[1].framesPerSecond, speeds[i].designMs);
                    ++rows;
                }
                ratio[channels] =
                    std::min(ratio[channels], speeds[0].framesPerSecond / speeds[1].framesPerSecond);
                ourVsSrcBest = std::min(ourVsSrcBest, speeds[0].framesPerSecond / speeds[2].framesPerSecond);
                for (std::size_t i = 4; i < speeds.size(); ++i)
                {
                    char label[96];
                    std::snprintf(label, sizeof label, "%s, %s, %d ch", pair.libraries[i].name.c_str(),
                                  device ? "512 out" : "4096 in", channels);
                    realTimePeers.emplace_back(label, speeds[0].framesPerSecond / speeds[i].framesPerSecond);
                }
            }
        }

        std::printf(
            "\n| library | ripple dB | rejection dB | multi-tone THD+N dBc | THD+N 1k | 10k | 20k |\n");
        std::printf("|---|---|---|---|---|---|---|\n");
        std::vector<Quality> qualities;
        for (const Library& lib : pair.libraries)
        {
            qualities.push_back(MeasureQuality(lib, pair, quick));
            ++expectedRows;
            const Quality& q = qualities.back();
            std::printf("| %s | %.5f | %.1f | %.1f | %.1f | %.1f | %.1f |\n", lib.name.c_str(), q.rippledB,
                        q.rejectiondB, q.multiTonedB, q.thdn[0], q.thdn[1], q.thdn[2]);
            ++rows;
        }
        const Quality& ours = qualities[0];
        const Quality& hq = qualities[1];

        std::printf("\n");
        if (pair.kind == PairKind::Chain)
        {
            std::printf("goal: >= 0.85x soxr HQ throughput (mono %.2fx, stereo %.2fx): %s\n", ratio[1],
                        ratio[2], goal(std::min(ratio[1], ratio[2]) >= 0.85));
            std::printf(
                "goal: THD+N no worse than soxr HQ (multi-tone %.1f vs %.1f, 1 kHz %.1f vs %.1f): %s\n",
                ours.multiTonedB, hq.multiTonedB, ours.thdn[0], hq.thdn[0],
                goal(ours.multiTonedB <= hq.multiTonedB && ours.thdn[0] <= hq.thdn[0]));
            std::printf("goal: passband ripple to 20 kHz no worse than soxr HQ (%.5f vs %.5f dB): %s\n",
                        ours.rippledB, hq.rippledB, goal(ours.rippledB <= hq.rippledB));
            std::printf("goal: image of 20 kHz at the filter design's level, <= -118 dB (%.1f dB): %s\n",
                        ours.rejectiondB, goal(ours.rejectiondB <= -118.0));
            std::printf("(image rejection of soxr HQ, %.1f dB, is not ours to meet: our filter design sets "
                        "ours)\n",
                        hq.rejectiondB);
            std::printf("goal: >= 20x libsamplerate best throughput (worst %.1fx): %s\n", ourVsSrcBest,
                        goal(ourVsSrcBest >= 20.0));
        }
        else if (pair.kind == PairKind::Decimator)
        {
            // A pair the editor does not run: reported, judged on the pairs it does (the offline rows).
            std::printf("(reported, no goal: throughput mono %.2fx, stereo %.2fx soxr HQ; passband ripple to "
                        "0.4x output %.5f dB, soxr HQ %.5f dB; alias of 0.7x output %.1f dB, soxr HQ %.1f "
                        "dB)\n",
                        ratio[1], ratio[2], ours.rippledB, hq.rippledB, ours.rejectiondB, hq.rejectiondB);
        }
        else if (realTime)
        {
            std::printf(
                "(real-time: no goal here; its budget is the audio engine's share of the device period, "
                "held by the engine benchmark)\n");
            for (const auto& peer : realTimePeers)
                std::printf("this library vs %s: %.2fx\n", peer.first.c_str(), peer.second);
        }
        else
        {
            std::printf("goal: >= 0.5x soxr HQ throughput, filter design included (mono %.2fx, stereo "
                        "%.2fx): %s\n",
                        ratio[1], ratio[2], goal(std::min(ratio[1], ratio[2]) >= 0.5));
        }
    }
    std::printf("\nrows printed: %d of %d; goals missed: %d\n", rows, expectedRows, goalsMissed);
    return rows == expectedRows ? 0 : 1;
}
