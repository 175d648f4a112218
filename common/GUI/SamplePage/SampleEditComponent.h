#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Main/BankEditBaseComponent.h"

class SampleParameterEditComponent;
class SampleSelectComponent;
class WaveformEditComponent;

/** The sample page: the sample select keyboard, the sample parameter panel
    and, when switched on, the waveform editor, stacked from top to bottom.
    It turns Cut, Copy, Paste and Clear into operations on the current sample
    and loads sample and audio files dropped on it into the current sample. */
class SampleEditComponent : public BankEditBaseComponent,
                            public juce::MessageListener,
                            public juce::DragAndDropTarget,
                            public juce::FileDragAndDropTarget,
                            public juce::ApplicationCommandTarget
{
public:
    SampleEditComponent();
    ~SampleEditComponent() override;

    /** Creates the waveform editor below the parameter panel, unless it exists. */
    void showWaveformEditComponent();
    /** Deletes the waveform editor, if there is one. */
    void hideWaveformEditComponent();
    bool isWaveformEditComponentShowing() const { return m_waveformEdit != nullptr; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& info) override;

    SampleSelectComponent* getSampleSelect() const { return m_sampleSelect.get(); }
    SampleParameterEditComponent* getParameterEdit() const { return m_parameterEdit.get(); }
    WaveformEditComponent* getWaveformEdit() const { return m_waveformEdit.get(); }

private:
    std::unique_ptr<SampleSelectComponent> m_sampleSelect;
    std::unique_ptr<SampleParameterEditComponent> m_parameterEdit;
    std::unique_ptr<WaveformEditComponent> m_waveformEdit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SampleEditComponent)
};
