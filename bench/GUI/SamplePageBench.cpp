// Sample page benchmark, on the running Host (simulated instrument, no audio
// device) with the waveform editor shown, as page 1 shows it. Instructions
// are counted by callgrind: run without arguments the program runs itself
// once per case under valgrind with collection switched on only around the
// measured step. Each goal is printed with its figures and "met" or "missed".
// The program runs itself again on an X server of its own (Xvfb).
//
// Full-length samples are stereo samples that fill the whole sample memory
// (3,833,856 frames each; two of them overfill a bank, so the bank is built
// directly). Cases:
//   click: in the real main window, shown, AUTO PLAY off: a mouse click on
//     another key of the on-screen keyboard (message 19, the sample made
//     current, message 1 delivered to every listener) up to the end of the
//     window's repaint: the waveform drawn and the window's image handed to
//     the X server (a repaint still waiting for the server's completion of
//     the one before is waited for); between the two full-length
//     samples, the same zoomed out to the whole sample (the waveform's
//     min/max columns built anew), and between two 1000-frame samples;
//   page: in the same window, the effect page -> the sample page with a
//     full-length sample current, up to the end of the repaint;
//   switch: the page alone, painted into an image: a press on another key
//     between the two full-length samples and between the short ones;
//   refresh: one message-1 delivery with no audio change, over a
//     full-length sample and over a 1000-frame sample: at most 1.1 times the
//     short one's instructions, and no audio copied.
// Wall times are the median of several rounds in process; the audio bytes
// copied on the way are counted by AudioBuffer, and no switch may copy any.

#include <algorithm>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

#include "bench/GUI/GuiBenchSupport.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/GuiController.h"
#include "common/Core/PreferencesData.h"
#include "common/DataCenter/AudioBuffer.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/Main/MainComponent.h"
#include "common/GUI/Main/MainWindow.h"
#include "common/GUI/Model/WaveGraphViewInfo.h"
#include "common/GUI/SamplePage/DraggableKeyboard.h"
#include "common/GUI/SamplePage/SampleEditComponent.h"
#include "common/GUI/SamplePage/SampleSelectComponent.h"
#include "common/GUI/Waveform/WaveMonoGraphComponent.h"

namespace
{
constexpr int kLongFrames = 3833856;
constexpr int kShortFrames = 1000;
constexpr int kRounds = 5;
constexpr int kPageHeight = 460;
constexpr double kSwitchGoalMs = 60.0;
constexpr int kSamplePage = 1;
constexpr int kEffectPage = 2;
/** Samples per column that show a full-length sample in the 513 columns. */
constexpr int kWholeSampleScale = 8192;

void prepareSamples(Host& host)
{
    auto* bank = host.getDataCenter()->getCurrentBank();
    GuiBench::fillWithNoise(*bank->getSampleData(0), kLongFrames, 1);
    GuiBench::fillWithNoise(*bank->getSampleData(1), kLongFrames, 2);
    GuiBench::fillWithNoise(*bank->getSampleData(2), kShortFrames, 3);
    GuiBench::fillWithNoise(*bank->getSampleData(3), kShortFrames, 4);
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    preferences->m_showWaveformEditor = true;
    preferences->m_targetSampleAutoPlay = false;
}

/** The Host with samples 0 and 1 full-length, 2 and 3 short, and the page
    alone, painted into an image. */
class Bench : public GuiBench::RunningHost
{
public:
    Bench()
    {
        if (!ok)
            return;
        prepareSamples(*host);
        page = std::make_unique<SampleEditComponent>();
        page->setSize(560, kPageHeight);
        image = juce::Image(juce::Image::ARGB, 560, kPageHeight, true, juce::SoftwareImageType());
    }

    /** A press on the sample's key, the messages it leads to, and the paint. */
    void pressKey(int sample)
    {
        auto& state = page->getSampleSelect()->getKeyboardState();
        state.allNotesOff(SampleSelectComponent::kInputChannel);
        state.noteOn(SampleSelectComponent::kInputChannel, sample + SampleSelectComponent::kFirstNote, 1.0f);
        GuiBench::deliverPosted(); // message 19
        GuiBench::deliverPosted(); // the message 1 it broadcasts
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

    std::unique_ptr<SampleEditComponent> page;
    juce::Image image;
};

/** The Host with the same samples and the real main window, shown. */
class WindowBench : public GuiBench::RunningHost
{
public:
    WindowBench()
    {
        if (!ok)
            return;
        prepareSamples(*host);
        ok = host->getGuiController()->createMainWindow();
        if (!ok)
            return;
        window()->setVisible(true);
        window()->toFront(false);
        ok = window()->getPeer() != nullptr;
        settle();
    }

    MainWindow* window() const { return host->getGuiController()->getMainWindow(); }
    MainComponent* main() const { return window()->getMainComponent(); }

