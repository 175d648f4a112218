/*
 * Draws one frame of a vertical image strip and turns mouse events into reports to the listener.
 * SetImage fixes the frame geometry by which paint cuts out the current frame. The mouse handlers
 * pass their event to Offer first and go on only when it was not consumed. m_pressed and m_inside
 * then carry a press from mouseDown through mouseDrag to mouseUp, and choose the frame meanwhile.
 */
#include "library/tbx/gui/CWvcCtrlButton.h"

using MouseKind = CWvcComponentListener::MouseKind;

CWvcCtrlButton::CWvcCtrlButton(const juce::String& name) : juce::Component(name) {}

void CWvcCtrlButton::SetImage(const juce::Image& image, int numStates, bool hasPressedFrames,
                              bool resizeToFrame, int frameWidth, int frameHeight)
{
    const juce::MessageManagerLock lock;
    m_image = image;
    SetNumStates(numStates);
    m_hasPressedFrames = hasPressedFrames;
    m_numFrames = hasPressedFrames ? m_numStates * 2 : m_numStates;
    m_frameWidth = frameWidth != 0 ? frameWidth : image.getWidth();
    // Without a given height the strip is divided evenly: 240 pixels with 3 states and pressed
    // frames make 6 frames of 40.
    m_frameHeight = frameHeight != 0 ? frameHeight : (m_numFrames > 0 ? image.getHeight() / m_numFrames : 0);
    if (resizeToFrame)
    {
        setSize(m_frameWidth, m_frameHeight);
        resized();
    }
    repaint();
}

void CWvcCtrlButton::SetNumStates(int numStates)
{
    const int n = juce::jmax(1, numStates);
    if (n == m_numStates)
        return;
    m_numStates = n;
    // SetState clamps against m_numStates, which must therefore hold the new count already. Going
    // from 4 states to 2 turns state 3 into state 1.
    if (m_state >= n)
        SetState(n - 1, true, false);
}

void CWvcCtrlButton::SetState(int state, bool, bool)
{
    const int s = juce::jlimit(0, m_numStates - 1, state);
    if (s == m_state)
        return;
    m_state = s;
    repaint();
}

void CWvcCtrlButton::SetMouseArea(int x, int y, int w, int h)
{
    m_areaLeft = x;
    m_areaTop = y;
    m_areaRight = x + w;
    m_areaBottom = y + h;
    // Until this is set, resized() keeps the area equal to the whole component.
    m_areaSet = true;
}

void CWvcCtrlButton::resized()
{
    if (m_areaSet)
        return;
    m_areaLeft = 0;
    m_areaTop = 0;
    m_areaRight = getWidth();
    m_areaBottom = getHeight();
}

void CWvcCtrlButton::paint(juce::Graphics& g)
{
    if (!m_image.isValid() || m_numFrames == 0 || m_frameWidth == 0 || m_frameHeight == 0)
        return;
    int frame = m_state;
    // The normal frame of a state comes first: state 2 is frame 4, or frame 5 while pressed with
    // the pointer inside. Dragging out of the area shows the normal frame again.
    if (m_hasPressedFrames)
        frame = m_state * 2 + (m_pressed && m_inside ? 1 : 0);
    frame = juce::jlimit(0, m_numFrames - 1, frame);
    g.setOpacity(isEnabled() ? 1.0f : 0.5f);
    g.drawImage(m_image, 0, 0, getWidth(), getHeight(), 0, frame * m_frameHeight, m_frameWidth,
                m_frameHeight);
}

bool CWvcCtrlButton::InArea(const juce::MouseEvent& e) const
{
    const int x = e.getPosition().x;
    const int y = e.getPosition().y;
    // Right and bottom edges are exclusive: an area at x 10 with width 20 covers 10 to 29.
    return x >= m_areaLeft && x < m_areaRight && y >= m_areaTop && y < m_areaBottom;
}

bool CWvcCtrlButton::Offer(MouseKind kind, const juce::MouseEvent& e)
{
    // With the right button down the event counts as consumed without asking the listener.
    if (e.mods.isRightButtonDown())
        return true;
    return m_listener != nullptr && m_listener->OnWvcMouseEvent(this, kind, e);
}

void CWvcCtrlButton::TrackInside(MouseKind kind, const juce::MouseEvent& e)
{
    if (!Offer(kind, e))
        m_inside = InArea(e);
}

void CWvcCtrlButton::mouseMove(const juce::MouseEvent& e)
{
    TrackInside(MouseKind::move, e);
}

void CWvcCtrlButton::mouseEnter(const juce::MouseEvent& e)
{
    TrackInside(MouseKind::enter, e);
}

void CWvcCtrlButton::mouseExit(const juce::MouseEvent& e)
{
    TrackInside(MouseKind::exit, e);
}

void CWvcCtrlButton::mouseDown(const juce::MouseEvent& e)
{
    if (Offer(MouseKind::down, e))
        return;
    m_inside = InArea(e);
    if (!m_inside || !isEnabled())
        return;
    m_pressed = true;
    if (m_hasPressedFrames)
        repaint();
    if (m_listener != nullptr)
        m_listener->OnWvcPressed(this);
    if (m_clickMode == 1 && m_listener != nullptr)
        m_listener->OnWvcClicked(this);
}

void CWvcCtrlButton::mouseDrag(const juce::MouseEvent& e)
{
    if (Offer(MouseKind::drag, e) || !m_pressed)
        return;
    const bool inside = InArea(e);
    if (inside != m_inside)
    {
        m_inside = inside;
        repaint();
    }
}

void CWvcCtrlButton::mouseUp(const juce::MouseEvent& e)
{
    if (Offer(MouseKind::up, e) || !isEnabled())
        return;
    // Kept for the click test below, since m_pressed is cleared before the listener hears
    // anything. A release without a press inside the area is still reported as released, but never
    // as a click.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    m_inside = InArea(e);
    if (m_hasPressedFrames)
        repaint();
    if (m_listener != nullptr)
        m_listener->OnWvcReleased(this);
    if (m_clickMode == 0 && wasPressed && m_inside && m_listener != nullptr)
        m_listener->OnWvcClicked(this);
}
