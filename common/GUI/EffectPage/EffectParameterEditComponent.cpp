/*
 * Builds, places and refreshes the controls for the current effect's parameters and turns their
 * changes into undoable edits. The accessor and the effect data are fetched anew for each
 * operation, and either may be null. A data message leads to a rebuild if the effect type differs
 * from the one last shown, and then to a refresh that copies the model into the controls. In the
 * other direction a control reports its change, its parameter index picks the parameter, and the
 * edit goes through the host's undo manager.
 */
#include "common/GUI/EffectPage/EffectParameterEditComponent.h"

#include "common/Actions/EditEffectParameterAction.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/EffectParameterAccessor.h"
#include "common/GUI/EffectPage/EffectEditLookAndFeel.h"
#include "common/GUI/EffectPage/EffectParameterKnob.h"
#include "common/GUI/EffectPage/EffectPopupParameterKnob.h"
#include "common/GUI/EffectPage/TabledEffectParameterLayout.h"
#include "library/tbx/TBXUtilities.h"

namespace
{
// The parameter kinds that get a control. A list and a switch both become a pop-up; any other kind
// leaves its slot empty.
constexpr int kKnobKind = 1;
constexpr int kListKind = 3;
constexpr int kSwitchKind = 4;

Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}
} // namespace

EffectParameterEditComponent::EffectParameterEditComponent(EffectEditLookAndFeel* panelLookAndFeel)
    : juce::Component("effect parameter edit"), m_lookAndFeel(panelLookAndFeel)
{
    setWantsKeyboardFocus(true);
    auto* accessor = getAccessor();
    auto* effectData = getEffectData();
    m_effectType = accessor != nullptr && effectData != nullptr ? accessor->getEffectType(effectData) : 0;
    m_layout = createEffectParameterLayoutByEffectType(m_effectType);
    constructControls();
    updateKnobMode();
    updateParameters();
    // Registering comes last, so the layout and the controls exist before a message can reach the
    // panel.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
}

EffectParameterEditComponent::~EffectParameterEditComponent()
{
    // Stop listening first, so that no message is handled while the controls are being taken down.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    for (auto& control : m_controls)
        control.reset();
    m_layout.reset();
}

EffectParameterAccessor* EffectParameterEditComponent::getAccessor() const
{
    auto* dataCenter = getDataCenter();
    return dataCenter != nullptr ? dataCenter->getEffectParameterAccessor() : nullptr;
}

EffectData* EffectParameterEditComponent::getEffectData() const
{
    auto* dataCenter = getDataCenter();
    auto* bank = dataCenter != nullptr ? dataCenter->getCurrentBank() : nullptr;
    return bank != nullptr ? bank->getEffectData() : nullptr;
}

std::unique_ptr<EffectParameterLayout>
EffectParameterEditComponent::createEffectParameterLayoutByEffectType(int type)
{
    return std::make_unique<TabledEffectParameterLayout>(type);
}

EffectParameterBaseKnob* EffectParameterEditComponent::getControl(int index) const
{
    // Null has two meanings for callers: the index is out of range, or that parameter has no
    // control.
    if (index < 0 || index >= kNumControls)
        return nullptr;
    return m_controls[static_cast<size_t>(index)].get();
}

// Leaves the values and m_effectType alone, so updateParameters must follow. Without it the new
// controls would not show the model's values, and the next data message would find the type still
// different and rebuild again.
void EffectParameterEditComponent::constructControls()
{
    auto* accessor = getAccessor();
    auto* effectData = getEffectData();
    const bool hasEffect = accessor != nullptr && effectData != nullptr;
    m_layout = createEffectParameterLayoutByEffectType(hasEffect ? accessor->getEffectType(effectData) : 0);
    setSize(kWidth, calcComponentHeightFromLayout());

    for (int i = 0; i < kNumControls; ++i)
    {
        auto& slot = m_controls[static_cast<size_t>(i)];
        // Destroying the old control also takes it out of this component. The slot then stays null
        // if the new effect type has no control for this index.
        slot.reset();
        if (!hasEffect || !accessor->isVisible(effectData, i))
            continue;
        const int kind = accessor->getParameterType(effectData, i);
        const auto name = "Param" + juce::String(i);
        if (kind == kKnobKind)
            slot = std::make_unique<EffectParameterKnob>(name, accessor, effectData, i);
        else if (kind == kListKind || kind == kSwitchKind)
            slot = std::make_unique<EffectPopupParameterKnob>(name, accessor, effectData, i);
        else
            continue;
        slot->setParameterName(accessor->getParameterName(effectData, i));
        slot->addListener(this);
        // knobValueChanged reads this index to know which parameter to edit.
        slot->m_parameterIndex = i;
        // The pop-up hands this look and feel on to its combo box in lookAndFeelChanged.
        slot->setLookAndFeel(m_lookAndFeel);
        slot->setRange(accessor->getParameterMin(effectData, i), accessor->getParameterMax(effectData, i),
                       1.0);
        addAndMakeVisible(*slot);
    }
    updateKnobMode();
    // Needed even after setSize above: that call does nothing if the size is unchanged, and it
    // runs before the new controls exist.
    resized();
}

