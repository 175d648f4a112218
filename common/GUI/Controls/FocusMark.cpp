/*
 * Listens for the desktop's focus changes and keeps at most one outline, which follow creates,
 * moves and removes. takesMark decides whether a component qualifies, and JUCE gets the outline's
 * place and painting from MarkProperties.
 */
#include "common/GUI/Controls/FocusMark.h"

#include "common/GUI/Controls/EditorPalette.h"

namespace
{
/** How the outline is placed and drawn. */
struct MarkProperties : juce::FocusOutline::OutlineWindowProperties
{
    juce::Rectangle<int> getOutlineBounds(juce::Component& focused) override
    {
        return FocusMark::getMarkArea(focused);
    }

    void drawOutline(juce::Graphics& g, int width, int height) override
    {
        const auto thickness = static_cast<float>(FocusMark::kThickness);
        g.setColour(FocusMark::getColour());
        // A stroke is centred on its path, so the path is inset by half the thickness, 1 of 2, to
        // keep the whole line inside the outline's bounds.
        g.drawRoundedRectangle(
            juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height))
                .reduced(thickness * 0.5f),
            thickness, thickness);
    }
};
} // namespace

juce::Colour FocusMark::getColour()
{
    return editorpalette::kAmber;
}

FocusMark::FocusMark()
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
    // The listener hears only of later changes, so the focus held now is picked up here.
    follow(juce::Component::getCurrentlyFocusedComponent());
}

FocusMark::~FocusMark()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    m_outline.reset();
}

bool FocusMark::takesMark(const juce::Component& component)
{
    const auto* parent = component.getParentComponent();
    if (parent == nullptr || component.isOnDesktop() || !component.isShowing())
        return false;
    const auto* window = component.getTopLevelComponent();
    // A direct child of the top-level window counts as filling it, whatever its size.
    if (parent == window)
        return false;
    // The content of a window, or a page that covers all of it.
    if (const auto* resizable = dynamic_cast<const juce::ResizableWindow*>(window))
        if (const auto* content = resizable->getContentComponent())
            return !component.getScreenBounds().contains(content->getScreenBounds());
    return true;
}

juce::Rectangle<int> FocusMark::getMarkArea(const juce::Component& component)
{
    // A control at (10, 0), 80 by 20, in a 200 by 100 parent grows to (8, -2), 84 by 24, and is
    // cut to (8, 0), 84 by 22: the top line then lies over the control.
    const auto area = component.getScreenBounds().expanded(kThickness);
    const auto* parent = component.getParentComponent();
    return parent != nullptr ? area.getIntersection(parent->getScreenBounds()) : area;
}

void FocusMark::follow(juce::Component* focused)
{
    if (focused == nullptr || !takesMark(*focused))
    {
        m_outline.reset();
        m_marked = nullptr;
        return;
    }
    // The same control keeps its outline instead of having it rebuilt.
    if (focused == m_marked.getComponent() && m_outline != nullptr)
        return;
    m_outline.reset();
    m_marked = focused;
    m_outline = std::make_unique<juce::FocusOutline>(std::make_unique<MarkProperties>());
    m_outline->setOwner(focused);
}

void FocusMark::globalFocusChanged(juce::Component* focused)
{
    follow(focused);
}
