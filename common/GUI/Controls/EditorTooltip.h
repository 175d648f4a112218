#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The editor's one tooltip window: once the pointer has rested on a control
    that has a tip (a button bound to a command carries the command's
    description), the tip shows beside the pointer in a small dark panel, at
    the desktop's scale like every other window of the editor.

    It is JUCE's tooltip window with the editor's look. That window polls the
    pointer on a timer, and so does the desktop while the window listens to
    every mouse event; so that an idle editor wakes nothing, the window
    exists only while the pointer is over a control with a tip. The windows
    that are watched tell of every pointer move in them, which is how the
    pointer's arrival on such a control is known.

    The main window and the windows beside it share one (through
    juce::SharedResourcePointer), and each watches itself while it lives.
    Message thread only. */
class EditorTooltip : private juce::MouseListener, private juce::AsyncUpdater
{
public:
    /** How long the pointer rests on a control before its tip shows. */
    static constexpr int kDelayMs = 700;
    /** The widest a line of a tip gets before it wraps. */
    static constexpr float kMaximumLineWidth = 400.0f;
    /** The space between the text and the panel's left and right edges. */
    static constexpr int kHorizontalMargin = 6;
    /** The space between the text and the panel's top and bottom edges. */
    static constexpr int kVerticalMargin = 3;

    EditorTooltip();
    ~EditorTooltip() override;

    /** Shows the tips of the window's controls, until the window forgets it. */
    void watch(juce::Component& window);
    /** Stops looking at the window's pointer moves. */
    void forget(juce::Component& window);

    /** The tooltip window while the pointer is over a control with a tip,
        otherwise nullptr. */
    juce::TooltipWindow* getTooltipWindow() const { return m_window.get(); }

    /** The font of the tips, from the font table. */
    static juce::Font getFont();
    /** Where a tip of the text in the font shows for the pointer at the
        point: its lines plus the margins, beside the pointer towards the
        area's centre, kept within the area. */
    static juce::Rectangle<int> getTipBounds(const juce::String& text, const juce::Font& font,
                                             juce::Point<int> pointer, juce::Rectangle<int> area);
    /** Paints a tip of the given size: the charcoal face with a faint
        vertical shade, a 1-pixel highlight line along its top and a shadow
        outline, and the text in light grey within the margins. */
    static void drawTip(juce::Graphics& g, const juce::String& text, const juce::Font& font, int width,
                        int height);

private:
    /** True when the component shows a tip: it is a tooltip client with a
        text to show. */
    static bool hasTip(juce::Component& component);
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void handleAsyncUpdate() override;

    /** Keeps the window while the pointer is on a control with a tip; when
        it has left, the window goes once the events of the move are done
        (the move may have entered the next control with a tip). */
    void pointerOver(juce::Component* component);

    std::unique_ptr<juce::TooltipWindow> m_window;
    juce::Component::SafePointer<juce::Component> m_tipped;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EditorTooltip)
};
