// Main window benchmark, on the running Host (simulated instrument, no audio
// device) with the real main window, kept hidden so that no painting is
// counted; it needs a display and starts itself under xvfb-run when there is
// none. Instructions are counted by callgrind:
// run without arguments the program runs itself once per case under valgrind
// with collection switched on only around the measured step. Each goal is
// printed with its figures and "met" or "missed".
//
// Cases, each with a current stereo sample that fills the whole sample memory
// (3,833,856 frames) and with one of 1000 frames:
//   page switches sample -> effect -> pattern -> sample, each with the
//     message-1 refresh that follows: only entering the sample page may scale
//     with the frames (one copy and one cache build); the other two stay
//     within 1.1 times;
//   one message-1 refresh of the pattern page (reported);
//   one window resize step with the waveform editor shown: its frame-scaled
//     work is at most that of entering the sample page (one cache build per
//     channel, no more).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <valgrind/callgrind.h>

#include "app/Application.h"
#include "common/Core/ApplicationMessage.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/MessageEngine.h"
#include "common/Core/PreferencesData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/Main/MainComponent.h"
#include "common/GUI/Main/MainWindow.h"
#include "common/GUI/PatternPage/PatternEditComponent.h"

namespace
{
constexpr int kLongFrames = 7667712 / 2;
constexpr int kShortFrames = 1000;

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

/** Delivers every message posted so far. */
void deliverPosted()
{
    bool done = false;
    juce::MessageManager::callAsync([&done] { done = true; });
    while (!done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
}

/** The Host with the main window, the current sample of the given length. */
class Bench
{
public:
    explicit Bench(int frames)
    {
        ok = Application::startHost();
        if (!ok)
            return;
        host = CTBXSingleton<Host>::sm_pInstance;
        CTBXSingleton<PreferencesData>::sm_pInstance->m_showWaveformEditor = true;
        fill(*host->getDataCenter()->getCurrentBank()->getSampleData(0), frames);
        ok = host->getGuiController()->createMainWindow();
        // Hidden, so that the figures hold the pages' own work and no painting.
        if (ok)
            window()->setVisible(false);
        deliverPosted();
    }
    ~Bench()
    {
        if (host != nullptr)
            Application::stopHost();
    }

    void page(int type) const
    {
        host->changeEditTargetType(type);
        deliverPosted();
    }
    /** The switch and the data-changed refresh that follows it, delivered at
        once, so that no timer or other pending message joins the figures. */
    void switchTo(int type) const
    {
        host->changeEditTargetType(type);
        CTBXSingleton<MessageEngine>::sm_pInstance->broadcastMessageSync(
            new ApplicationMessage(MessageDataChanged), nullptr);
    }
    MainWindow* window() const { return host->getGuiController()->getMainWindow(); }

    bool ok = false;
    Host* host = nullptr;
};

struct Case
{
    int frames = 0;
    std::function<void(Bench&)> prepare;
    std::function<void(Bench&)> step;
};

Case caseNamed(const std::string& name)
{
    const int frames = name.find("-short") != std::string::npos ? kShortFrames : kLongFrames;
    const auto kind = name.substr(0, name.find('-'));
    if (kind == "effect")
        return {frames, [](Bench& b) { b.page(1); }, [](Bench& b) { b.switchTo(2); }};
    if (kind == "pattern")
        return {frames, [](Bench& b) { b.page(2); }, [](Bench& b) { b.switchTo(3); }};
    if (kind == "sample")
        return {frames, [](Bench& b) { b.page(3); }, [](Bench& b) { b.switchTo(1); }};
    if (kind == "refresh")
        return {frames, [](Bench& b) { b.page(3); },
                [](Bench& b)
                {
                    const ApplicationMessage message(MessageDataChanged);
                    b.window()->getMainComponent()->getPatternEditComponent()->handleMessage(message);
                }};
    if (kind == "resize")
        return {frames, [](Bench& b) { b.page(1); },
                [](Bench& b)
                {
                    auto* window = b.window();
                    window->setSize(window->getWidth(), window->getHeight() + 8);
                }};
    return {};
}

juce::JUCEApplicationBase* createNoApplication()
{
    return nullptr;
}

void prepareEnvironment()
{
    // JUCE must see an application factory before its first X11 use, or
    // Xlib's default error handler ends the process on the first X error.
    juce::JUCEApplicationBase::createInstance = &createNoApplication;
    const auto root = juce::File::createTempFile("bench_main_window");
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
    int result = 1;
    {
        Bench bench(c.frames);
        if (bench.ok)
        {
            c.prepare(bench);
            CALLGRIND_TOGGLE_COLLECT;
            c.step(bench);
            CALLGRIND_TOGGLE_COLLECT;
            result = 0;
        }
    }
    return result;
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

double ratio(long long a, long long b)
{
    return a > 0 && b > 0 ? static_cast<double>(a) / static_cast<double>(b) : -1.0;
}
} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("VXGBX_BENCH_UNDER_XVFB") == nullptr)
    {
        // The main window needs a display: one of its own.
        setenv("VXGBX_BENCH_UNDER_XVFB", "1", 1);
        std::string command = "xvfb-run -a -s '-screen 0 1280x1024x24'";
        for (int i = 0; i < argc; ++i)
            command += std::string(" '") + argv[i] + "'";
        return std::system(command.c_str()) == 0 ? 0 : 1;
    }
    prepareEnvironment();
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0)
        return measure(argv[2]);

    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const auto folder = juce::File::createTempFile("bench_main_window_out");
    folder.createDirectory();
    std::printf(
        "main window 794 wide on the running Host; current sample 3,833,856 vs 1,000 stereo frames\n");

    const char* kinds[] = {"sample", "effect", "pattern", "resize", "refresh"};
    long long full[5] = {}, shortIr[5] = {};
    for (int i = 0; i < 5; ++i)
    {
        full[i] = instructionsOf(self.toStdString(), std::string(kinds[i]) + "-full", folder);
        shortIr[i] = instructionsOf(self.toStdString(), std::string(kinds[i]) + "-short", folder);
        if (full[i] < 0 || shortIr[i] < 0)
            std::printf("%s: could not be measured (is valgrind installed?)\n", kinds[i]);
    }
    folder.deleteRecursively();

    char text[160];
    std::snprintf(text, sizeof text, "ratio %.1f (%lld vs %lld Ir)", ratio(full[0], shortIr[0]), full[0],
                  shortIr[0]);
    std::printf("%-66s %s (reported)\n", "pattern -> sample page: one copy and one cache build", text);
    for (int i = 1; i < 3; ++i)
    {
        const double r = ratio(full[i], shortIr[i]);
        std::snprintf(text, sizeof text, "ratio %.3f (%lld vs %lld Ir)", r, full[i], shortIr[i]);
        const auto goal = std::string(i == 1 ? "sample -> effect" : "effect -> pattern") +
                          " page: no work that scales with frames, <= 1.1";
        printGoal(goal.c_str(), r > 0.0 && r <= 1.1, text);
    }
    const long long enterScaled = full[0] - shortIr[0];
    const long long resizeScaled = full[3] - shortIr[3];
    std::snprintf(text, sizeof text, "%lld vs %lld Ir scaled with frames", resizeScaled, enterScaled);
    printGoal("resize step, editor shown: at most one cache build per channel",
              full[3] > 0 && shortIr[3] > 0 && resizeScaled <= enterScaled, text);
    std::printf("%-66s %lld Ir (reported)\n", "one message-1 refresh of the pattern page", shortIr[4]);
    return 0;
}
