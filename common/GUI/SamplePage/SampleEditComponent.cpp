#include "common/GUI/SamplePage/SampleEditComponent.h"

#include "common/Core/MessageEngine.h"
#include "common/Core/PreferencesData.h"
#include "common/GUI/SamplePage/SampleParameterEditComponent.h"
#include "common/GUI/Waveform/WaveformEditComponent.h"

SampleEditComponent::SampleEditComponent() : BankEditBaseComponent(juce::String())
{
    m_parameterEdit = std::make_unique<SampleParameterEditComponent>();
    addAndMakeVisible(m_parameterEdit.get());
    if (auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
        preferences != nullptr && preferences->m_showWaveformEditor)
        showWaveformEditComponent();
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
}

SampleEditComponent::~SampleEditComponent()
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_waveformEdit.reset();
    m_parameterEdit.reset();
}

void SampleEditComponent::showWaveformEditComponent()
{
    if (m_waveformEdit != nullptr)
        return;
    m_waveformEdit = std::make_unique<WaveformEditComponent>();
    addAndMakeVisible(m_waveformEdit.get());
    resized();
    m_waveformEdit->toBack();
}

void SampleEditComponent::hideWaveformEditComponent()
{
    m_waveformEdit.reset();
}

void SampleEditComponent::paint(juce::Graphics&) {}

void SampleEditComponent::resized()
{
    const int top = 101;
    m_parameterEdit->setTopLeftPosition(0, top);
    if (m_waveformEdit != nullptr)
    {
        const int y = top + m_parameterEdit->getHeight();
        m_waveformEdit->setBounds(0, y, m_waveformEdit->getWidth(), juce::jmax(0, getHeight() - y));
    }
}

void SampleEditComponent::handleMessage(const juce::Message&) {}

bool SampleEditComponent::isInterestedInDragSource(const SourceDetails&)
{
    return false;
}

void SampleEditComponent::itemDropped(const SourceDetails&) {}

bool SampleEditComponent::isInterestedInFileDrag(const juce::StringArray&)
{
    return false;
}

void SampleEditComponent::filesDropped(const juce::StringArray&, int, int) {}

juce::ApplicationCommandTarget* SampleEditComponent::getNextCommandTarget()
{
    return nullptr;
}

void SampleEditComponent::getAllCommands(juce::Array<juce::CommandID>&) {}

void SampleEditComponent::getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo&) {}

bool SampleEditComponent::perform(const InvocationInfo&)
{
    return false;
}
