#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

class DraggableKeyboardModel;

/** A piano keyboard whose keys can be dragged onto each other and which
    accepts drops of other items on its keys. A press selects the key as the
    drag's source; a drag ends in the model's keyDroppedToKey when it lands on
    the keyboard, in itemDroppedToKey when something else lands on a key. */
class DraggableKeyboard : public juce::MidiKeyboardComponent, public juce::DragAndDropTarget
{
public:
    /** Watches the end of a drag that left the keyboard. */
    static constexpr int kDragEndTimer = 0;
    /** One repaint while dragging. */
    static constexpr int kDragRepaintTimer = 1;
    static constexpr int kDragEndIntervalMs = 200;
    static constexpr int kDragRepaintIntervalMs = 50;

    DraggableKeyboard(juce::MidiKeyboardState& keyboardState, Orientation keyboardOrientation,
                      DraggableKeyboardModel& model);
    ~DraggableKeyboard() override;

    void parentHierarchyChanged() override;
    void focusLost(FocusChangeType cause) override;
    void drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour noteFillColour) override;
    bool mouseDownOnKey(int note, const juce::MouseEvent& event) override;
    bool mouseDraggedToKey(int note, const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    /** The timers' work: kDragEndTimer or kDragRepaintTimer. */
    void handleDragTimer(int timerId);

    /** The note pressed last, where a key drag starts; -1 when none. */
    int getSourceKey() const { return m_sourceKey; }
    /** The note under a point of the keyboard; -1 over no key. */
    int noteAt(juce::Point<float> position);
    /** The key under a point of a drag, found from the keys' places alone:
        the dragged image may lie over the keyboard in a window of its own. */
    int noteAtDragPosition(juce::Point<float> position) const;
    bool isDragging() const;

private:
    class DragTimers : public juce::MultiTimer
    {
    public:
        explicit DragTimers(DraggableKeyboard& owner) : m_owner(owner) {}
        void timerCallback(int timerId) override { m_owner.handleDragTimer(timerId); }

    private:
        DraggableKeyboard& m_owner;
    };

    void startKeyDrag(const juce::MouseEvent& event);
    bool isKeyInRange(int note) const;

    juce::MidiKeyboardState& m_state;
    DraggableKeyboardModel& m_model;
    juce::DragAndDropContainer* m_container = nullptr;
    int m_sourceKey = -1;
    DragTimers m_timers{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DraggableKeyboard)
};
