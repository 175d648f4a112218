/*
 * Lets the user choose the current bank's effect type and the parameters assigned to two knobs. A
 * box change becomes an undoable action; separately, MessageDataChanged makes updateComponents()
 * reload the boxes from the model, without notifications, so that a reload does not count as
 * another edit. Box indices carry the meaning: in the type box the index is the effect type, in
 * the knob boxes it is an entry of FxKnobAssignTable. The receive and transmit buttons work
 * through application commands instead.
 */
#include "common/GUI/EffectPage/EffectEditComponent.h"

#include "common/Actions/EditEffectParameterAction.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/CommandIds.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/EffectParameterAccessor.h"
#include "common/GUI/Controls/CustomComboBox.h"
#include "common/GUI/Controls/ImageToggleButton.h"
#include "common/GUI/Controls/PanelBackground.h"
#include "common/GUI/EffectPage/EffectEditLookAndFeel.h"
#include "common/GUI/EffectPage/EffectParameterEditComponent.h"
#include "common/GUI/EffectPage/FxKnobAssignTable.h"
#include "library/tbx/TBXUtilities.h"

namespace
{
constexpr int kNumEffectTypes = 22;

Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}

void setUpComboBox(CustomComboBox& box, juce::ComboBox::Listener* listener)
{
    box.setEditableText(false);
    box.setJustificationType(juce::Justification::centredLeft);
    box.setTextWhenNothingSelected(juce::String());
    box.setTextWhenNoChoicesAvailable("(no choices)");
    box.addListener(listener);
}
} // namespace

EffectEditComponent::EffectEditComponent() : BankEditBaseComponent(juce::String())
{
    m_receive = std::make_unique<juce::ImageButton>("receive");
    m_transmit = std::make_unique<juce::ImageButton>("transmit");
    for (auto* button : {m_receive.get(), m_transmit.get()})
    {
        addAndMakeVisible(*button);
        button->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        button->addListener(this);
    }
    m_receive->setButtonText("RECEIVE");
    m_transmit->setButtonText("TRANSMIT");

    m_effectType = std::make_unique<CustomComboBox>("effect type");
    m_knobAssign1 = std::make_unique<CustomComboBox>("knob assign 1");
    m_knobAssign2 = std::make_unique<CustomComboBox>("knob assign 2");
    for (auto* box : {m_effectType.get(), m_knobAssign1.get(), m_knobAssign2.get()})
    {
        addAndMakeVisible(*box);
        setUpComboBox(*box, this);
    }

    m_viewport = std::make_unique<juce::Viewport>("effect parametr edit");
    m_viewport->setScrollBarsShown(true, false);
    addAndMakeVisible(*m_viewport);

    setName("effect edit");

    m_lookAndFeel = std::make_unique<EffectEditLookAndFeel>();
    m_effectType->clear(juce::dontSendNotification);
    // Item ids start at 1 because JUCE uses id 0 for no selection. Type 0 gets id 1 and type 21
    // gets id 22, so the item index equals the type, which comboBoxChanged() and
    // updateComponents() rely on. Without an accessor the box stays empty.
    if (auto* accessor = getAccessor())
        for (int type = 0; type < kNumEffectTypes; ++type)
            m_effectType->addItem(accessor->getFxName(type), type + 1);
    for (auto* box : {m_effectType.get(), m_knobAssign1.get(), m_knobAssign2.get()})
        box->setLookAndFeel(m_lookAndFeel.get());

    // True hands the panel to the viewport, which then deletes it; the look-and-feel is only lent
    // to it as a raw pointer.
    m_viewport->setViewedComponent(new EffectParameterEditComponent(m_lookAndFeel.get()), true);

    if (auto* host = getHost(); host != nullptr && host->getCommandManager() != nullptr)
    {
        // A click triggers the command through the manager, which is why buttonClicked() has
        // nothing to do.
        m_receive->setCommandToTrigger(host->getCommandManager(), CommandReceiveEffect, true);
        m_transmit->setCommandToTrigger(host->getCommandManager(), CommandTransmitEffect, true);
    }
    setButtonImage(m_receive.get(), "ButtonReceive", "ButtonReceiveDown");
    setButtonImage(m_transmit.get(), "ButtonTransmit", "ButtonTransmitDown");

    setWantsKeyboardFocus(true);
    // resized() runs from here and uses the buttons, boxes and viewport without a null check, so
    // they must exist by now.
    setSize(kWidth, kHeight);
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
    updateComponents();
}

