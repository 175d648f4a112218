// Effect page benchmark, on the running Host (simulated instrument, no audio
// device) with the page built as the main window shows it. Instructions are
// counted by callgrind: run without arguments the program runs itself under
// valgrind with collection switched on only around the measured step. Times
// in ms are the best of several rounds in process, the page not shown; the
// wall times beside them ("shown") are the median of as many rounds with the
// page shown in a window on an X server of the benchmark's own, from the
// step's start to the end of its repaint on the screen. Each goal is printed
// with its figures and "met" or "missed"; the shown times have no goal.
//
// Case: the rebuild of the parameter panel that message 1 makes after a type
// change, from "Filter" to "Auto Panning Delay" (20 controls, 7 rows): at
// most 16 ms, one display frame. A refresh without a type change is
// reported beside it.

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

#include "bench/GUI/GuiBenchSupport.h"
#include "common/Base/ApplicationMessage.h"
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
class Bench : public GuiBench::RunningHost
{
public:
    Bench()
    {
        if (ok)
            page = std::make_unique<EffectEditComponent>();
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

    std::unique_ptr<EffectEditComponent> page;
};

using Case = GuiBench::Case<Bench>;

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

} // namespace

int main(int argc, char** argv)
{
    if (const int status = GuiBench::runOnOwnDisplay(argc, argv); status >= 0)
        return status;
    GuiBench::prepareHostEnvironment("bench_effect_page", VXGBX_BENCH_RESOURCES);
    if (const char* name = GuiBench::caseToMeasure(argc, argv))
        return GuiBench::measure(name, caseNamed(name));

    std::printf("effect page 560 x 400 on the running Host\n");
    const auto ir = GuiBench::instructionsOf({"rebuild", "refresh"}, "bench_effect_page_out");

    double ms[2] = {};
    double shown[2] = {-1.0, -1.0};
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        ms[0] = GuiBench::bestTimeOf(caseNamed("rebuild"), kRounds);
        ms[1] = GuiBench::bestTimeOf(caseNamed("refresh"), kRounds);
        Bench bench;
        if (bench.ok)
        {
            shown[0] = GuiBench::shownTimeOf(bench, caseNamed("rebuild"), *bench.page, kRounds);
            shown[1] = GuiBench::shownTimeOf(bench, caseNamed("refresh"), *bench.page, kRounds);
        }
    }

    GuiBench::printGoal(
        "panel rebuild of a type change to Auto Panning Delay <= 16 ms", ms[0] >= 0.0 && ms[0] <= 16.0,
        GuiBench::figures("%.3f ms, %lld Ir; ", ms[0], ir[0]) + GuiBench::shownFigure(shown[0]));
    GuiBench::printReported("message-1 refresh without a type change",
                            GuiBench::figures("%.3f ms, %lld Ir; ", ms[1], ir[1]) +
                                GuiBench::shownFigure(shown[1]));
    return 0;
}