int EffectParameterEditComponent::calcComponentHeightFromLayout() const
{
    auto* accessor = getAccessor();
    auto* effectData = getEffectData();
    if (m_layout == nullptr || accessor == nullptr || effectData == nullptr)
        return kEmptyHeight;
    // The highest occupied slot sets the height, not the number of parameters, since a layout may
    // leave gaps. If slot 7 is the last one used, 7 / 3 + 1 gives 3 rows and a height of 3 * 50 +
    // 26 = 176.
    int rows = 0;
    for (int i = 0; i < kNumControls; ++i)
        if (accessor->isVisible(effectData, i))
            rows = juce::jmax(rows, m_layout->getParameterLayout(i) / EffectParameterLayout::kColumns + 1);
    return rows * kRowHeight + kEmptyHeight;
}

void EffectParameterEditComponent::paint(juce::Graphics&) {}

void EffectParameterEditComponent::resized()
{
    for (int i = 0; i < kNumControls; ++i)
    {
        auto* control = getControl(i);
        if (control == nullptr)
            continue;
        const int slot = m_layout != nullptr ? m_layout->getParameterLayout(i) : i;
        // Slot 7 lies in column 1 of row 2, so its control goes to x = 173 + 17 = 190 and y = 100
        // + 13 = 113.
        control->setBounds((slot % EffectParameterLayout::kColumns) * kColumnWidth + kLeft,
                           (slot / EffectParameterLayout::kColumns) * kRowHeight + kTop, kCellWidth,
                           kCellHeight);
    }
}

void EffectParameterEditComponent::updateParameters()
{
    auto* accessor = getAccessor();
    auto* effectData = getEffectData();
    if (accessor == nullptr || effectData == nullptr)
        return;
    // Remembers the type now shown; handleMessage compares against it to decide on a rebuild.
    m_effectType = accessor->getEffectType(effectData);
    for (int i = 0; i < kNumControls; ++i)
    {
        auto* control = getControl(i);
        if (control == nullptr)
            continue;
        const auto name = accessor->getParameterName(effectData, i);
        const int minimum = accessor->getParameterMin(effectData, i);
        const int maximum = accessor->getParameterMax(effectData, i);
        // The name and the limits are set only when they differ, because each setter does real
        // work: a new name repaints the title, and a new limit makes a pop-up refill its whole
        // list.
        if (name != control->getParameterName())
            control->setParameterName(name);
        if (maximum != static_cast<int>(control->getMaxValue()))
            control->setMaxValue(maximum);
        if (minimum != static_cast<int>(control->getMinValue()))
            control->setMinValue(minimum);
        // The value comes after the limits, so that the slider's range or the pop-up's items
        // already fit it.
        control->setValue(accessor->getParameter(effectData, i));
        // Whether a control exists was settled by isVisible during the rebuild; isEnable only
        // shows or hides it. A parameter can therefore come and go without a rebuild.
        control->setVisible(accessor->isEnable(effectData, i));
    }
}

void EffectParameterEditComponent::knobValueChanged(ParameterKnob* knob)
{
    setParameter(knob->m_parameterIndex, static_cast<int>(knob->getValue()));
}

// Does nothing without a host, an undo manager or effect data. The undo manager takes ownership of
// the new action, and the edit has to stay between beginEdit and endEdit for the join to cover it.
void EffectParameterEditComponent::setParameter(int index, int value)
{
    auto* host = getHost();
    if (host == nullptr || host->getUndoManager() == nullptr || getEffectData() == nullptr)
        return;
    m_join.beginEdit(*host->getUndoManager());
    host->getUndoManager()->perform(
        new EditEffectParameterAction(EditEffectParameterAction::kEffectParameter, index, value),
        juce::String());
    m_join.endEdit(*host->getUndoManager());
}

void EffectParameterEditComponent::updateKnobMode()
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    if (preferences == nullptr)
        return;
    // Any value other than 0 selects circular dragging. Without preferences the controls keep the
    // drag style they have.
    const auto type = preferences->m_knobMode != 0 ? ParameterKnob::dragCircular : ParameterKnob::dragLinear;
    for (auto& control : m_controls)
        if (control != nullptr)
            control->setDragType(type);
}

void EffectParameterEditComponent::handleMessage(const juce::Message& message)
{
    switch (ApplicationMessage::idOf(message))
    {
    case MessageDataChanged:
    {
        auto* accessor = getAccessor();
        auto* effectData = getEffectData();
        // This test must come before updateParameters, which overwrites m_effectType and would
        // hide the change of type.
        if (accessor != nullptr && effectData != nullptr &&
            accessor->getEffectType(effectData) != m_effectType)
            constructControls();
        updateParameters();
        break;
    }
    case MessagePreferencesChanged:
        updateKnobMode();
        break;
    default:
        break;
    }
}
