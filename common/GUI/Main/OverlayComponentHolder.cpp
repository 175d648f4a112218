/*
 * Fills the cover with one colour and keeps the overlay centred on it. The constructor takes the
 * parent's size once; afterwards each resize of the cover recentres the overlay, so whoever
 * resizes the parent must resize the cover too.
 */
#include "common/GUI/Main/OverlayComponentHolder.h"

OverlayComponentHolder::OverlayComponentHolder(juce::Component* parent, juce::Component* overlay,
                                               juce::Colour colour)
    : m_parent(parent), m_overlay(overlay), m_colour(colour)
{
    jassert(parent != nullptr && overlay != nullptr);
    if (m_parent == nullptr || m_overlay == nullptr)
        return;
    addAndMakeVisible(m_overlay);
    setBounds(0, 0, m_parent->getWidth(), m_parent->getHeight());
    // setBounds reaches resized() only when the size changes, so a parent of size 0 by 0 needs
    // this call.
    centreOverlay();
    m_overlay->setVisible(true);
}

OverlayComponentHolder::~OverlayComponentHolder() = default;

void OverlayComponentHolder::centreOverlay()
{
    if (m_parent == nullptr || m_overlay == nullptr)
        return;
    // A parent 800 wide and an overlay 300 wide give 400 - 150 = 250.
    m_overlay->setTopLeftPosition(m_parent->getWidth() / 2 - m_overlay->getWidth() / 2,
                                  m_parent->getHeight() / 2 - m_overlay->getHeight() / 2);
}

void OverlayComponentHolder::resized()
{
    centreOverlay();
    repaint();
}

void OverlayComponentHolder::paint(juce::Graphics& g)
{
    g.fillAll(m_colour);
}

void OverlayComponentHolder::mouseDown(const juce::MouseEvent&)
{
    getLookAndFeel().playAlertSound();
}
