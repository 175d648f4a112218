#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Runs a piece of content modally in a titled window that has no close box. */
class ModalWindowWithNoCloseButton
{
public:
    /** The content is not owned and is detached again afterwards; returns
        the modal loop's result. */
    static int showModalDialog(const juce::String& title, juce::Component* content,
                               juce::Component* centreAround);

private:
    ModalWindowWithNoCloseButton() = delete;
};
