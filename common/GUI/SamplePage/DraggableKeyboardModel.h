#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What a draggable keyboard asks its owner about drags: whether a press may
    become a drag, the image and description of a dragged key, and what a key
    or an item dropped on a key means. */
class DraggableKeyboardModel
{
public:
    virtual ~DraggableKeyboardModel() = default;

    virtual bool canStartDragging(int note, const juce::MouseEvent& event) = 0;
    virtual juce::Image createDragImageForKey(int note) = 0;
    virtual juce::String getDescriptionForKey(int note) = 0;
    virtual void keyDroppedToKey(int fromNote, int toNote) = 0;
    virtual void itemDroppedToKey(const juce::String& description, juce::Component* source, int note) = 0;
};
