// 1-bit benchmark: the sigma-delta modulator (1, 2 and 4 channels) and the 44.1 kHz -> 2.8 MHz chain (1 and
// 2 channels), plain and SSE, in 1-bit samples per second per channel as a ratio to real time (2,822,400 per
// second); the in-band quality of the modulator and of the chain's round trip; and a check that Process
// allocates nothing. Each goal prints one line with its figure and "met" or "missed". --quick runs short
// signals (the ctest smoke entry).

#include "library/audioconv/CConverter2_8MHz_To_44_1kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_2_8MHz.h"
#include "library/audioconv/CDsdUtil.h"
#include "library/audioconv/CSdm5thCIFB.h"
#include "library/audioconv/CSystemUtil.h"
#include "tests/support/audioconv/SpectrumAnalysis.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <time.h>
#include <vector>

// Counts every allocation of the process while counting is switched on. The
// address sanitizer owns the allocator and calls malloc before this program's
// data is set up, so a sanitizer build counts nothing.
#if defined(__SANITIZE_ADDRESS__)
#define VXGBX_COUNT_ALLOCATIONS 0
#else
#define VXGBX_COUNT_ALLOCATIONS 1
#endif

namespace
{
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

[[maybe_unused]] void Count()
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

#if VXGBX_COUNT_ALLOCATIONS
extern "C"
{
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);

    void* malloc(size_t size)
    {
        Count();
        return __libc_malloc(size);
    }
    void* calloc(size_t n, size_t size)
    {
        Count();
        return __libc_calloc(n, size);
    }
    void* realloc(void* p, size_t size)
    {
        Count();
        return __libc_realloc(p, size);
    }
}

