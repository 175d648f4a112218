// Waveform editor panel benchmark, on the running Host (simulated instrument,
// no audio device) with the panel built as the main window shows it.
// Instructions are counted by callgrind: run without arguments the program
// runs itself once per case under valgrind with collection switched on only
// around the measured step. Times in ms are the best of several rounds in
// process, the panel not shown; the wall times beside them ("shown") are the
// median of as many rounds with the panel shown in a window on an X server of
// the benchmark's own, from the step's start to the end of its repaint on the
// screen. Each goal is printed with its figures and "met" or "missed"; the
// shown times have no goal.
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

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

#include "bench/GUI/GuiBenchSupport.h"
#include "common/Base/ApplicationMessage.h"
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

/** The Host with sample 0 short and sample 1 long, and the panel. */
class Bench : public GuiBench::RunningHost
{
public:
    Bench()
    {
        if (!ok)
            return;
        auto* bank = host->getDataCenter()->getCurrentBank();
        GuiBench::fillWithNoise(*bank->getSampleData(0), kShortFrames);
        GuiBench::fillWithNoise(*bank->getSampleData(1), kLongFrames);
        // A scale that the drawing serves from its min/max cache.
        auto view = host->getWaveGraphViewInfo();
        view.setScale(kScale);
        host->setWaveGraphViewInfo(view);
        panel = std::make_unique<WaveformEditComponent>();
        panel->setSize(560, 236);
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

    std::unique_ptr<WaveformEditComponent> panel;
};

using Case = GuiBench::Case<Bench>;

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

} // namespace

int main(int argc, char** argv)
{
    if (const int status = GuiBench::runOnOwnDisplay(argc, argv); status >= 0)
        return status;
    GuiBench::prepareHostEnvironment("bench_waveform_editor", VXGBX_BENCH_RESOURCES);
    if (const char* name = GuiBench::caseToMeasure(argc, argv))
        return GuiBench::measure(name, caseNamed(name));

    std::printf("waveform editor panel 560 x 236 on the running Host\n");
    const auto ir = GuiBench::instructionsOf({"refresh-long", "refresh-short", "switch", "zoom", "selection"},
                                             "bench_waveform_editor_out");

    const char* const shownCases[] = {"refresh-long", "refresh-short", "switch", "zoom", "selection"};
    double ms[3] = {};
    double shown[5] = {-1.0, -1.0, -1.0, -1.0, -1.0};
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        ms[0] = GuiBench::bestTimeOf(caseNamed("switch"), kRounds);
        ms[1] = GuiBench::bestTimeOf(caseNamed("zoom"), kRounds);
        ms[2] = GuiBench::bestTimeOf(caseNamed("selection"), kRounds);
        Bench bench;
        for (int i = 0; i < 5 && bench.ok; ++i)
            shown[i] = GuiBench::shownTimeOf(bench, caseNamed(shownCases[i]), *bench.panel, kRounds);
    }

    const double ratio = ir[1] > 0 ? static_cast<double>(ir[0]) / static_cast<double>(ir[1]) : -1.0;
    GuiBench::printGoal("message-1 refresh, no audio change: 7,667,712 vs 48,000 frames <= 1.1",
                        ratio > 0.0 && ratio <= 1.1,
                        GuiBench::figures("ratio %.3f (%lld vs %lld Ir); %.2f vs %.2f ms shown", ratio, ir[0],
                                          ir[1], shown[0], shown[1]));
    GuiBench::printGoal(
        "switch to the 7,667,712-frame sample (copy and cache) <= 60 ms", ms[0] >= 0.0 && ms[0] <= 60.0,
        GuiBench::figures("%.2f ms, %lld Ir; ", ms[0], ir[2]) + GuiBench::shownFigure(shown[2]));
    GuiBench::printReported("zoom step (out and back in)",
                            GuiBench::figures("%.3f ms, %lld Ir; ", ms[1], ir[3]) +
                                GuiBench::shownFigure(shown[3]));
    GuiBench::printGoal(
        "overlay selection report (Host store, message 1, refresh) <= 2 ms", ms[2] >= 0.0 && ms[2] <= 2.0,
        GuiBench::figures("%.3f ms, %lld Ir; ", ms[2], ir[4]) + GuiBench::shownFigure(shown[4]));
    return 0;
}
