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

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

#include "bench/GUI/GuiBenchSupport.h"
#include "common/Core/ApplicationMessage.h"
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

/** The Host with samples 0 and 1 long, 2 and 3 short, and the page. */
class Bench : public GuiBench::RunningHost
{
public:
    Bench()
    {
        if (!ok)
            return;
        auto* bank = host->getDataCenter()->getCurrentBank();
        GuiBench::fillWithNoise(*bank->getSampleData(0), kLongFrames, 1);
        GuiBench::fillWithNoise(*bank->getSampleData(1), kLongFrames, 2);
        GuiBench::fillWithNoise(*bank->getSampleData(2), kShortFrames, 3);
        GuiBench::fillWithNoise(*bank->getSampleData(3), kShortFrames, 4);
        CTBXSingleton<PreferencesData>::sm_pInstance->m_showWaveformEditor = true;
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

using Case = GuiBench::Case<Bench>;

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

/** The best time of the case's step over the rounds, in ms, and the audio
    bytes the last step copied; a negative time on failure. */
std::pair<double, std::uint64_t> timeOf(Bench& bench, const std::string& name)
{
    const auto c = caseNamed(name);
    std::uint64_t copied = 0;
    const Case counted{c.prepare, [&c, &copied](Bench& b)
                       {
                           const auto before = AudioBuffer::getCopiedAudioBytes();
                           c.step(b);
                           copied = AudioBuffer::getCopiedAudioBytes() - before;
                       }};
    const double best = GuiBench::bestTimeOf(bench, counted, kRounds);
    return {best, copied};
}
} // namespace

int main(int argc, char** argv)
{
    GuiBench::prepareHostEnvironment("bench_sample_page", VXGBX_BENCH_RESOURCES);
    if (const char* name = GuiBench::caseToMeasure(argc, argv))
        return GuiBench::measure(name, caseNamed(name));

    std::printf("sample page 560 x %d with the waveform editor, on the running Host\n", kPageHeight);
    const auto ir = GuiBench::instructionsOf({"switch-long", "switch-short", "refresh-long", "refresh-short"},
                                             "bench_sample_page_out");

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
    const double switchRatio = ir[1] > 0 ? static_cast<double>(ir[0]) / static_cast<double>(ir[1]) : -1.0;
    GuiBench::printReported(
        "key press to repaint, 7,667,712-frame samples",
        GuiBench::figures("%.2f ms, %lld Ir, %.1f times the 1000-frame switch (%.3f ms, %lld Ir)",
                          switchLong.first, ir[0], switchRatio, switchShort.first, ir[1]));
    GuiBench::printGoal("audio copies of that switch <= 2 (graph and player)", copies <= 2.0,
                        GuiBench::figures("%.2f whole-sample copies", copies));
    const double ratio = ir[3] > 0 ? static_cast<double>(ir[2]) / static_cast<double>(ir[3]) : -1.0;
    GuiBench::printGoal(
        "message-1 refresh, no audio change: 7,667,712 vs 1000 frames <= 1.1", ratio > 0.0 && ratio <= 1.1,
        GuiBench::figures("ratio %.3f (%lld vs %lld Ir), %.3f ms", ratio, ir[2], ir[3], refreshLong.first));
    GuiBench::printGoal("audio copied by that refresh = 0", refreshLong.second == 0,
                        GuiBench::figures("%llu bytes", static_cast<unsigned long long>(refreshLong.second)));
    return 0;
}
