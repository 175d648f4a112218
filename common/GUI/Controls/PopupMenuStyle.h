#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's pop-up menus: charcoal with a faint vertical shade, light grey
    items, the highlighted item in amber. Every look and feel that shows a menu
    takes it, so a menu looks the same wherever it opens. */
class PopupMenuStyle
{
public:
    /** Sets the menu colours on the look and feel. */
    static void applyTo(juce::LookAndFeel& lookAndFeel);

    /** The menu's background: the shaded face, a highlight line at the top and a
        shadow outline. */
    static void drawBackground(juce::Graphics& g, int width, int height);

private:
    PopupMenuStyle() = delete;
};
