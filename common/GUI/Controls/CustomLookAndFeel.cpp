/*
 * Draws the editor's buttons, tick boxes, combo boxes and menu bar. The first three are glass
 * lozenges whose colour comes from createBaseColour, which expresses focus, hover and press;
 * disabled controls are then faded through their alpha. Popup menu backgrounds are left to
 * PopupMenuStyle and image buttons to DoubleDensityImage. BoxLookAndFeel derives from this class
 * and replaces some of the drawing.
 */
#include "common/GUI/Controls/CustomLookAndFeel.h"

#include "common/Core/DoubleDensityImage.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Controls/EditorPalette.h"
#include "common/GUI/Controls/PopupMenuStyle.h"

juce::Colour createBaseColour(juce::Colour colour, bool hasKeyboardFocus, bool isMouseOver, bool isButtonDown)
{
    // Focus changes only the saturation, so it can combine with the hover or press contrast chosen
    // below.
    const auto base = colour.withMultipliedSaturation(hasKeyboardFocus ? 1.3f : 0.9f);
    // Press is tested before hover, because a pressed button usually has the mouse over it too.
    if (isButtonDown)
        return base.contrasting(0.2f);
    if (isMouseOver)
        return base.contrasting(0.1f);
    return base;
}

CustomLookAndFeel::CustomLookAndFeel()
{
    // Besides text buttons, drawComboBox looks this id up for its focus frame.
    setColour(juce::TextButton::buttonColourId, juce::Colour(kControlColour));
    PopupMenuStyle::applyTo(*this);
}

CustomLookAndFeel::~CustomLookAndFeel() = default;

float CustomLookAndFeel::getButtonOutlineThickness(bool isEnabled, bool isMouseOver, bool isButtonDown)
{
    // Tested first, so hover or press never thickens the outline of a disabled button.
    if (!isEnabled)
        return 0.4f;
    return (isButtonDown || isMouseOver) ? 1.2f : 0.7f;
}

int CustomLookAndFeel::getButtonTextVerticalIndent(int buttonHeight)
{
    // A height of 10 gives 3; from a height of 12 upwards the result stays at 4.
    return juce::jmin(4, juce::roundToInt(static_cast<float>(buttonHeight) * 0.3f));
}

int CustomLookAndFeel::getButtonTextSideIndent(int fontHeight, int cornerSize, bool connectedOnThisEdge)
{
    // With a corner size of 12, a free edge gives 2 + 6 = 8 and a connected one 2 + 3 = 5, each
    // limited to the font height.
    return juce::jmin(fontHeight, 2 + cornerSize / (connectedOnThisEdge ? 4 : 2));
}

void CustomLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour, bool isMouseOverButton,
                                             bool isButtonDown)
{
    const bool enabled = button.isEnabled();
    const float thickness = getButtonOutlineThickness(enabled, isMouseOverButton, isButtonDown);
    // The outline is centred on the lozenge's edge, so a free side moves in by half its thickness
    // to keep the stroke inside the button. A connected side goes almost to the border, which
    // makes neighbouring buttons look joined.
    const float half = thickness * 0.5f;
    const float left = button.isConnectedOnLeft() ? 0.1f : half;
    const float right = button.isConnectedOnRight() ? 0.1f : half;
    const float top = button.isConnectedOnTop() ? 0.1f : half;
    const float bottom = button.isConnectedOnBottom() ? 0.1f : half;

    const auto base =
        createBaseColour(backgroundColour, button.hasKeyboardFocus(true), isMouseOverButton, isButtonDown)
            .withMultipliedAlpha(enabled ? 1.0f : 0.5f);

    // At the normal thickness of 0.7, a button 100 wide with both sides free gets a lozenge 99.3
    // wide. The connection flags flatten the matching sides.
    drawGlassLozenge(g, left, top, static_cast<float>(button.getWidth()) - left - right,
                     static_cast<float>(button.getHeight()) - top - bottom, base, thickness, kCornerSize,
                     button.isConnectedOnLeft(), button.isConnectedOnRight(), button.isConnectedOnTop(),
                     button.isConnectedOnBottom());
}

void CustomLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    auto font = getFontByKey("DefaultTextButton");
    font.setHeight(juce::jmin(font.getHeight(), static_cast<float>(button.getHeight()) * 0.7f));
    g.setFont(font);
    // The off colour is used for toggled buttons as well, and hover and press leave the words
    // unchanged.
    g.setColour(button.findColour(juce::TextButton::textColourOffId)
                    .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));

    const int yIndent = getButtonTextVerticalIndent(button.getHeight());
    const int cornerSize = juce::jmin(button.getWidth(), button.getHeight()) / 2;
    // Example for a free button of 100 by 24 with a font height of 15: fontHeight is 9 and
    // cornerSize 12, so both indents are 8 and the text gets a width of 84 and a height of 16.
    const int fontHeight = juce::roundToInt(font.getHeight() * 0.6f);
    const int leftIndent = getButtonTextSideIndent(fontHeight, cornerSize, button.isConnectedOnLeft());
    const int rightIndent = getButtonTextSideIndent(fontHeight, cornerSize, button.isConnectedOnRight());
    const int textWidth = button.getWidth() - leftIndent - rightIndent;
    // On a very narrow button the indents can use up the whole width, and no text is drawn.
    if (textWidth > 0)
        g.drawFittedText(button.getButtonText(), leftIndent, yIndent, textWidth,
                         button.getHeight() - yIndent * 2, juce::Justification::centred, 2, 0.7f);
}

void CustomLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                    float h, bool ticked, bool isEnabled, bool isMouseOverButton,
                                    bool isButtonDown)
{
    // The cast cuts off the fraction: a width of 25 gives 17, not 17.5.
    const int size = static_cast<int>(0.7f * w);
    const bool lit = isMouseOverButton || isButtonDown;
    const float thickness = lit ? 1.2f : 0.7f;
    // Half the outline thickness in either state, which keeps the stroke within the box.
    const float edge = lit ? 0.6f : 0.35f;
    const auto base = createBaseColour(juce::Colour(kControlColour), component.hasKeyboardFocus(true),
                                       isMouseOverButton, isButtonDown)
                          .withMultipliedAlpha(isEnabled ? 1.0f : 0.5f);

    // For w = 25 and an unlit box, the integer division gives (25 - 17) / 2 = 4, so the box starts
    // at x + 4.35 and is 17 - 0.7 = 16.3 wide.
    const float boxX = x + static_cast<float>((static_cast<int>(w) - size) / 2) + edge;
    const float boxY = y + static_cast<float>((static_cast<int>(h) - size) / 2) + edge;
    const float boxSize = static_cast<float>(size) - 2.0f * edge;
    drawGlassLozenge(g, boxX, boxY, boxSize, boxSize, base, thickness, kCornerSize, false, false, false,
                     false);

    if (ticked)
    {
        juce::Path tick;
        // The points lie on a 9-unit grid that is scaled to the full w and h, not to the smaller
        // box, so the tip of the tick rises above the box.
        tick.startNewSubPath(1.5f, 3.0f);
        tick.lineTo(3.0f, 6.0f);
        tick.lineTo(6.0f, 0.0f);
        g.setColour(juce::Colours::black.withMultipliedAlpha(isEnabled ? 1.0f : 0.5f));
        // Scaling comes before the shift, so the 2-pixel offset keeps its size: with w = h = 18
        // the first point, 1.5 and 3, lands at x + 5 and y + 6.
        const auto transform = juce::AffineTransform::scale(w / 9.0f, h / 9.0f).translated(x + 2.0f, y);
        g.strokePath(tick, juce::PathStrokeType(2.5f), transform);
    }
}

juce::Font CustomLookAndFeel::getPopupMenuFont()
{
    return getFontByKey("DefaultPopupMenu");
}

void CustomLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    PopupMenuStyle::drawBackground(g, width, height);
}

