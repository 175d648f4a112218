/*
 * Lets a class hear relayed mouse events without being a juce::MouseListener; every callback is
 * pure virtual, so an implementer must define them all, if only with empty bodies.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Receives the mouse events that a ComponentMouseMediator relays from its
    component. */
class ComponentMouseListener
{
public:
    virtual ~ComponentMouseListener() = default;

    virtual void mouseMove(const juce::MouseEvent& event) = 0;
    virtual void mouseEnter(const juce::MouseEvent& event) = 0;
    virtual void mouseExit(const juce::MouseEvent& event) = 0;
    virtual void mouseDown(const juce::MouseEvent& event) = 0;
    virtual void mouseDrag(const juce::MouseEvent& event) = 0;
    virtual void mouseUp(const juce::MouseEvent& event) = 0;
    virtual void mouseDoubleClick(const juce::MouseEvent& event) = 0;
    /* The increments are the deltaX and deltaY of JUCE's wheel details. */
    virtual void mouseWheelMove(const juce::MouseEvent& event, float incrementX, float incrementY) = 0;
};
