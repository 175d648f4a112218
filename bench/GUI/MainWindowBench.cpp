// Main window benchmark, on the running Host (simulated instrument, no audio
// device) with the real main window, on an X server of the benchmark's own.
// Instructions are counted by callgrind with the window hidden, so that no
// painting is counted: run without arguments the program runs itself once per
// case under valgrind with collection switched on only around the measured
// step. Beside them ("shown"), the median wall time of several rounds with the
// window shown, from the step's start to the end of its repaint on the
// screen. Each goal is printed with its figures and "met" or "missed".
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
//     channel, no more);
//   each page switch with the full-memory sample, shown: at most 60 ms of
//     wall time to the end of its repaint (the short sample's beside it).

#include <cstdlib>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

#include "bench/GUI/GuiBenchSupport.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/GuiController.h"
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
constexpr int kShownRounds = 5;
constexpr double kSwitchGoalMs = 60.0;

/** The Host with the main window, the current sample of the given length. */
class Bench : public GuiBench::RunningHost
{
public:
    explicit Bench(int frames)
    {
        if (!ok)
            return;
        CTBXSingleton<PreferencesData>::sm_pInstance->m_showWaveformEditor = true;
        GuiBench::fillWithNoise(*host->getDataCenter()->getCurrentBank()->getSampleData(0), frames);
        ok = host->getGuiController()->createMainWindow();
        // Hidden, so that the figures hold the pages' own work and no painting.
        if (ok)
            window()->setVisible(false);
        GuiBench::deliverPosted();
    }

    void page(int type) const
    {
        host->changeEditTargetType(type);
        GuiBench::deliverPosted();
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
};

using Case = GuiBench::Case<Bench>;

int framesOf(const std::string& name)
{
    return name.find("-short") != std::string::npos ? kShortFrames : kLongFrames;
}

Case caseNamed(const std::string& name)
{
    const auto kind = name.substr(0, name.find('-'));
    if (kind == "effect")
        return {[](Bench& b) { b.page(1); }, [](Bench& b) { b.switchTo(2); }};
    if (kind == "pattern")
        return {[](Bench& b) { b.page(2); }, [](Bench& b) { b.switchTo(3); }};
    if (kind == "sample")
        return {[](Bench& b) { b.page(3); }, [](Bench& b) { b.switchTo(1); }};
    if (kind == "refresh")
        return {[](Bench& b) { b.page(3); },
                [](Bench& b)
                {
                    const ApplicationMessage message(MessageDataChanged);
                    b.window()->getMainComponent()->getPatternEditComponent()->handleMessage(message);
                }};
    if (kind == "resize")
        return {[](Bench& b) { b.page(1); },
                [](Bench& b)
                {
                    auto* window = b.window();
                    window->setSize(window->getWidth(), window->getHeight() + 8);
                }};
    return {};
}

double ratio(long long a, long long b)
{
    return a > 0 && b > 0 ? static_cast<double>(a) / static_cast<double>(b) : -1.0;
}
} // namespace

int main(int argc, char** argv)
{
    // The main window needs a display: one of its own.
    if (const int status = GuiBench::runOnOwnDisplay(argc, argv); status >= 0)
        return status;
    GuiBench::prepareHostEnvironment("bench_main_window", VXGBX_BENCH_RESOURCES);
    if (const char* name = GuiBench::caseToMeasure(argc, argv))
        return GuiBench::measure(name, caseNamed(name), framesOf(name));

    std::printf(
        "main window 794 wide on the running Host; current sample 3,833,856 vs 1,000 stereo frames\n");
    const char* kinds[] = {"sample", "effect", "pattern", "resize", "refresh"};
    std::vector<std::string> cases;
    for (const char* kind : kinds)
        for (const char* length : {"-full", "-short"})
            cases.push_back(std::string(kind) + length);
    const auto ir = GuiBench::instructionsOf(cases, "bench_main_window_out");
    long long full[5] = {}, shortIr[5] = {};
    for (int i = 0; i < 5; ++i)
    {
        full[i] = ir[static_cast<std::size_t>(2 * i)];
        shortIr[i] = ir[static_cast<std::size_t>(2 * i + 1)];
    }
    double shownFull[5] = {-1.0, -1.0, -1.0, -1.0, -1.0};
    double shownShort[5] = {-1.0, -1.0, -1.0, -1.0, -1.0};
    if (GuiBench::hasOwnDisplay())
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        for (const int frames : {kLongFrames, kShortFrames})
        {
            Bench bench(frames);
            double* shown = frames == kLongFrames ? shownFull : shownShort;
            for (int i = 0; i < 5 && bench.ok; ++i)
                shown[i] = GuiBench::shownTimeOf(bench, caseNamed(kinds[i]), *bench.window(), kShownRounds);
        }
    }

    const char* const switches[] = {"pattern -> sample", "sample -> effect", "effect -> pattern"};
    GuiBench::printReported(
        "pattern -> sample page: one copy and one cache build",
        GuiBench::figures("ratio %.1f (%lld vs %lld Ir)", ratio(full[0], shortIr[0]), full[0], shortIr[0]));
    for (int i = 0; i < 3; ++i)
    {
        const auto goal = std::string(switches[i]) + " page, full-memory sample, shown <= 60 ms";
        GuiBench::printGoal(goal.c_str(), shownFull[i] >= 0.0 && shownFull[i] <= kSwitchGoalMs,
                            GuiBench::figures("%.2f ms wall to the repaint (1000 frames: %.2f ms)",
                                              shownFull[i], shownShort[i]));
    }
    for (int i = 1; i < 3; ++i)
    {
        const double r = ratio(full[i], shortIr[i]);
        const auto goal = std::string(switches[i]) + " page: no work that scales with frames, <= 1.1";
        GuiBench::printGoal(goal.c_str(), r > 0.0 && r <= 1.1,
                            GuiBench::figures("ratio %.3f (%lld vs %lld Ir)", r, full[i], shortIr[i]));
    }
    const long long enterScaled = full[0] - shortIr[0];
    const long long resizeScaled = full[3] - shortIr[3];
    GuiBench::printGoal(
        "resize step, editor shown: at most one cache build per channel",
        full[3] > 0 && shortIr[3] > 0 && resizeScaled <= enterScaled,
        GuiBench::figures("%lld vs %lld Ir scaled with frames; %.2f ms shown (1000 frames: %.2f ms)",
                          resizeScaled, enterScaled, shownFull[3], shownShort[3]));
    GuiBench::printReported("one message-1 refresh of the pattern page",
                            GuiBench::figures("%lld Ir; ", shortIr[4]) +
                                GuiBench::shownFigure(shownShort[4]));
    return 0;
}