    /** A mouse click through the window's peer on the sample's key, then
        the messages it posts delivered. */
    void clickKey(int sample)
    {
        auto& keyboard = main()->getSampleEditComponent()->getSampleSelect()->getKeyboard();
        const auto key = keyboard.getRectangleForKey(sample + SampleSelectComponent::kFirstNote);
        auto* peer = window()->getPeer();
        const auto at = window()->getLocalPoint(&keyboard, key.getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
        peer->handleMouseEvent(mouse, at, juce::ModifierKeys::leftButtonModifier,
                               juce::MouseInputSource::defaultPressure, 0.0f, time);
        peer->handleMouseEvent(mouse, at, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, 0.0f,
                               time + 1);
        GuiBench::deliverPosted(); // message 19
        GuiBench::deliverPosted(); // the message 1 it broadcasts
    }

    void page(int type) const
    {
        host->changeEditTargetType(type);
        GuiBench::deliverPosted();
    }

    /** The waveform's view zoomed out until a full-length sample fits. */
    void viewWholeSample() const
    {
        WaveGraphViewInfo view;
        view.setScale(kWholeSampleScale);
        view.setStartSample(0);
        host->setWaveGraphViewInfo(view);
        GuiBench::deliverPosted();
    }

    /** Paints what waits into the window until the waveform is drawn; false
        when it never was. */
    bool repaintNow()
    {
        const auto graphs = waveGraphs();
        const auto drawn = [&graphs]
        {
            return !graphs.empty() && std::none_of(graphs.begin(), graphs.end(),
                                                   [](auto* graph) { return graph->needsRedraw(); });
        };
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            // A paint waits for the server's completion of the one before.
            window()->getPeer()->performAnyPendingRepaintsNow();
            if (drawn())
                return true;
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        }
        return false;
    }

    /** Lets the window's paints and the server's replies settle. */
    void settle()
    {
        repaintNow();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    }

    std::vector<WaveMonoGraphComponent*> waveGraphs() const
    {
        std::vector<WaveMonoGraphComponent*> graphs;
        collectGraphs(main()->getSampleEditComponent(), graphs);
        return graphs;
    }

    bool painted = true;

private:
    static void collectGraphs(juce::Component* component, std::vector<WaveMonoGraphComponent*>& graphs)
    {
        if (component == nullptr || !component->isShowing())
            return;
        if (auto* graph = dynamic_cast<WaveMonoGraphComponent*>(component))
            graphs.push_back(graph);
        for (auto* child : component->getChildren())
            collectGraphs(child, graphs);
    }
};

using Case = GuiBench::Case<Bench>;
using WindowCase = GuiBench::Case<WindowBench>;

bool isWindowCase(const std::string& name)
{
    return name.rfind("click-", 0) == 0 || name.rfind("page-", 0) == 0;
}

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

WindowCase windowCaseNamed(const std::string& name)
{
    if (name == "click-long" || name == "click-short" || name == "click-whole")
    {
        const int first = name == "click-short" ? 2 : 0;
        const bool whole = name == "click-whole";
        return {[first, whole](WindowBench& b)
                {
                    if (whole)
                        b.viewWholeSample();
                    b.clickKey(first);
                    b.settle();
                },
                [first](WindowBench& b)
                {
                    b.clickKey(first + 1);
                    b.painted = b.repaintNow() && b.host->getCurrentSampleNumber() == first + 1 && b.painted;
                }};
    }
    if (name == "page-long")
        return {[](WindowBench& b)
                {
                    b.page(kSamplePage);
                    b.clickKey(0);
                    b.page(kEffectPage);
                    b.settle();
                },
                [](WindowBench& b)
                {
                    b.page(kSamplePage);
                    b.painted = b.repaintNow() && b.main()->getSampleEditComponent() != nullptr && b.painted;
                }};
    return {};
}

/** Wall times of a step over the rounds and the audio bytes the steps copied. */
struct Timing
{
    double median = -1.0;
    double best = -1.0;
    std::uint64_t copied = 0;
};

template <typename AnyBench>
Timing timeOf(AnyBench& bench, const GuiBench::Case<AnyBench>& c)
{
    Timing timing;
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round)
    {
        c.prepare(bench);
        const auto before = AudioBuffer::getCopiedAudioBytes();
        const double start = juce::Time::getMillisecondCounterHiRes();
        c.step(bench);
        times.push_back(juce::Time::getMillisecondCounterHiRes() - start);
        timing.copied += AudioBuffer::getCopiedAudioBytes() - before;
    }
    std::sort(times.begin(), times.end());
    timing.median = times[times.size() / 2];
    timing.best = times.front();
    return timing;
}

double wholeSamples(std::uint64_t bytes, int rounds)
{
    const double wholeSample = static_cast<double>(kLongFrames + 1) * 2.0 * sizeof(float);
    return static_cast<double>(bytes) / wholeSample / rounds;
}
} // namespace

