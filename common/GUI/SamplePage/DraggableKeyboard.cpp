/*
 * Turns a pressed piano key into a drag source and drops on keys into calls on the model.
 * mouseDownOnKey stores the key in m_sourceKey; startKeyDrag then asks the model for permission,
 * an image and a description and starts the drag through the enclosing container. A drop here
 * clears m_sourceKey, and a polling timer does so when a drag ends elsewhere. While a drag is
 * active, the drawing methods outline that key. Drags from other components sound the key beneath
 * them through the keyboard state.
 */
#include "common/GUI/SamplePage/DraggableKeyboard.h"

#include "common/GUI/SamplePage/DraggableKeyboardModel.h"

DraggableKeyboard::DraggableKeyboard(juce::MidiKeyboardState& keyboardState, Orientation keyboardOrientation,
                                     DraggableKeyboardModel& model)
    : juce::MidiKeyboardComponent(keyboardState, keyboardOrientation), m_state(keyboardState), m_model(model)
{
    setWantsKeyboardFocus(true);
}

DraggableKeyboard::~DraggableKeyboard()
{
    m_timers.stopTimer(kDragEndTimer);
    m_timers.stopTimer(kDragRepaintTimer);
}

void DraggableKeyboard::parentHierarchyChanged()
{
    // Looked up again whenever the parents change; while there is no drag container this is null
    // and startKeyDrag does nothing.
    m_container = juce::DragAndDropContainer::findParentDragContainerFor(this);
}

void DraggableKeyboard::focusLost(FocusChangeType cause)
{
    juce::MidiKeyboardComponent::focusLost(cause);
    // Pressed keys are drawn differently without the focus, so they need a fresh paint.
    repaint();
}

bool DraggableKeyboard::isDragging() const
{
    return m_container != nullptr && m_container->isDragAndDropActive();
}

bool DraggableKeyboard::isKeyInRange(int note) const
{
    return note >= getRangeStart() && note <= getRangeEnd();
}

int DraggableKeyboard::noteAt(juce::Point<float> position)
{
    return getNoteAndVelocityAtPosition(position).note;
}

int DraggableKeyboard::noteAtDragPosition(juce::Point<float> position) const
{
    if (!getLocalBounds().toFloat().contains(position))
        return -1;
    // Black keys lie over the white ones, so they are looked at first.
    for (const bool black : {true, false})
        for (int note = getRangeStart(); note <= getRangeEnd(); ++note)
            if (juce::MidiMessage::isMidiNoteBlack(note) == black &&
                getRectangleForKey(note).contains(position))
                return note;
    return -1;
}

void DraggableKeyboard::drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                      bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    // Starts transparent, so a key that is neither pressed nor hovered keeps the background
    // already painted beneath it.
    auto c = juce::Colours::transparentWhite;
    if (isDown)
    {
        c = findColour(keyDownOverlayColourId);
        if (!hasKeyboardFocus(false))
            c = c.withAlpha(0.5f);
    }
    if (isOver)
        c = c.overlaidWith(findColour(mouseOverKeyOverlayColourId));
    g.setColour(c);
    g.fillRect(area);

    const auto text = getWhiteNoteText(note);
    if (text.isNotEmpty())
    {
        g.setColour(textColour);
        g.setFont(juce::Font(juce::jmin(12.0f, getKeyWidth() * 0.9f)).withHorizontalScale(0.8f));
        g.drawText(text, area.withTrimmedLeft(1.0f).withTrimmedBottom(2.0f),
                   juce::Justification::centredBottom, false);
    }
    if (!lineColour.isTransparent())
    {
        g.setColour(lineColour);
        g.fillRect(area.withWidth(1.0f));
        // Each key draws only its left edge; the last one also draws the line just past its right
        // edge to close the keyboard.
        if (note == getRangeEnd())
            g.fillRect(area.expanded(1.0f, 0.0f).removeFromRight(1.0f));
    }
    if (note == m_sourceKey && isDragging())
    {
        g.setColour(juce::Colours::black.withAlpha(0.75f));
        g.drawRect(area, 2.0f);
    }
}

