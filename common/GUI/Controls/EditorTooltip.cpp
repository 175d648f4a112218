/*
 * Mouse events from the watched windows end in pointerOver, which either records the control in
 * m_tipped and makes sure a TipWindow exists, or clears m_tipped and queues the window's removal.
 * The tip window asks TipLook for its bounds and its painting, and TipLook hands both to the
 * static getTipBounds and drawTip. These two lay the text out through the same helper, so the
 * painted lines are the ones that were measured. A watched window has to be forgotten before this
 * object is destroyed, because it keeps a plain pointer to its listener.
 */
#include "common/GUI/Controls/EditorTooltip.h"

#include "common/Core/Utilities.h"
#include "common/GUI/Controls/EditorPalette.h"
#include "common/GUI/Controls/PopupMenuStyle.h"

#include <cmath>

namespace
{
juce::TextLayout layoutTip(const juce::String& text, const juce::Font& font)
{
    juce::AttributedString string;
    string.setJustification(juce::Justification::centredLeft);
    string.append(text, font, editorpalette::kText);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths(string, EditorTooltip::kMaximumLineWidth);
    return layout;
}

/** Places and draws the tips in the editor's dark style. */
class TipLook : public juce::LookAndFeel_V2
{
public:
    juce::Rectangle<int> getTooltipBounds(const juce::String& text, juce::Point<int> pointer,
                                          juce::Rectangle<int> area) override
    {
        return EditorTooltip::getTipBounds(text, EditorTooltip::getFont(), pointer, area);
    }

    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override
    {
        EditorTooltip::drawTip(g, text, EditorTooltip::getFont(), width, height);
    }
};

/** JUCE's tooltip window in the editor's look, at the desktop's scale.

    JUCE takes a tooltip window's scale from the component under the pointer
    divided by the desktop's global scale, which leaves a tip at 1x where the
    editor scales its windows by 2; every window of the editor is drawn at
    the global scale, and so is the tip. */
class TipWindow : public juce::TooltipWindow
{
public:
    // With no parent component the tip is a desktop window of its own. The destructor detaches
    // m_look because, as a member, it is destroyed before the base class that still refers to it.
    TipWindow() : juce::TooltipWindow(nullptr, EditorTooltip::kDelayMs) { setLookAndFeel(&m_look); }
    ~TipWindow() override { setLookAndFeel(nullptr); }

    float getDesktopScaleFactor() const override { return juce::Component::getDesktopScaleFactor(); }

private:
    TipLook m_look;
};
} // namespace

EditorTooltip::EditorTooltip() = default;

EditorTooltip::~EditorTooltip()
{
    cancelPendingUpdate();
    m_window.reset();
}

void EditorTooltip::watch(juce::Component& window)
{
    // The flag includes nested children, so the events name the control under the pointer and not
    // just the window.
    window.addMouseListener(this, true);
}

void EditorTooltip::forget(juce::Component& window)
{
    window.removeMouseListener(this);
    // Only a tip whose control lies inside this window is closed; one that belongs to another
    // watched window stays. It closes at once, with no queued update.
    if (window.isParentOf(m_tipped.getComponent()))
    {
        m_tipped = nullptr;
        cancelPendingUpdate();
        m_window.reset();
    }
}

bool EditorTooltip::hasTip(juce::Component& component)
{
    auto* client = dynamic_cast<juce::TooltipClient*>(&component);
    return client != nullptr && client->getTooltip().isNotEmpty();
}

juce::Font EditorTooltip::getFont()
{
    return getFontByKey("Tooltip");
}

juce::Rectangle<int> EditorTooltip::getTipBounds(const juce::String& text, const juce::Font& font,
                                                 juce::Point<int> pointer, juce::Rectangle<int> area)
{
    const auto layout = layoutTip(text, font);
    // Sizes round up so that no part of the text is cut. A layout of 100.4 by 14.2 gives 101 + 12
    // = 113 by 15 + 6 = 21. For a pointer at (1800, 1000) in a 1920 by 1080 area, both past the
    // centre, the tip goes to (1675, 973), up and left of the pointer.
    const int width = static_cast<int>(std::ceil(layout.getWidth())) + 2 * kHorizontalMargin;
    const int height = static_cast<int>(std::ceil(layout.getHeight())) + 2 * kVerticalMargin;
    const int x = pointer.x > area.getCentreX() ? pointer.x - (width + 12) : pointer.x + 24;
    const int y = pointer.y > area.getCentreY() ? pointer.y - (height + 6) : pointer.y + 6;
    return juce::Rectangle<int>(x, y, width, height).constrainedWithin(area);
}

void EditorTooltip::drawTip(juce::Graphics& g, const juce::String& text, const juce::Font& font, int width,
                            int height)
{
    // The panel of the editor's pop-up menus.
    PopupMenuStyle::drawBackground(g, width, height);
    layoutTip(text, font)
        .draw(g, juce::Rectangle<float>(static_cast<float>(width), static_cast<float>(height))
                     .reduced(static_cast<float>(kHorizontalMargin), static_cast<float>(kVerticalMargin)));
}

void EditorTooltip::mouseEnter(const juce::MouseEvent& e)
{
    pointerOver(e.eventComponent);
}

void EditorTooltip::mouseMove(const juce::MouseEvent& e)
{
    pointerOver(e.eventComponent);
}

void EditorTooltip::mouseExit(const juce::MouseEvent& e)
{
    // An exit from any other component is ignored, so a late one cannot clear the control that was
    // entered since.
    if (e.eventComponent == m_tipped.getComponent())
        pointerOver(nullptr);
}

void EditorTooltip::pointerOver(juce::Component* component)
{
    if (component != nullptr && hasTip(*component))
    {
        m_tipped = component;
        // Drops the removal queued on leaving the previous control, so that moving straight to
        // another control with a tip reuses the window.
        cancelPendingUpdate();
        if (m_window == nullptr)
            m_window = std::make_unique<TipWindow>();
        return;
    }
    m_tipped = nullptr;
    if (m_window != nullptr)
        triggerAsyncUpdate();
}

void EditorTooltip::handleAsyncUpdate()
{
    // Checked again because a control may have been recorded between the request and this call.
    if (m_tipped == nullptr)
        m_window.reset();
}
