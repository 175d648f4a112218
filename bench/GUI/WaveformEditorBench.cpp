// Waveform editor panel benchmark, on the running Host (simulated instrument,
// no audio device) with the panel built as the main window shows it.
// Instructions are counted by callgrind: run without arguments the program
// runs itself once per case under valgrind with collection switched on only
// around the measured step. Times in ms are the best of several rounds in
// process. Each goal is printed with its figures and "met" or "missed".
//
// Cases (view scale 1024, served from the drawing's min/max cache):
//   refresh: one message-1 refresh (panel and graph) with no audio change,
//     over the 7,667,712-frame sample and over a 48,000-frame sample: at
//     most 1.1 times the short one's instructions;
//   switch: the refresh that follows making the full sample current after a
//     short one (the graph's copy and cache build): at most 60 ms;
//   zoom: one zoom step (reported);
//   selection: one overlay selection report (Host store, message 1,
//     refresh): at most 2 ms.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <valgrind/callgrind.h>

#include "app/Application.h"
#include "common/Core/ApplicationMessage.h"
#include "common/Core/Host.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/Waveform/WaveGraphComponent.h"
#include "common/GUI/Waveform/WaveformEditComponent.h"

namespace
{
constexpr int kLongFrames = 7667712;
constexpr int kShortFrames = 48000;
constexpr int kRounds = 7;
constexpr int kScale = 1024;

void fill(SampleData& sample, int frames)
{
    sample.setSize(2, frames + 1, 48000.0);
    std::uint32_t noise = 12345;
    for (int c = 0; c < 2; ++c)
    {
        float* out = sample.getWritePointer(c);
        for (int i = 0; i < frames; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            out[i] = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
        }
    }
    sample.modified();
    sample.setParameter(SampleData::kStartPoint, 0);
    sample.setParameter(SampleData::kEndPoint, frames - 1);
}

/** The Host with sample 0 short and sample 1 long, and the panel. */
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
        fill(*bank->getSampleData(0), kShortFrames);
        fill(*bank->getSampleData(1), kLongFrames);
        // A scale that the drawing serves from its min/max cache.
        auto view = host->getWaveGraphViewInfo();
        view.setScale(kScale);
        host->setWaveGraphViewInfo(view);
        panel = std::make_unique<WaveformEditComponent>();
        panel->setSize(560, 236);
    }
    ~Bench()
    {
        panel.reset();
        if (ok)
            Application::stopHost();
    }

    /** What message 1 makes the panel and its graph do. */
    void refresh() const
    {
        const ApplicationMessage message(MessageDataChanged);
        panel->handleMessage(message);
        panel->getWaveGraph().handleMessage(message);
    }

    void makeCurrent(int number) const
    {
        host->changeCurrentSample(number);
        refresh();
    }

    bool ok = false;
    Host* host = nullptr;
    std::unique_ptr<WaveformEditComponent> panel;
};

/** The step of a case, after its preparation. */
struct Case
{
    std::function<void(Bench&)> prepare;
    std::function<void(Bench&)> step;
};

int g_selection = 0;

Case caseNamed(const std::string& name)
{
    if (name == "refresh-long" || name == "refresh-short")
    {
        const int number = name == "refresh-long" ? 1 : 0;
        return {[number](Bench& b) { b.makeCurrent(number); }, [](Bench& b) { b.refresh(); }};
    }
    if (name == "switch")
        return {[](Bench& b)
                {
                    b.makeCurrent(0);
                    b.host->changeCurrentSample(1);
                },
                [](Bench& b) { b.refresh(); }};
    if (name == "zoom")
        return {[](Bench& b) { b.makeCurrent(1); },
                [](Bench& b)
                {
                    auto& graph = b.panel->getWaveGraph();
                    graph.buttonClicked(&graph.getZoomOutButton());
                    graph.buttonClicked(&graph.getZoomInButton());
                }};
    if (name == "selection")
        return {[](Bench& b) { b.makeCurrent(1); },
                [](Bench& b)
                {
                    g_selection += 1000;
                    b.panel->getWaveGraph().onWaveSelectedStatusChanged(
                        WaveSelectedStatus(g_selection, g_selection + 50000, true));
                    b.refresh();
                }};
    return {};
}

void prepareEnvironment()
{
    const auto root = juce::File::createTempFile("bench_waveform_editor");
    root.createDirectory();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "TMPDIR"})
        setenv(name, root.getFullPathName().toRawUTF8(), 1);
    setenv("VXGBX_NO_AUDIO", "1", 1);
    setenv("VXGBX_INSTRUMENT", "simulated", 1);
    setenv("VXGBX_RESOURCES", VXGBX_BENCH_RESOURCES, 0);
}

/** Runs one case with collection on around its measured step only. */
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

/** The best time of the case's step over the rounds, in ms; -1 on failure. */
double timeOf(const std::string& name)
{
    const auto c = caseNamed(name);
    Bench bench;
    if (!bench.ok)
        return -1.0;
    double best = -1.0;
    for (int round = 0; round < kRounds; ++round)
    {
        c.prepare(bench);
        const double start = juce::Time::getMillisecondCounterHiRes();
        c.step(bench);
        const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        if (best < 0.0 || elapsed < best)
            best = elapsed;
    }
    return best;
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
    const auto folder = juce::File::createTempFile("bench_waveform_editor_out");
    folder.createDirectory();
    std::printf("waveform editor panel 560 x 236 on the running Host\n");

    const char* names[] = {"refresh-long", "refresh-short", "switch", "zoom", "selection"};
    long long ir[5] = {};
    for (int i = 0; i < 5; ++i)
    {
        ir[i] = instructionsOf(self.toStdString(), names[i], folder);
        if (ir[i] < 0)
            std::printf("%s: could not be measured (is valgrind installed?)\n", names[i]);
    }
    folder.deleteRecursively();

    double ms[3] = {};
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        ms[0] = timeOf("switch");
        ms[1] = timeOf("zoom");
        ms[2] = timeOf("selection");
    }

    char text[160];
    const double ratio = ir[1] > 0 ? static_cast<double>(ir[0]) / static_cast<double>(ir[1]) : -1.0;
    std::snprintf(text, sizeof text, "ratio %.3f (%lld vs %lld Ir)", ratio, ir[0], ir[1]);
    printGoal("message-1 refresh, no audio change: 7,667,712 vs 48,000 frames <= 1.1",
              ratio > 0.0 && ratio <= 1.1, text);
    std::snprintf(text, sizeof text, "%.2f ms, %lld Ir", ms[0], ir[2]);
    printGoal("switch to the 7,667,712-frame sample (copy and cache) <= 60 ms", ms[0] >= 0.0 && ms[0] <= 60.0,
              text);
    std::printf("%-66s %.3f ms, %lld Ir (reported)\n", "zoom step (out and back in)", ms[1], ir[3]);
    std::snprintf(text, sizeof text, "%.3f ms, %lld Ir", ms[2], ir[4]);
    printGoal("overlay selection report (Host store, message 1, refresh) <= 2 ms",
              ms[2] >= 0.0 && ms[2] <= 2.0, text);
    return 0;
}