void DraggableKeyboard::drawBlackNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                      bool isOver, juce::Colour noteFillColour)
{
    auto c = noteFillColour;
    if (isDown)
    {
        c = c.overlaidWith(findColour(keyDownOverlayColourId));
        // Without the focus the pressed key drops its own fill colour and becomes white tinted
        // with the hover colour.
        if (!hasKeyboardFocus(false))
            c = juce::Colours::white.overlaidWith(findColour(mouseOverKeyOverlayColourId));
    }
    if (isOver)
        c = c.overlaidWith(findColour(mouseOverKeyOverlayColourId));
    g.setColour(c);
    g.fillRect(area);

    if (isDown)
    {
        g.setColour(noteFillColour);
        g.drawRect(area);
    }
    else
    {
        g.setColour(c.brighter(0.4f));
        // The highlight is inset by an eighth of the shorter side, at least one pixel: a 12 by 72
        // key gets 1.5 at each side and a highlight 63 high.
        const float inset = juce::jmax(1.0f, juce::jmin(area.getWidth(), area.getHeight()) / 8.0f);
        g.fillRect(area.reduced(inset, 0.0f).removeFromTop(area.getHeight() * 7.0f / 8.0f));
    }
    if (note == m_sourceKey && isDragging())
    {
        g.setColour(juce::Colours::white.withAlpha(0.75f));
        g.drawRect(area.reduced(1.0f), 2.0f);
    }
}

bool DraggableKeyboard::mouseDownOnKey(int note, const juce::MouseEvent&)
{
    // A timer left from an earlier drag could otherwise clear the key stored next.
    m_timers.stopTimer(kDragEndTimer);
    m_sourceKey = note;
    // True lets the base class play the note as usual.
    return true;
}

bool DraggableKeyboard::mouseDraggedToKey(int, const juce::MouseEvent& event)
{
    startKeyDrag(event);
    return true;
}

void DraggableKeyboard::mouseDrag(const juce::MouseEvent& event)
{
    juce::MidiKeyboardComponent::mouseDrag(event);
    // The framework reports drags over keys only: a quick move off the keys
    // must start the drag as well.
    if (noteAt(event.position) < 0)
        startKeyDrag(event);
}

void DraggableKeyboard::startKeyDrag(const juce::MouseEvent& event)
{
    if (m_container == nullptr)
        return;
    if (!m_container->isDragAndDropActive())
    {
        // The range check comes first, so the model is not asked about -1 or a key outside the
        // shown range.
        if (!isKeyInRange(m_sourceKey) || !m_model.canStartDragging(m_sourceKey, event))
            return;
        const auto image = m_model.createDragImageForKey(m_sourceKey);
        const auto description = m_model.getDescriptionForKey(m_sourceKey);
        m_container->startDragging(description, this, juce::ScaledImage(image), false);
        // A drop on another component does not call this keyboard, so the end of the drag is found
        // by polling every 200 ms.
        m_timers.startTimer(kDragEndTimer, kDragEndIntervalMs);
        repaint();
    }
    else
    {
        // Each further movement restarts the countdown, so a burst of drag events leads to one
        // repaint 50 ms after the last of them.
        m_timers.startTimer(kDragRepaintTimer, kDragRepaintIntervalMs);
    }
}

void DraggableKeyboard::handleDragTimer(int timerId)
{
    if (timerId == kDragEndTimer)
    {
        if (m_sourceKey < 0 || isDragging())
            return;
        // The drag has ended with the source key still set: forget it and repaint to remove its
        // outline.
        m_timers.stopTimer(kDragEndTimer);
        m_sourceKey = -1;
        repaint();
    }
    else if (timerId == kDragRepaintTimer)
    {
        m_timers.stopTimer(kDragRepaintTimer);
        repaint();
    }
}

bool DraggableKeyboard::isInterestedInDragSource(const SourceDetails&)
{
    return true;
}

void DraggableKeyboard::itemDragMove(const SourceDetails& details)
{
    // Keys dragged from this keyboard do not sound the keys they pass over.
    if (details.sourceComponent.get() == this)
        return;
    const int note = noteAtDragPosition(details.localPosition.toFloat());
    if (!isKeyInRange(note))
        return;
    const int channel = getMidiChannel();
    // Movement within a key already sounding does not retrigger it; on entering another key, the
    // channel's notes are stopped before the new one starts.
    if (!m_state.isNoteOn(channel, note))
    {
        m_state.allNotesOff(channel);
        m_state.noteOn(channel, note, 1.0f);
    }
}

void DraggableKeyboard::itemDropped(const SourceDetails& details)
{
    const int note = noteAtDragPosition(details.localPosition.toFloat());
    auto* source = details.sourceComponent.get();
    if (source != nullptr)
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
    // A drop over no key, and a key dropped on itself, change nothing.
    if (isKeyInRange(note))
    {
        if (source == this)
        {
            // m_sourceKey is read here and cleared only after the model call; dropping key 60 on
            // 64 reports (60, 64).
            if (isKeyInRange(m_sourceKey) && m_sourceKey != note)
                m_model.keyDroppedToKey(m_sourceKey, note);
        }
        else
        {
            m_model.itemDroppedToKey(details.description.toString(), source, note);
        }
    }
    m_sourceKey = -1;
    repaint();
}
