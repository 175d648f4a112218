#include "common/GUI/EffectPage/EffectEditComponent.h"

#include "common/Core/ApplicationMessage.h"
#include "common/Core/MessageEngine.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "library/tbx/TBXUtilities.h"

EffectEditComponent::EffectEditComponent() : BankEditBaseComponent(juce::String())
{
    setName("effect edit");
    setWantsKeyboardFocus(true);
    setSize(kWidth, kHeight);
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
    updateComponents();
    startTimer(kTimerMilliseconds);
}

EffectEditComponent::~EffectEditComponent()
{
    stopTimer();
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
}

EffectData* EffectEditComponent::getEffectData() const
{
    auto* dataCenter = getDataCenter();
    auto* bank = dataCenter != nullptr ? dataCenter->getCurrentBank() : nullptr;
    return bank != nullptr ? bank->getEffectData() : nullptr;
}

EffectParameterAccessor* EffectEditComponent::getAccessor() const
{
    auto* dataCenter = getDataCenter();
    return dataCenter != nullptr ? dataCenter->getEffectParameterAccessor() : nullptr;
}

juce::Component* EffectEditComponent::findChild(const juce::String& name) const
{
    for (auto* child : getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

void EffectEditComponent::paint(juce::Graphics&) {}

void EffectEditComponent::resized() {}

void EffectEditComponent::handleMessage(const juce::Message& message)
{
    if (ApplicationMessage::idOf(message) == MessageDataChanged)
        updateComponents();
}

void EffectEditComponent::buttonClicked(juce::Button*) {}

void EffectEditComponent::comboBoxChanged(juce::ComboBox*) {}

void EffectEditComponent::timerCallback()
{
    m_joinCounter = juce::jmax(0, m_joinCounter - getTimerInterval());
}

void EffectEditComponent::updateComponents() {}

void EffectEditComponent::setEffectType(int) {}

void EffectEditComponent::setKnobAssign(int, int) {}
