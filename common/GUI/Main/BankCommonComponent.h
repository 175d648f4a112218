#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Controls/ImageToggleButton.h"
#include "common/GUI/Controls/MemorySizeBar.h"
#include "common/GUI/Main/BankCommonLookAndFeel.h"

/** The strip across the top of the edit pages: the page tabs, the bank name,
    the tempo, the sample and pattern memory bars and the connection lamp of
    the current bank. It keeps no state: every data-changed and device-changed
    message re-reads the model. */
class BankCommonComponent : public juce::Component,
                            public juce::MessageListener,
                            public MemorySizeBarModel,
                            public juce::Button::Listener,
                            public juce::Slider::Listener,
                            public juce::Label::Listener
{
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 80;
    static constexpr int kSampleBlocks = 36;
    static constexpr int kSampleCapacity = 0xEA0000 / 32768;
    static constexpr int kPatternBlocks = 16;
    static constexpr int kPatternCapacity = 0x60000 / 2048 - kPatternBlocks;

    BankCommonComponent();
    ~BankCommonComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void labelTextChanged(juce::Label* label) override;
    bool isMemorySizeBarBlockSelected(MemorySizeBar* bar, int index) override;
    int getMemorySizeBarBlockSize(MemorySizeBar* bar, int index) override;

    /** Refreshes every child from the model without sending notifications. */
    void updateComponents();

    ImageToggleButton& getSampleTab() { return *m_sampleTab; }
    ImageToggleButton& getEffectTab() { return *m_effectTab; }
    ImageToggleButton& getPatternTab() { return *m_patternTab; }
    ImageToggleButton& getConnectionIndicator() { return *m_connection; }
    MemorySizeBar& getSampleMemoryBar() { return *m_sampleMemory; }
    MemorySizeBar& getPatternMemoryBar() { return *m_patternMemory; }
    juce::Slider& getTempoControl() { return *m_tempo; }
    juce::Label& getBankNameLabel() { return *m_bankName; }

    /** The pattern bar's size of a pattern with this block data size, in 2 KiB
        units less the one block every pattern takes; never negative. */
    static int getPatternBlockUnits(int blockDataSize);

private:
    std::unique_ptr<BankCommonLookAndFeel> m_lookAndFeel;
    std::unique_ptr<ImageToggleButton> m_sampleTab;
    std::unique_ptr<ImageToggleButton> m_effectTab;
    std::unique_ptr<ImageToggleButton> m_patternTab;
    std::unique_ptr<MemorySizeBar> m_sampleMemory;
    std::unique_ptr<ImageToggleButton> m_connection;
    std::unique_ptr<MemorySizeBar> m_patternMemory;
    std::unique_ptr<juce::Slider> m_tempo;
    std::unique_ptr<juce::Label> m_bankName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BankCommonComponent)
};
