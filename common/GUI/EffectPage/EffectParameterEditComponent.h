#pragma once

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Controls/ParameterKnobListener.h"
#include "common/GUI/EffectPage/EffectParameterBaseKnob.h"
#include "common/GUI/EffectPage/EffectParameterLayout.h"
#include "common/GUI/Model/EditJoinCountdown.h"

class EffectData;
class EffectEditLookAndFeel;
class EffectParameterAccessor;

/** The effect page's parameter panel: one knob or pop-up per visible
    parameter of the current effect type, placed by the type's layout table.
    A change of effect type rebuilds the controls; every other data change
    only refreshes their names, ranges, values and visibility. Parameter
    edits are undoable; quick edits join into one undo step. */
class EffectParameterEditComponent : public juce::Component,
                                     public juce::MessageListener,
                                     public ParameterKnobListener
{
public:
    static constexpr int kNumControls = 20;
    static constexpr int kWidth = 520;
    static constexpr int kEmptyHeight = 26;
    static constexpr int kRowHeight = 50;
    static constexpr int kColumnWidth = 173;
    static constexpr int kCellWidth = 163;
    static constexpr int kCellHeight = 40;
    static constexpr int kLeft = 17;
    static constexpr int kTop = 13;

    /** The look and feel is the page's and must outlive the panel. */
    explicit EffectParameterEditComponent(EffectEditLookAndFeel* panelLookAndFeel);
    ~EffectParameterEditComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;
    void knobValueChanged(ParameterKnob* knob) override;

    EffectParameterAccessor* getAccessor() const;
    EffectData* getEffectData() const;

    /** Rebuilds the layout and the controls for the current effect type. */
    void constructControls();
    /** Copies names, ranges, values and activity from the model into the controls. */
    void updateParameters();
    int calcComponentHeightFromLayout() const;
    /** The undoable edit of one parameter. */
    void setParameter(int index, int value);
    /** Gives every control the drag style of the knob-mode preference. */
    void updateKnobMode();

    static std::unique_ptr<EffectParameterLayout> createEffectParameterLayoutByEffectType(int type);

    /** The control of a parameter index, or null. */
    EffectParameterBaseKnob* getControl(int index) const;
    int getEffectTypeShown() const { return m_effectType; }
    int getJoinCounter() const { return m_join.getCountdown(); }
    EditJoinCountdown& getJoin() { return m_join; }

private:
    int m_effectType = 0;
    EditJoinCountdown m_join{"EditEffectParameter"};
    std::unique_ptr<EffectParameterLayout> m_layout;
    std::array<std::unique_ptr<EffectParameterBaseKnob>, kNumControls> m_controls;
    EffectEditLookAndFeel* m_lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectParameterEditComponent)
};