int main(int argc, char** argv)
{
    // The main window needs a display: one of its own.
    if (const int status = GuiBench::runOnOwnDisplay(argc, argv); status >= 0)
        return status;
    GuiBench::prepareHostEnvironment("bench_sample_page", VXGBX_BENCH_RESOURCES);
    if (const char* name = GuiBench::caseToMeasure(argc, argv))
    {
        if (isWindowCase(name))
            return GuiBench::measure(name, windowCaseNamed(name));
        return GuiBench::measure(name, caseNamed(name));
    }

    std::printf("sample page with the waveform editor, on the running Host; full-length samples: %d stereo "
                "frames\n",
                kLongFrames);
    const auto ir = GuiBench::instructionsOf({"click-long", "click-short", "page-long", "switch-long",
                                              "switch-short", "refresh-long", "refresh-short", "click-whole"},
                                             "bench_sample_page_out");

    Timing clickLong, clickShort, pageLong, clickWhole;
    bool painted = false;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        WindowBench bench;
        if (!bench.ok)
        {
            std::fprintf(stderr, "the main window did not show\n");
            return 1;
        }
        clickLong = timeOf(bench, windowCaseNamed("click-long"));
        clickShort = timeOf(bench, windowCaseNamed("click-short"));
        pageLong = timeOf(bench, windowCaseNamed("page-long"));
        clickWhole = timeOf(bench, windowCaseNamed("click-whole"));
        painted = bench.painted;
    }
    Timing switchLong, switchShort, refreshLong;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        Bench bench;
        if (!bench.ok)
            return 1;
        switchLong = timeOf(bench, caseNamed("switch-long"));
        switchShort = timeOf(bench, caseNamed("switch-short"));
        refreshLong = timeOf(bench, caseNamed("refresh-long"));
    }
    if (!painted)
        std::printf("a click or switch did not reach its sample or page, or its waveform was not repainted, "
                    "in some round: the times below do not hold\n");

    GuiBench::printGoal(
        "key click to end of repaint, shown window, full-length: <= 60 ms",
        painted && clickLong.median >= 0.0 && clickLong.median <= kSwitchGoalMs,
        GuiBench::figures("median %.1f ms (best %.1f), %lld Ir", clickLong.median, clickLong.best, ir[0]));
    GuiBench::printReported(
        "the same between two 1000-frame samples",
        GuiBench::figures("median %.1f ms (best %.1f), %lld Ir", clickShort.median, clickShort.best, ir[1]));
    GuiBench::printReported(
        "the same, full-length, zoomed out to the whole sample",
        GuiBench::figures("median %.1f ms (best %.1f), %lld Ir", clickWhole.median, clickWhole.best, ir[7]));
    GuiBench::printGoal("audio copied by that key click = 0", clickLong.copied == 0,
                        GuiBench::figures("%llu bytes (%.2f whole samples per click)",
                                          static_cast<unsigned long long>(clickLong.copied),
                                          wholeSamples(clickLong.copied, kRounds)));
    GuiBench::printGoal(
        "effect -> sample page to end of repaint, full-length: <= 60 ms",
        painted && pageLong.median >= 0.0 && pageLong.median <= kSwitchGoalMs,
        GuiBench::figures("median %.1f ms (best %.1f), %lld Ir", pageLong.median, pageLong.best, ir[2]));
    GuiBench::printGoal("audio copied by that page switch = 0", pageLong.copied == 0,
                        GuiBench::figures("%llu bytes (%.2f whole samples per switch)",
                                          static_cast<unsigned long long>(pageLong.copied),
                                          wholeSamples(pageLong.copied, kRounds)));

    const double switchRatio = ir[4] > 0 ? static_cast<double>(ir[3]) / static_cast<double>(ir[4]) : -1.0;
    GuiBench::printReported(
        "page alone into an image: key press to paint, full-length",
        GuiBench::figures("median %.2f ms, %lld Ir, %.1f times the 1000-frame switch (%.3f ms, %lld Ir)",
                          switchLong.median, ir[3], switchRatio, switchShort.median, ir[4]));
    GuiBench::printGoal("audio copied by that key press = 0", switchLong.copied == 0,
                        GuiBench::figures("%llu bytes", static_cast<unsigned long long>(switchLong.copied)));
    const double ratio = ir[6] > 0 ? static_cast<double>(ir[5]) / static_cast<double>(ir[6]) : -1.0;
    GuiBench::printGoal(
        "message-1 refresh, no audio change: full-length vs 1000 frames <= 1.1", ratio > 0.0 && ratio <= 1.1,
        GuiBench::figures("ratio %.3f (%lld vs %lld Ir), %.3f ms", ratio, ir[5], ir[6], refreshLong.median));
    GuiBench::printGoal("audio copied by that refresh = 0", refreshLong.copied == 0,
                        GuiBench::figures("%llu bytes", static_cast<unsigned long long>(refreshLong.copied)));
    return 0;
}
