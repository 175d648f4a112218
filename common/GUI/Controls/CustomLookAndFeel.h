#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Base colour of a glass shape: the colour more saturated while the component
    has the keyboard focus, then contrasted while it is down or under the mouse. */
juce::Colour createBaseColour(juce::Colour colour, bool hasKeyboardFocus, bool isMouseOver,
                              bool isButtonDown);

/** The application's drawing style: glass buttons, tick boxes and combo boxes
    with fixed colours and corners, the menu bar, the dark pop-up menus and the
    fonts of the font table.
    Everything it does not override keeps the framework's glass style. */
class CustomLookAndFeel : public juce::LookAndFeel_V2
{
public:
    static constexpr juce::uint32 kControlColour = 0xFFC0C0C0;
    static constexpr juce::uint32 kMenuBarColour = 0xFFEEEEEE;
    static constexpr juce::uint32 kComboArrowColour = 0xFF727272;
    static constexpr float kCornerSize = 5.0f;

    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool isMouseOverButton, bool isButtonDown) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isMouseOverButton,
                        bool isButtonDown) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                     bool ticked, bool isEnabled, bool isMouseOverButton, bool isButtonDown) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    /** Dark words on the light bar; a title is amber while its menu is open or
        the pointer is over it. */
    void drawMenuBarItem(juce::Graphics& g, int width, int height, int itemIndex,
                         const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                         bool isMouseOverBar, juce::MenuBarComponent& menuBar) override;
    void drawMenuBarBackground(juce::Graphics& g, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent& menuBar) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Label* createSliderTextBox(juce::Slider& slider) override;
    int getDefaultMenuBarHeight() override;
    void drawImageButton(juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                         int imageH, const juce::Colour& overlayColour, float imageOpacity,
                         juce::ImageButton& button) override;

    /** Outline thickness of a button: 1.2 while enabled and down or under the
        mouse, 0.7 otherwise when enabled, 0.4 when disabled. */
    static float getButtonOutlineThickness(bool isEnabled, bool isMouseOver, bool isButtonDown);
    /** Vertical text indent of a text button: 0.3 of its height, rounded, at most 4. */
    static int getButtonTextVerticalIndent(int buttonHeight);
    /** Left or right text indent of a text button with the given reference
        font height and corner size. */
    static int getButtonTextSideIndent(int fontHeight, int cornerSize, bool connectedOnThisEdge);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomLookAndFeel)
};