void CustomLookAndFeel::drawMenuBarItem(juce::Graphics& g, int width, int height, int itemIndex,
                                        const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                        bool, juce::MenuBarComponent& menuBar)
{
    const bool lit = isMenuOpen || isMouseOverItem;
    auto textColour = editorpalette::kMenuBarText;
    // The disabled case comes first, so a disabled menu bar shows no amber highlight under the
    // mouse.
    if (!menuBar.isEnabled())
        textColour = textColour.withMultipliedAlpha(0.5f);
    else if (lit)
    {
        g.fillAll(editorpalette::kAmber);
        // The text colour has to change along with the amber fill to stay readable on it.
        textColour = editorpalette::kTextOnAmber;
    }
    g.setColour(textColour);
    g.setFont(getMenuBarFont(menuBar, itemIndex, itemText));
    g.drawFittedText(itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

void CustomLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.fillAll(juce::Colour(kMenuBarColour));
}

void CustomLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                     int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll(box.findColour(juce::ComboBox::backgroundColourId));

    const bool enabled = box.isEnabled();
    // Only focus on the box itself gives the 2-pixel frame; focus in a child still raises the
    // button's saturation below, where true is passed.
    if (enabled && box.hasKeyboardFocus(false))
    {
        g.setColour(box.findColour(juce::TextButton::buttonColourId));
        g.drawRect(0, 0, width, height, 2);
    }
    else
    {
        g.setColour(box.findColour(juce::ComboBox::outlineColourId));
        g.drawRect(0, 0, width, height, 1);
    }

    const float thickness = !enabled ? 0.3f : (isButtonDown ? 1.2f : 0.5f);
    const auto base =
        createBaseColour(juce::Colour(kControlColour), box.hasKeyboardFocus(true), false, isButtonDown)
            .withMultipliedAlpha(enabled ? 1.0f : 0.5f);
    const float bx = static_cast<float>(buttonX);
    const float by = static_cast<float>(buttonY);
    const float bw = static_cast<float>(buttonW);
    const float bh = static_cast<float>(buttonH);
    // All four sides are flagged flat, so the corners come out square in spite of the corner size.
    // The inset of one full thickness keeps the outline inside the button area.
    drawGlassLozenge(g, bx + thickness, by + thickness, bw - 2.0f * thickness, bh - 2.0f * thickness, base,
                     thickness, kCornerSize, true, true, true, true);

    // A disabled box shows its faded button without arrows.
    if (enabled)
    {
        juce::Path arrows;
        // One arrow points up and the other down. For a button of 20 by 20 at the origin, the tips
        // lie at y = 5 and y = 15 and the bases at y = 9 and y = 11, each base running from x = 6
        // to x = 14.
        arrows.addTriangle(bx + bw * 0.5f, by + bh * 0.25f, bx + bw * 0.3f, by + bh * 0.45f, bx + bw * 0.7f,
                           by + bh * 0.45f);
        arrows.addTriangle(bx + bw * 0.5f, by + bh * 0.75f, bx + bw * 0.3f, by + bh * 0.55f, bx + bw * 0.7f,
                           by + bh * 0.55f);
        g.setColour(juce::Colour(kComboArrowColour));
        g.fillPath(arrows);
    }
}

juce::Label* CustomLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // Names the LookAndFeel_V2 version outright, so an override in a class between the two would
    // be skipped.
    return juce::LookAndFeel_V2::createSliderTextBox(slider);
}

int CustomLookAndFeel::getDefaultMenuBarHeight()
{
    return 20;
}

void CustomLookAndFeel::drawImageButton(juce::Graphics& g, juce::Image* image, int imageX, int imageY,
                                        int imageW, int imageH, const juce::Colour& overlayColour,
                                        float imageOpacity, juce::ImageButton& button)
{
    // The image is dereferenced here and must not be null. The enabled state goes along with the
    // opacity, which leaves the disabled look to DoubleDensityImage.
    DoubleDensityImage::drawButtonImage(g, *image, {imageX, imageY, imageW, imageH}, overlayColour,
                                        imageOpacity, button.isEnabled());
}
