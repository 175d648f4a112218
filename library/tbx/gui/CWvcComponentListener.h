#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CWvcComponent;

/** Hears a library control: every mouse event first (returning true consumes it), then presses,
    releases and clicks. */
class CWvcComponentListener
{
public:
    enum class MouseKind
    {
        move,
        enter,
        exit,
        down,
        drag,
        up
    };

    virtual ~CWvcComponentListener() = default;
    virtual bool OnWvcMouseEvent(CWvcComponent*, MouseKind, const juce::MouseEvent&) { return false; }
    virtual void OnWvcPressed(CWvcComponent*) {}
    virtual void OnWvcReleased(CWvcComponent*) {}
    virtual void OnWvcClicked(CWvcComponent*) {}
};