void* operator new(std::size_t size)
{
    Count();
    if (void* p = __libc_malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif

namespace
{
constexpr double kDsdRate = 2822400.0;

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Channels
{
    std::vector<std::vector<float>> in;
    std::vector<std::vector<unsigned char>> out;
    std::vector<float*> inPointers;
    std::vector<unsigned char*> outPointers;
    Channels(int channels, std::size_t frames, double rate, std::size_t outBytes)
    {
        for (int c = 0; c < channels; ++c)
        {
            in.push_back(vxanalysis::Sine(1000.0 + 300.0 * c, 0.25, rate, frames));
            out.emplace_back(outBytes, 0);
        }
        for (int c = 0; c < 4; ++c)
        {
            inPointers.push_back(c < channels ? in[static_cast<std::size_t>(c)].data() : nullptr);
            outPointers.push_back(c < channels ? out[static_cast<std::size_t>(c)].data() : nullptr);
        }
    }
};

/** Runs the modulator over seconds of audio in blocks of 4096; returns the ratio to real time. */
double ModulatorSpeed(int channels, double seconds, long& allocations)
{
    const std::size_t block = 4096;
    const auto total = static_cast<std::size_t>(seconds * kDsdRate) / block * block;
    Channels data(channels, block, kDsdRate, block / 8);
    CSdm5thCIFB sdm(channels);
    const double start = CpuSeconds();
    g_allocations = 0;
    g_counting = true;
    for (std::size_t done = 0; done < total; done += block)
        sdm.Process(data.inPointers.data(), data.outPointers.data(), static_cast<int>(block));
    g_counting = false;
    allocations += g_allocations.load();
    const double elapsed = CpuSeconds() - start;
    return static_cast<double>(total) / elapsed / kDsdRate;
}

/** Runs the 44.1 kHz -> 2.8 MHz chain; returns the output ratio to real time. */
double ChainSpeed(int channels, double seconds, long& allocations)
{
    const std::size_t block = 4410;
    const auto blocks = std::max<std::size_t>(1, static_cast<std::size_t>(seconds * 10.0));
    Channels data(channels, block, 44100.0, block * 64 / 8 + 16);
    CConverter44_1kHz_To_2_8MHz chain(channels);
    const double start = CpuSeconds();
    std::size_t produced = 0;
    g_allocations = 0;
    g_counting = true;
    for (std::size_t b = 0; b < blocks; ++b)
        produced +=
            chain.Process(data.inPointers.data(), data.outPointers.data(), static_cast<std::uint32_t>(block));
    g_counting = false;
    allocations += g_allocations.load();
    const double elapsed = CpuSeconds() - start;
    return static_cast<double>(produced) / elapsed / kDsdRate;
}

/** Brings 1-bit data at 2.8 MHz back to 44.1 kHz through the library's decimation chain. */
std::vector<float> Decimate(const std::vector<unsigned char>& bits, std::size_t samples)
{
    std::vector<float> dsd(samples);
    unsigned char* src[1] = {const_cast<unsigned char*>(bits.data())};
    float* expanded[1] = {dsd.data()};
    CDsdUtil::ByteToFloatSamples(src, expanded, static_cast<std::uint32_t>(samples / 8), 1, 0);
    CConverter2_8MHz_To_44_1kHz down(1);
    std::vector<float> pcm(samples / 64 + 16);
    float* in[1] = {dsd.data()};
    float* out[1] = {pcm.data()};
    pcm.resize(down.Process(in, out, static_cast<std::uint32_t>(samples)));
    return pcm;
}

/** In-band (20 Hz - 20 kHz) SNR of a 1 kHz tone at a quarter of full scale through the modulator alone. */
double ModulatorSnr(double seconds)
{
    const auto samples = static_cast<std::size_t>(seconds * kDsdRate) / 4096 * 4096;
    std::vector<float> tone = vxanalysis::Sine(1000.0, 0.25, kDsdRate, samples);
    std::vector<unsigned char> bits(samples / 8);
    CSdm5thCIFB sdm(1);
    float* in[1] = {tone.data()};
    unsigned char* out[1] = {bits.data()};
    sdm.Process(in, out, static_cast<int>(samples));
    const auto pcm = Decimate(bits, samples);
    const std::size_t length = 16384;
    const vxanalysis::Spectrum spectrum(pcm.data() + pcm.size() - length, length, 44100.0);
    return -spectrum.NoiseRelativedB(1000.0, 20.0, 20000.0);
}

/** THD+N of a -6 dBFS 1 kHz tone through the 44.1 kHz -> 2.8 MHz chain and back. */
double ChainThdN(double seconds, double& level)
{
    const auto frames = static_cast<std::size_t>(seconds * 44100.0);
    std::vector<float> tone = vxanalysis::Sine(1000.0, std::pow(10.0, -6.0 / 20.0), 44100.0, frames);
    std::vector<unsigned char> bits(frames * 8 + 16);
    CConverter44_1kHz_To_2_8MHz up(1);
    float* in[1] = {tone.data()};
    unsigned char* out[1] = {bits.data()};
    const std::uint32_t produced = up.Process(in, out, static_cast<std::uint32_t>(frames));
    const auto pcm = Decimate(bits, produced);
    const std::size_t length = 16384;
    const vxanalysis::Spectrum spectrum(pcm.data() + pcm.size() - length, length, 44100.0);
    level = spectrum.ToneLeveldB(1000.0);
    return spectrum.NoiseRelativedB(1000.0, 20.0, 20000.0);
}

void Goal(const char* what, const std::string& figure, bool met)
{
    std::printf("%-72s %-22s %s\n", what, figure.c_str(), met ? "met" : "missed");
}

std::string Ratio(double r)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2fx real time", r);
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const double seconds = quick ? 0.05 : 2.0;
    long allocations = 0;
    std::printf("bench_dsd: 1-bit samples per second per channel as a ratio to 2,822,400 (CPU time)\n");
    for (const bool vector : {false, true})
    {
        CSystemUtil::SetVectorPathsEnabled(vector);
        const char* path = vector ? "SSE" : "plain";
        for (int channels : {1, 2, 4})
        {
            const double r = ModulatorSpeed(channels, seconds, allocations);
            const std::string what = std::string("modulator, ") + std::to_string(channels) + " ch, " + path +
                                     ": at least real time";
            Goal(what.c_str(), Ratio(r), r >= 1.0);
        }
        for (int channels : {1, 2})
        {
            const double r = ChainSpeed(channels, seconds, allocations);
            const std::string what = std::string("44.1 kHz -> 2.8 MHz chain, ") + std::to_string(channels) +
                                     " ch, " + path + ": at least real time";
            Goal(what.c_str(), Ratio(r), r >= 1.0);
        }
    }
    CSystemUtil::SetVectorPathsEnabled(true);
    if (VXGBX_COUNT_ALLOCATIONS)
        Goal("Process allocates nothing", std::to_string(allocations) + " allocations", allocations == 0);
    else
        std::printf("Process allocates nothing: not counted in a sanitizer build\n");

    char figure[64];
    const double snr = ModulatorSnr(1.0);
    std::snprintf(figure, sizeof(figure), "%.1f dB", snr);
    Goal("modulator in-band SNR, 1 kHz at 1/4 full scale: about 45 dB (as built)", figure, snr > 40.0);
    double level = 0.0;
    const double thdn = ChainThdN(1.0, level);
    std::snprintf(figure, sizeof(figure), "%.1f dB", thdn);
    Goal("44.1 kHz -> 2.8 MHz -> 44.1 kHz, -6 dBFS 1 kHz: THD+N below -40 dB", figure, thdn < -40.0);
    std::snprintf(figure, sizeof(figure), "%.2f dBFS", level);
    Goal("  its level within 0.5 dB of -6 dBFS", figure, std::fabs(level + 6.0) <= 0.5);
    return 0;
}
