// Effect page benchmark, on the running Host (simulated instrument, no audio
// device) with the page built as the main window shows it. Instructions are
// counted by callgrind: run without arguments the program runs itself under
// valgrind with collection switched on only around the measured step. Times
// in ms are the best of several rounds in process. Each goal is printed with
// its figures and "met" or "missed".
//
// Case: the rebuild of the parameter panel that message 1 makes after a type
// change, from "Filter" to "Auto Panning Delay" (20 controls, 7 rows): at
// most 16 ms, one display frame. A refresh without a type change is
// reported beside it.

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
#include "common/DataCenter/EffectParameterAccessor.h"
#include "common/GUI/EffectPage/EffectEditComponent.h"
#include "common/GUI/EffectPage/EffectParameterEditComponent.h"

namespace
{
constexpr int kRounds = 7;
constexpr int kFromType = 2;
constexpr int kToType = 9;

/** The Host and the effect page. */
class Bench
{
public:
    Bench()
    {
        ok = Application::startHost();
        if (!ok)
            return;
        host = CTBXSingleton<Host>::sm_pInstance;
        page = std::make_unique<EffectEditComponent>();
    }
    ~Bench()
    {
        page.reset();
        if (ok)
            Application::stopHost();
    }

    /** What message 1 makes the page and its panel do. */
    void refresh() const
    {
        const juce::Message::Ptr message = new ApplicationMessage(MessageDataChanged);
        page->handleMessage(*message);
        page->getParameterPanel()->handleMessage(*message);
    }

    void setType(int type) const
    {
        auto* dataCenter = host->getDataCenter();
        dataCenter->getEffectParameterAccessor()->setEffectType(dataCenter->getCurrentBank()->getEffectData(),
                                                                type);
    }

    bool ok = false;
    Host* host = nullptr;
    std::unique_ptr<EffectEditComponent> page;
};

struct Case
{
    std::function<void(Bench&)> prepare;
    std::function<void(Bench&)> step;
};

Case caseNamed(const std::string& name)
{
    if (name == "rebuild")
        return {[](Bench& b)
                {
                    b.setType(kFromType);
                    b.refresh();
                    b.setType(kToType);
                },
                [](Bench& b) { b.refresh(); }};
    if (name == "refresh")
        return {[](Bench& b)
                {
                    b.setType(kToType);
                    b.refresh();
                },
                [](Bench& b) { b.refresh(); }};
    return {};
}

void prepareEnvironment()
{
    const auto root = juce::File::createTempFile("bench_effect_page");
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
} // namespace

int main(int argc, char** argv)
{
    prepareEnvironment();
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0)
        return measure(argv[2]);

    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const auto folder = juce::File::createTempFile("bench_effect_page_out");
    folder.createDirectory();
    std::printf("effect page 560 x 400 on the running Host\n");

    const char* names[] = {"rebuild", "refresh"};
    long long ir[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        ir[i] = instructionsOf(self.toStdString(), names[i], folder);
        if (ir[i] < 0)
            std::printf("%s: could not be measured (is valgrind installed?)\n", names[i]);
    }
    folder.deleteRecursively();

    double ms[2] = {};
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        ms[0] = timeOf("rebuild");
        ms[1] = timeOf("refresh");
    }

    char text[160];
    std::snprintf(text, sizeof text, "%.3f ms, %lld Ir", ms[0], ir[0]);
    std::printf("%-66s %s  %s\n", "panel rebuild of a type change to Auto Panning Delay <= 16 ms", text,
                ms[0] >= 0.0 && ms[0] <= 16.0 ? "met" : "missed");
    std::printf("%-66s %.3f ms, %lld Ir (reported)\n", "message-1 refresh without a type change", ms[1],
                ir[1]);
    return 0;
}
