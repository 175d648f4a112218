#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Main/BankEditBaseComponent.h"
#include "common/GUI/Model/EditJoinCountdown.h"

class CustomComboBox;
class EffectData;
class EffectEditLookAndFeel;
class EffectParameterAccessor;
class EffectParameterEditComponent;

/** The effect page: the effect type of the current bank, the effect
    parameters the instrument's two front-panel knobs control, the parameter
    panel of the chosen type in a scrolling viewport, and the buttons that
    receive the effect from the instrument and transmit it. Every edit is an
    undoable action; knob-assignment edits that follow each other closely
    join into one undo step. */
class EffectEditComponent : public BankEditBaseComponent,
                            public juce::MessageListener,
                            public juce::Button::Listener,
                            public juce::ComboBox::Listener
{
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 400;

    EffectEditComponent();
    ~EffectEditComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    /** The current bank's effect, or null without a bank. */
    EffectData* getEffectData() const;
    EffectParameterAccessor* getAccessor() const;

    /** Reloads the effect type and the two knob assign boxes from the model. */
    void updateComponents();
    /** The undoable edits of this page. */
    void setEffectType(int type);
    void setKnobAssign(int knob, int entry);

    /** The time left during which knob-assignment edits join the open undo step. */
    int getJoinCounter() const { return m_join.getCountdown(); }
    EditJoinCountdown& getJoin() { return m_join; }

    /** Refills a knob assign box, without a change message, with the
        parameters a front-panel knob may control now. */
    void addItemsToKnobAssignComboBox(CustomComboBox* box);

    /** A child of the page by its component name. */
    juce::Component* findChild(const juce::String& name) const;
    /** The parameter panel in the viewport. */
    EffectParameterEditComponent* getParameterPanel() const;
    juce::Viewport& getViewport() const { return *m_viewport; }

private:
    static void setButtonImage(juce::ImageButton* button, const juce::String& normalKey,
                               const juce::String& downKey);
    void selectKnobAssign(CustomComboBox& box, int knob);

    EditJoinCountdown m_join{"EditEffectParameter"};
    std::unique_ptr<EffectEditLookAndFeel> m_lookAndFeel;
    std::unique_ptr<juce::ImageButton> m_receive;
    std::unique_ptr<juce::ImageButton> m_transmit;
    std::unique_ptr<CustomComboBox> m_effectType;
    std::unique_ptr<CustomComboBox> m_knobAssign1;
    std::unique_ptr<CustomComboBox> m_knobAssign2;
    std::unique_ptr<juce::Viewport> m_viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectEditComponent)
};
