// Sample page benchmark, on the running Host (simulated instrument, no audio
// device) with the page built with the waveform editor shown, as page 1 shows
// it. Instructions are counted by callgrind: run without arguments the
// program runs itself once per case under valgrind with collection switched
// on only around the measured step. Times in ms are the best of several
// rounds in process. Each goal is printed with its figures and "met" or
// "missed".
//
// Cases:
//   switch: a press on another key (message 19 posted by the keyboard, the
//     sample made current, message 1 delivered to every listener) up to the
//     page painted, between two samples of 7,667,712 stereo frames each (two
//     such samples overfill a bank, so the bank is built directly), and the
//     same between two 1000-frame samples. Whole-sample audio copies are
//     counted: at most one for the graph and one for the player;
//   refresh: one message-1 delivery with no audio change, over the long
//     sample and over a 1000-frame sample: at most 1.1 times the short one's
//     instructions, and no audio copied.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <valgrind/callgrind.h>

#include "app/Application.h"
#include "common/Core/ApplicationMessage.h"
#include "common/Core/Host.h"
#include "common/Core/MessageEngine.h"
#include "common/Core/PreferencesData.h"
#include "common/DataCenter/AudioBuffer.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/SamplePage/SampleEditComponent.h"
#include "common/GUI/SamplePage/SampleSelectComponent.h"

namespace
{
constexpr int kLongFrames = 7667712;
constexpr int kShortFrames = 1000;
constexpr int kRounds = 5;
constexpr int kPageHeight = 460;

void fill(SampleData& sample, int frames, std::uint32_t seed)
{
    sample.setSize(2, frames + 1, 48000.0);
    for (int c = 0; c < 2; ++c)
    {
        float* out = sample.getWritePointer(c);
        for (int i = 0; i <= frames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            out[i] = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        }
    }
    sample.modified();
    sample.setParameter(SampleData::kStartPoint, 0);
    sample.setParameter(SampleData::kEndPoint, frames - 1);
}

/** Runs the message loop until everything posted so far has been delivered. */
void deliverPosted()
{
    struct Marker : juce::CallbackMessage
    {
        explicit Marker(bool& flag) : done(flag) {}
        void messageCallback() override { done = true; }
        bool& done;
    };
    bool done = false;
    (new Marker(done))->post();
    while (!done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
}

/** The Host with samples 0 and 1 long, 2 and 3 short, and the page. */
class Bench
{
public:
    Bench()
    {
        ok = Application::startHost();
        if (!ok)
            return;
        host = CTBXSingleton<Host>::sm_pInstance;
        auto* bank = host->getDataCenter()->getCurrentBank();
        fill(*bank->getSampleData(0), kLongFrames, 1);
        fill(*bank->getSampleData(1), kLongFrames, 2);
        fill(*bank->getSampleData(2), kShortFrames, 3);
        fill(*bank->getSampleData(3), kShortFrames, 4);
        CTBXSingleton<PreferencesData>::sm_pInstance->m_showWaveformEditor = true;
        page = std::make_unique<SampleEditComponent>();
        page->setSize(560, kPageHeight);
        image = juce::Image(juce::Image::ARGB, 560, kPageHeight, true, juce::SoftwareImageType());
    }
    ~Bench()
    {
        page.reset();
        if (ok)
            Application::stopHost();
    }

    /** A press on the sample's key, the messages it leads to, and the paint. */
    void pressKey(int sample)
    {
        auto& state = page->getSampleSelect()->getKeyboardState();
        state.allNotesOff(SampleSelectComponent::kInputChannel);
        state.noteOn(SampleSelectComponent::kInputChannel, sample + SampleSelectComponent::kFirstNote, 1.0f);
        deliverPosted(); // message 19
        deliverPosted(); // the message 1 it broadcasts
        paint();
    }

    void paint()
    {
        juce::Graphics g(image);
        page->paintEntireComponent(g, true);
    }

    void refresh() const
    {
        CTBXSingleton<MessageEngine>::sm_pInstance->broadcastMessageSync(
            new ApplicationMessage(MessageDataChanged), nullptr);
    }

    bool ok = false;
    Host* host = nullptr;
    std::unique_ptr<SampleEditComponent> page;
    juce::Image image;
};

struct Case
{
    std::function<void(Bench&)> prepare;
    std::function<void(Bench&)> step;
};

Case caseNamed(const std::string& name)
{
    if (name == "switch-long" || name == "switch-short")
    {
        const int first = name == "switch-long" ? 0 : 2;
        return {[first](Bench& b) { b.pressKey(first); }, [first](Bench& b) { b.pressKey(first + 1); }};
    }
    if (name == "refresh-long" || name == "refresh-short")
    {
        const int sample = name == "refresh-long" ? 0 : 2;
        return {[sample](Bench& b) { b.pressKey(sample); }, [](Bench& b) { b.refresh(); }};
    }
    return {};
}

void prepareEnvironment()
{
    const auto root = juce::File::createTempFile("bench_sample_page");
    root.createDirectory();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "TMPDIR"})
        setenv(name, root.getFullPathName().toRawUTF8(), 1);
    setenv("VXGBX_NO_AUDIO", "1", 1);
    setenv("VXGBX_INSTRUMENT", "simulated", 1);
    setenv("VXGBX_RESOURCES", VXGBX_BENCH_RESOURCES, 0);
}

