/*
 * Draws the effect page's combo boxes from two images and leaves pop-up menus to the shared menu
 * style, which is applied once at construction. The sizes handed to the drawing call are ignored,
 * so the images alone decide how large a box looks.
 */
#include "common/GUI/EffectPage/EffectEditLookAndFeel.h"

#include "common/Core/DoubleDensityImage.h"
#include "common/Core/Utilities.h"
#include "common/GUI/Controls/PopupMenuStyle.h"

EffectEditLookAndFeel::EffectEditLookAndFeel()
{
    PopupMenuStyle::applyTo(*this);
}

EffectEditLookAndFeel::~EffectEditLookAndFeel() = default;

void EffectEditLookAndFeel::drawComboBox(juce::Graphics& g, int, int, bool, int, int, int, int,
                                         juce::ComboBox& box)
{
    const auto background = getImage("PopupFxTypeBackground");
    DoubleDensityImage::drawAt(g, background, 0, 0);
    // The focus frame goes round the background image only, not the button beside it.
    if (box.isEnabled() && box.hasKeyboardFocus(false))
    {
        g.setColour(box.findColour(juce::TextButton::buttonColourId));
        g.drawRect(0, 0, background.getWidth(), background.getHeight(), 2);
    }
    // Only the button is dimmed for a disabled box. Full opacity is put back afterwards for
    // whatever is drawn next.
    g.setOpacity(box.isEnabled() ? 1.0f : kDisabledButtonOpacity);
    DoubleDensityImage::drawAt(g, getImage("PopupParameterButton"), background.getWidth(), 0);
    g.setOpacity(1.0f);
}

juce::Font EffectEditLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return getFontByKey("EffectPopupParameterKnobValue");
}

void EffectEditLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // A box of 153 x 20 gives a label 136 wide and 17 high, which leaves the right end to the
    // button.
    label.setBounds(1, 1, box.getWidth() - box.getHeight() + 3, box.getHeight() - 3);
    label.setJustificationType(juce::Justification::centredLeft);
    label.setFont(getComboBoxFont(box));
}

void EffectEditLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    PopupMenuStyle::drawBackground(g, width, height);
}
