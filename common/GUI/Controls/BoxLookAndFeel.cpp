/*
 * Paints message boxes, buttons, combo boxes and window frames in the editorpalette colours,
 * replacing parts of CustomLookAndFeel. The constructor fills the colour table that JUCE
 * components look up, while the drawing methods take some colours from that table and others
 * straight from the palette. A colour set on a single component therefore changes only what is
 * read through findColour. Alert boxes, buttons and window backgrounds share drawFace for their
 * shaded surface.
 */
#include "common/GUI/Controls/BoxLookAndFeel.h"

#include "common/Core/Utilities.h"
#include "common/GUI/Controls/EditorPalette.h"

using namespace editorpalette;

namespace
{
/** The shaded charcoal face with its highlight line and shadow outline. */
void drawFace(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom,
              juce::Colour outline)
{
    // Both gradient points have x = 0, so the shading runs straight down from the top edge to the
    // bottom edge.
    g.setGradientFill(juce::ColourGradient(top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillRect(area);
    g.setColour(kHighlight);
    // The line sits one pixel inside the area so that the outline drawn afterwards does not cover
    // it: for an area of 100 by 20 at the origin it spans x 1 to 99 and y 1 to 2.
    g.fillRect(area.getX() + 1.0f, area.getY() + 1.0f, area.getWidth() - 2.0f, 1.0f);
    g.setColour(outline);
    g.drawRect(area, 1.0f);
}
} // namespace

BoxLookAndFeel::BoxLookAndFeel()
{
    // An empty name leaves the sans serif typeface as it was.
    if (const auto typeface = getLanguageSansSerifTypefaceName(); typeface.isNotEmpty())
        setDefaultSansSerifTypefaceName(typeface);

    // The base constructor has already run, so these entries win where both set the same id, as
    // with TextButton::buttonColourId.
    const std::pair<int, juce::Colour> boxColours[] = {
        {juce::AlertWindow::backgroundColourId, kCharcoal},
        {juce::AlertWindow::textColourId, kText},
        {juce::AlertWindow::outlineColourId, kShadow},
        {juce::ResizableWindow::backgroundColourId, kCharcoal},
        {juce::DocumentWindow::textColourId, kText},
        {juce::TextButton::buttonColourId, kCharcoal},
        {juce::TextButton::buttonOnColourId, kAmber},
        {juce::TextButton::textColourOffId, kText},
        {juce::TextButton::textColourOnId, kTextOnAmber},
        {juce::ToggleButton::textColourId, kText},
        {juce::ToggleButton::tickColourId, kAmber},
        {juce::Label::textColourId, kText},
        {juce::TextEditor::backgroundColourId, kField},
        {juce::TextEditor::textColourId, kText},
        {juce::TextEditor::highlightColourId, kAmber.withAlpha(0.6f)},
        {juce::TextEditor::highlightedTextColourId, kTextOnAmber},
        {juce::TextEditor::outlineColourId, kShadow},
        {juce::TextEditor::focusedOutlineColourId, kAmber},
        {juce::TextEditor::shadowColourId, juce::Colours::transparentBlack},
        {juce::CaretComponent::caretColourId, kAmber},
        {juce::ComboBox::backgroundColourId, kField},
        {juce::ComboBox::textColourId, kText},
        {juce::ComboBox::outlineColourId, kShadow},
        {juce::ComboBox::arrowColourId, kText},
        {juce::ListBox::backgroundColourId, kField},
        {juce::ListBox::outlineColourId, kShadow},
        {juce::ListBox::textColourId, kText},
        {juce::ScrollBar::thumbColourId, kDimText},
        {juce::ScrollBar::trackColourId, kCharcoalDark},
        {juce::DirectoryContentsDisplayComponent::highlightColourId, kAmber},
        {juce::DirectoryContentsDisplayComponent::textColourId, kText},
        {juce::DirectoryContentsDisplayComponent::highlightedTextColourId, kTextOnAmber},
        {juce::FileBrowserComponent::currentPathBoxBackgroundColourId, kField},
        {juce::FileBrowserComponent::currentPathBoxTextColourId, kText},
        {juce::FileBrowserComponent::currentPathBoxArrowColourId, kText},
        {juce::FileBrowserComponent::filenameBoxBackgroundColourId, kField},
        {juce::FileBrowserComponent::filenameBoxTextColourId, kText},
        {juce::FileChooserDialogBox::titleTextColourId, kText},
    };
    for (const auto& [id, colour] : boxColours)
        setColour(id, colour);
}

BoxLookAndFeel::~BoxLookAndFeel() = default;

bool BoxLookAndFeel::isDefaultButton(const juce::Button& button)
{
    // The key press carries no modifiers, so a button that has only Ctrl+Return as its shortcut
    // does not count as the default.
    return button.isRegisteredForShortcut(juce::KeyPress(juce::KeyPress::returnKey));
}

void BoxLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert,
                                  const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    drawFace(g, alert.getLocalBounds().toFloat(), kCharcoal, kCharcoalDark, kShadow);
    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    textLayout.draw(g, textArea.toFloat());
}

void BoxLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool isMouseOverButton, bool isButtonDown)
{
    // Half a pixel comes off each side: a button of 100 by 24 gives an area of 99 by 23 starting
    // at 0.5, 0.5. The colour passed in by the caller is not used.
    const auto area = button.getLocalBounds().toFloat().reduced(0.5f);
    const bool enabled = button.isEnabled();
    // A disabled button keeps the charcoal face even when it is reported as down.
    if (isButtonDown && enabled)
        drawFace(g, area, kAmber, kAmberDark, kShadow);
    else
    {
        const auto top = isMouseOverButton && enabled ? kCharcoal.brighter(0.25f) : kCharcoal.brighter(0.1f);
        drawFace(g, area, top, kCharcoalDark, kShadow);
    }
    // The amber frame is left out while the button is down, because the whole face is amber then.
    if (enabled && isDefaultButton(button) && !isButtonDown)
    {
        g.setColour(kAmber);
        // Must come after drawFace: the frame's top edge falls exactly on the highlight line and
        // replaces it.
        g.drawRect(area.reduced(1.0f), 1.0f);
    }
}

void BoxLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool isButtonDown)
{
    auto font = getFontByKey("DefaultTextButton");
    // Caps the text at 70% of the button's height, so a button 20 pixels high gets a font no
    // taller than 14.
    font.setHeight(juce::jmin(font.getHeight(), static_cast<float>(button.getHeight()) * 0.7f));
    g.setFont(font);
    const bool enabled = button.isEnabled();
    // Tests the same condition as the amber face in drawButtonBackground; the two must change
    // together, or the words would lose their contrast with the face.
    g.setColour((isButtonDown && enabled ? kTextOnAmber : kText).withMultipliedAlpha(enabled ? 1.0f : 0.4f));
    g.drawFittedText(button.getButtonText(), button.getLocalBounds().reduced(4, 2),
                     juce::Justification::centred, 1, 0.7f);
}

void BoxLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                  int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll(box.findColour(juce::ComboBox::backgroundColourId));
    // Passing true also counts focus held by a child, such as the text field of an editable box.
    g.setColour(box.hasKeyboardFocus(true) ? kAmber : box.findColour(juce::ComboBox::outlineColourId));
    g.drawRect(0, 0, width, height, 1);

    const auto button = juce::Rectangle<int>(buttonX, buttonY, buttonW, buttonH).toFloat();
    // Takes 30% off the left and right and 35% off the top and bottom: a button area of 20 by 20
    // leaves an arrow 8 wide and 6 high.
    const auto arrowArea = button.reduced(button.getWidth() * 0.3f, button.getHeight() * 0.35f);
    juce::Path arrow;
    // Two corners on the upper edge and one at the middle of the lower edge make the arrow point
    // down.
    arrow.addTriangle(arrowArea.getX(), arrowArea.getY(), arrowArea.getRight(), arrowArea.getY(),
                      arrowArea.getCentreX(), arrowArea.getBottom());
    g.setColour(
        box.findColour(juce::ComboBox::arrowColourId).withMultipliedAlpha(box.isEnabled() ? 1.0f : 0.4f));
    g.fillPath(arrow);
}

void BoxLookAndFeel::fillResizableWindowBackground(juce::Graphics& g, int w, int h,
                                                   const juce::BorderSize<int>&, juce::ResizableWindow&)
{
    // Covers the full window, the border strip included, since the border sizes are ignored.
    drawFace(g, juce::Rectangle<int>(0, 0, w, h).toFloat(), kCharcoal, kCharcoalDark, kShadow);
}

void BoxLookAndFeel::drawResizableWindowBorder(juce::Graphics& g, int w, int h, const juce::BorderSize<int>&,
                                               juce::ResizableWindow&)
{
    g.setColour(kShadow);
    // The frame stays one pixel wide whatever border size the window reports.
    g.drawRect(0, 0, w, h, 1);
}