EffectEditComponent::~EffectEditComponent()
{
    // Unregisters before the widgets that updateComponents() uses are gone.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_receive.reset();
    m_transmit.reset();
    m_effectType.reset();
    m_knobAssign1.reset();
    m_knobAssign2.reset();
    m_viewport.reset();
    // Released after the boxes and the viewport's panel, which were given raw pointers to it.
    m_lookAndFeel.reset();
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

EffectParameterEditComponent* EffectEditComponent::getParameterPanel() const
{
    return dynamic_cast<EffectParameterEditComponent*>(m_viewport->getViewedComponent());
}

void EffectEditComponent::setButtonImage(juce::ImageButton* button, const juce::String& normalKey,
                                         const juce::String& downKey)
{
    ImageToggleButton::setPushButtonImages(*button, getImage(normalKey), getImage(downKey));
}

void EffectEditComponent::paint(juce::Graphics& g)
{
    PanelBackground::draw(g, getImage("BackgroundEffectTop"), getImage("BackgroundEffectLoop"),
                          getImage("BackgroundEffectBottom"), getHeight());
}

void EffectEditComponent::resized()
{
    m_receive->setBounds(24, 28, 64, 17);
    m_transmit->setBounds(24, 52, 64, 17);
    m_effectType->setBounds(123, 26, 153, 20);
    m_knobAssign1->setBounds(303, 26, 153, 20);
    m_knobAssign2->setBounds(303, 62, 153, 20);
    // Only the viewport follows the page's height: at 400 it is 268 high and ends at 381, 19
    // pixels above the bottom edge.
    m_viewport->setBounds(6, 113, 543, getHeight() - 132);
}

void EffectEditComponent::handleMessage(const juce::Message& message)
{
    if (ApplicationMessage::idOf(message) == MessageDataChanged)
        updateComponents();
}

void EffectEditComponent::buttonClicked(juce::Button*) {}

void EffectEditComponent::comboBoxChanged(juce::ComboBox* box)
{
    const int index = box->getSelectedItemIndex();
    if (box == m_effectType.get())
        setEffectType(index);
    else if (box == m_knobAssign1.get())
        setKnobAssign(0, index);
    else if (box == m_knobAssign2.get())
        setKnobAssign(1, index);
}

void EffectEditComponent::addItemsToKnobAssignComboBox(CustomComboBox* box)
{
    // Entry n of the table becomes item n, so setKnobAssign() can map the chosen index straight
    // back to a parameter. The table is built from the accessor and the current effect, so the
    // list is refilled on each reload rather than kept.
    const FxKnobAssignTable table(getAccessor(), getEffectData());
    box->clear(juce::dontSendNotification);
    for (int n = 0; n < table.getCount(); ++n)
        box->addItem(table.getParameterNameByControlIndex(n), n + 1);
}

void EffectEditComponent::selectKnobAssign(CustomComboBox& box, int knob)
{
    const FxKnobAssignTable table(getAccessor(), getEffectData());
    // The refill has to come first: it clears the box and with it the selection.
    addItemsToKnobAssignComboBox(&box);
    box.setSelectedItemIndex(table.findEntry(getAccessor()->getKnobAssign(getEffectData(), knob)),
                             juce::dontSendNotification);
}

void EffectEditComponent::updateComponents()
{
    auto* accessor = getAccessor();
    auto* effectData = getEffectData();
    // This test has to stand before the calls below, since selectKnobAssign() uses the accessor
    // without a check of its own.
    if (accessor == nullptr || effectData == nullptr)
        return;
    const int type = accessor->getEffectType(effectData);
    m_effectType->setSelectedItemIndex(type, juce::dontSendNotification);
    selectKnobAssign(*m_knobAssign1, 0);
    selectKnobAssign(*m_knobAssign2, 1);
    // With type 0 the knob boxes are still refilled but cannot be operated.
    m_knobAssign1->setEnabled(type != 0);
    m_knobAssign2->setEnabled(type != 0);
}

void EffectEditComponent::setEffectType(int type)
{
    auto* host = getHost();
    if (host == nullptr || host->getUndoManager() == nullptr || getEffectData() == nullptr)
        return;
    // A new transaction for each change makes a type choice its own undo step, unlike the knob
    // edits, which go through m_join.
    host->getUndoManager()->beginNewTransaction("EditEffectParameter");
    host->getUndoManager()->perform(
        new EditEffectParameterAction(EditEffectParameterAction::kEffectType, 0, type), juce::String());
}

void EffectEditComponent::setKnobAssign(int knob, int entry)
{
    auto* host = getHost();
    if (host == nullptr || host->getUndoManager() == nullptr || getEffectData() == nullptr)
        return;
    const FxKnobAssignTable table(getAccessor(), getEffectData());
    // The box gives a position in the list; the action needs the parameter behind it, read from
    // the table before the edit changes the model.
    const int parameter = table.getEntry(entry);
    // beginEdit() and endEdit() have to enclose the perform() call, so that m_join can let edits
    // made close together share one undo step.
    m_join.beginEdit(*host->getUndoManager());
    host->getUndoManager()->perform(
        new EditEffectParameterAction(EditEffectParameterAction::kKnobAssign, knob, parameter),
        juce::String());
    m_join.endEdit(*host->getUndoManager());
}