int measure(const std::string& name)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto c = caseNamed(name);
    if (!c.step)
    {
        std::fprintf(stderr, "unknown case %s\n", name.c_str());
        return 2;
    }
    Bench bench;
    if (!bench.ok)
        return 1;
    c.prepare(bench);
    CALLGRIND_TOGGLE_COLLECT;
    c.step(bench);
    CALLGRIND_TOGGLE_COLLECT;
    return 0;
}

/** The best time of the case's step over the rounds, in ms, and the audio
    bytes the last step copied; a negative time on failure. */
std::pair<double, std::uint64_t> timeOf(Bench& bench, const std::string& name)
{
    const auto c = caseNamed(name);
    double best = -1.0;
    std::uint64_t copied = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        c.prepare(bench);
        const auto before = AudioBuffer::getCopiedAudioBytes();
        const double start = juce::Time::getMillisecondCounterHiRes();
        c.step(bench);
        const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        copied = AudioBuffer::getCopiedAudioBytes() - before;
        if (best < 0.0 || elapsed < best)
            best = elapsed;
    }
    return {best, copied};
}

long long instructionsOf(const std::string& self, const std::string& name, const juce::File& folder)
{
    const auto out = folder.getChildFile(juce::String(name) + ".out");
    juce::ChildProcess child;
    const juce::StringArray command{"valgrind",
                                    "--tool=callgrind",
                                    "--collect-atstart=no",
                                    "--callgrind-out-file=" + out.getFullPathName(),
                                    juce::String(self),
                                    "--measure",
                                    juce::String(name)};
    if (!child.start(command, juce::ChildProcess::wantStdErr))
        return -1;
    const auto log = child.readAllProcessOutput();
    if (!child.waitForProcessToFinish(-1) || child.getExitCode() != 0 || !out.existsAsFile())
    {
        std::fprintf(stderr, "%s", log.toRawUTF8());
        return -1;
    }
    juce::StringArray lines;
    lines.addLines(out.loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith("summary:") || line.startsWith("totals:"))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
    return -1;
}

void printGoal(const char* goal, bool met, const std::string& figures)
{
    std::printf("%-66s %s  %s\n", goal, figures.c_str(), met ? "met" : "missed");
}
} // namespace

int main(int argc, char** argv)
{
    prepareEnvironment();
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0)
        return measure(argv[2]);

    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const auto folder = juce::File::createTempFile("bench_sample_page_out");
    folder.createDirectory();
    std::printf("sample page 560 x %d with the waveform editor, on the running Host\n", kPageHeight);

    const char* names[] = {"switch-long", "switch-short", "refresh-long", "refresh-short"};
    long long ir[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        ir[i] = instructionsOf(self.toStdString(), names[i], folder);
        if (ir[i] < 0)
            std::printf("%s: could not be measured (is valgrind installed?)\n", names[i]);
    }
    folder.deleteRecursively();

    std::pair<double, std::uint64_t> switchLong, switchShort, refreshLong;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        Bench bench;
        if (!bench.ok)
            return 1;
        switchLong = timeOf(bench, "switch-long");
        switchShort = timeOf(bench, "switch-short");
        refreshLong = timeOf(bench, "refresh-long");
    }

    const double wholeSample = static_cast<double>(kLongFrames + 1) * 2.0 * sizeof(float);
    const double copies = static_cast<double>(switchLong.second) / wholeSample;
    char text[200];
    const double switchRatio = ir[1] > 0 ? static_cast<double>(ir[0]) / static_cast<double>(ir[1]) : -1.0;
    std::snprintf(text, sizeof text, "%.2f ms, %lld Ir, %.1f times the 1000-frame switch (%.3f ms, %lld Ir)",
                  switchLong.first, ir[0], switchRatio, switchShort.first, ir[1]);
    std::printf("%-66s %s (reported)\n", "key press to repaint, 7,667,712-frame samples", text);
    std::snprintf(text, sizeof text, "%.2f whole-sample copies", copies);
    printGoal("audio copies of that switch <= 2 (graph and player)", copies <= 2.0, text);
    const double ratio = ir[3] > 0 ? static_cast<double>(ir[2]) / static_cast<double>(ir[3]) : -1.0;
    std::snprintf(text, sizeof text, "ratio %.3f (%lld vs %lld Ir), %.3f ms", ratio, ir[2], ir[3],
                  refreshLong.first);
    printGoal("message-1 refresh, no audio change: 7,667,712 vs 1000 frames <= 1.1",
              ratio > 0.0 && ratio <= 1.1, text);
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(refreshLong.second));
    printGoal("audio copied by that refresh = 0", refreshLong.second == 0, text);
    return 0;
}
