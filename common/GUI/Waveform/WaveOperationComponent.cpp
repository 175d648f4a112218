/*
 * Translates mouse movement over the waveform into selection, play position and scroll requests,
 * and paints the state it has been given. A mouse move stores which selection edge is under the
 * pointer, a press fixes the two ends of the drag from that, and each drag step moves one end and
 * reports a new selection. The results go to the listeners; m_selection, m_currentPosition and the
 * view are not altered by the gestures, so the owner has to pass accepted values back through the
 * setters. While a drag is beyond a border, a timer keeps asking for a scrolled view.
 */
#include "common/GUI/Waveform/WaveOperationComponent.h"

#include "common/GUI/Model/WaveGraphListener.h"

WaveOperationComponent::WaveOperationComponent()
{
    // Takes clicks itself but lets no child component receive any.
    setInterceptsMouseClicks(true, false);
}

WaveOperationComponent::~WaveOperationComponent()
{
    // No tick may reach the listeners while the object is being destroyed.
    stopTimer();
}

void WaveOperationComponent::setCurrentPosition(int position, bool repaintNow)
{
    m_currentPosition = position;
    if (repaintNow)
        repaint();
}

void WaveOperationComponent::setSelectedStatus(const WaveSelectedStatus& status, bool repaintNow)
{
    m_selection = status;
    if (repaintNow)
        repaint();
}

void WaveOperationComponent::setNumSamples(int numSamples, bool repaintNow)
{
    m_numSamples = numSamples;
    if (repaintNow)
        repaint();
}

void WaveOperationComponent::setNumChannels(int numChannels, bool repaintNow)
{
    m_numChannels = numChannels;
    if (repaintNow)
        repaint();
}

void WaveOperationComponent::setStartSample(int startSample, bool repaintNow)
{
    m_startSample = startSample;
    if (repaintNow)
        repaint();
}

void WaveOperationComponent::setEndSample(int endSample, bool repaintNow)
{
    m_endSample = endSample;
    if (repaintNow)
        repaint();
}

// Sets all four values with a single repaint. They are all ints, so a mixed-up order compiles
// silently, and the order differs from the method of the same name in WaveRangeComponent.
void WaveOperationComponent::setSampleInformations(int numSamples, int numChannels, int startSample,
                                                   int endSample, bool repaintNow)
{
    m_numSamples = numSamples;
    m_numChannels = numChannels;
    m_startSample = startSample;
    m_endSample = endSample;
    if (repaintNow)
        repaint();
}

int WaveOperationComponent::getLeftChannelY() const
{
    return getHeight() * 3 / 11;
}

int WaveOperationComponent::getRightChannelY() const
{
    return getHeight() * 8 / 11;
}

// At a height of 110 the limits are 30 and 80: y up to 30 means left only, 31 to 79 both, and 80
// or more right only.
int WaveOperationComponent::convertYToChannel(int y) const
{
    if (m_numChannels != 2)
        return 0;
    if (y <= getLeftChannelY())
        return 1;
    if (y < getRightChannelY())
        return 0;
    return 2;
}

// The start edge is tested first and wins when a narrow selection puts both edges within reach. In
// the middle zone, and for anything but stereo, one selected channel is enough.
int WaveOperationComponent::isInExtendArea(int x, int y) const
{
    const int startX = m_viewInfo.toPositionFromSampleIndex(m_selection.getStart());
    const int endX = m_viewInfo.toPositionFromSampleIndex(m_selection.getEnd());
    const bool nearStart = startX - kEdgeReach <= x && x <= startX + kEdgeReach;
    const bool nearEnd = endX - kEdgeReach <= x && x <= endX + kEdgeReach;

    bool selected = false;
    switch (m_numChannels == 2 ? convertYToChannel(y) : 0)
    {
    case 1:
        selected = m_selection.isSelected(0);
        break;
    case 2:
        selected = m_selection.isSelected(1);
        break;
    default:
        selected = m_selection.isSelected(0) || m_selection.isSelected(1);
        break;
    }
    if (!selected)
        return 0;
    if (nearStart)
        return 1;
    if (nearEnd)
        return 2;
    return 0;
}

// An index at or past the end becomes the last sample, or 0 when there are no samples.
int WaveOperationComponent::clipToSamples(int index) const
{
    if (index >= m_numSamples)
        return juce::jmax(m_numSamples - 1, 0);
    return index;
}

// The stored mode decides what the next press and drag do, so this has to run before pressAt. It
// stays fixed during a drag, because JUCE then sends mouseDrag instead of mouseMove.
bool WaveOperationComponent::moveTo(int x, int y)
{
    m_edgeMode = isInExtendArea(x, y);
    return m_edgeMode != 0;
}

void WaveOperationComponent::pressAt(int x, int, bool leftButton)
{
    // Nothing to select in an empty sample: a drag would make a selection
    // of -1 ... -1 with channels set.
    if (!leftButton || m_numSamples <= 0)
        return;
    m_mouseDown = true;
    m_dragged = false;
    m_edgeScroll.stop();
    runScrollTimerWhileScrolling();
    m_pressX = x;
    if (m_edgeMode != 0)
    {
        // Both ends are loaded from the selection so that dragTo can replace one and keep the
        // other.
        m_dragAnchor = m_selection.getStart();
        m_dragPoint = m_selection.getEnd();
    }
    else
    {
        m_dragAnchor = clipToSamples(m_viewInfo.toSampleIndexFromPosition(x));
        m_dragPoint = m_dragAnchor;
    }
}

void WaveOperationComponent::dragTo(int x, int y)
{
    if (!m_mouseDown)
        return;
    m_dragged = true;
    m_edgeScroll.dragTo(x, getWidth());
    runScrollTimerWhileScrolling();

    // The mouse can leave the component during a drag, so the position is limited to existing
    // samples.
    const int sample =
        juce::jlimit(0, juce::jmax(m_numSamples - 1, 0), m_viewInfo.toSampleIndexFromPosition(x));
    if (m_edgeMode == 1)
        m_dragAnchor = sample;
    else
        m_dragPoint = sample;
    // Covers a sample count that was lowered since the press; the end that is not being dragged
    // would otherwise keep its old index.
    m_dragAnchor = juce::jmin(m_dragAnchor, m_numSamples - 1);
    m_dragPoint = juce::jmin(m_dragPoint, m_numSamples - 1);

    WaveSelectedStatus status(m_dragAnchor, m_dragPoint, false);
    switch (convertYToChannel(y))
    {
    case 1:
        status.setSelected(0, true);
        break;
    case 2:
        status.setSelected(1, true);
        break;
    default:
        status.setSelected(true);
        break;
    }
    callListeners([&status](WaveGraphListener& l) { l.onWaveSelectedStatusChanged(status); });
}

// A release without a drag is a click. It needs no scroll stop, because pressAt has already
// stopped scrolling and only dragTo can start it again.
void WaveOperationComponent::releaseAt()
{
    if (!m_mouseDown)
        return;
    if (m_dragged)
    {
        m_edgeScroll.stop();
        runScrollTimerWhileScrolling();
    }
    else
    {
        // Tested before the empty selection is sent, since a listener may answer that by changing
        // m_selection. With a selection present, the click clears it and leaves the play position
        // alone.
        if (!m_selection.isSelected())
        {
            const int position = m_viewInfo.toSampleIndexFromPosition(m_pressX);
            callListeners([position](WaveGraphListener& l) { l.onWaveCurrentPositionChanged(position); });
        }
        const WaveSelectedStatus empty;
        callListeners([&empty](WaveGraphListener& l) { l.onWaveSelectedStatusChanged(empty); });
    }
    m_mouseDown = false;
}

void WaveOperationComponent::runScrollTimerWhileScrolling()
{
    // A running timer is not restarted: startTimer resets the countdown, so drag events arriving
    // faster than the interval would keep postponing the tick.
    if (!m_edgeScroll.isScrolling())
        stopTimer();
    else if (!isTimerRunning())
        startTimer(kScrollIntervalMs);
}

// Works from the view currently set and sends nothing when there is no scrolled view. The
// selection is not extended here; the next dragTo does that.
void WaveOperationComponent::scrollTick()
{
    if (const auto view = m_edgeScroll.scrolledView(m_viewInfo, m_numSamples, getWidth()))
        callListeners([&view](WaveGraphListener& l) { l.onWaveViewInfoChanged(*view); });
}

void WaveOperationComponent::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const int startX = m_viewInfo.toPositionFromSampleIndex(m_selection.getStart());
    const int endX = m_viewInfo.toPositionFromSampleIndex(m_selection.getEnd());
    const int left = juce::jmax(startX, 0);
    // Both edge pixels count: edges at 10 and 20 give 11 columns. A selection entirely left of the
    // view gives zero or less and is skipped.
    const int highlight = juce::jmin(width, endX) - left + 1;
    if (m_numChannels > 0 && highlight > 0)
    {
        // The check above keeps a channel count of zero out of this division. Mono gets one band
        // of full height, stereo two halves.
        const int band = height / m_numChannels;
        g.setColour(juce::Colour(kSelectionColour));
        for (int i = 0; i < juce::jmin(m_numChannels, 2); ++i)
            if (m_selection.isSelected(i))
                g.fillRect(left, band * i, highlight, band);
    }
    const int positionX = m_viewInfo.toPositionFromSampleIndex(m_currentPosition);
    g.setColour(juce::Colour(kPositionColour));
    g.fillRect(positionX, 0, 1, height);
}

void WaveOperationComponent::resized() {}

void WaveOperationComponent::mouseMove(const juce::MouseEvent& event)
{
    setMouseCursor(moveTo(event.x, event.y) ? juce::MouseCursor::LeftRightResizeCursor
                                            : juce::MouseCursor::NormalCursor);
}

void WaveOperationComponent::mouseEnter(const juce::MouseEvent&) {}

void WaveOperationComponent::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void WaveOperationComponent::mouseDown(const juce::MouseEvent& event)
{
    pressAt(event.x, event.y, event.mods.isLeftButtonDown());
}

void WaveOperationComponent::mouseDrag(const juce::MouseEvent& event)
{
    // Presses that pressAt ignored, such as the right button or an empty sample, must not change
    // the cursor either.
    if (!m_mouseDown)
        return;
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    dragTo(event.x, event.y);
}

void WaveOperationComponent::mouseUp(const juce::MouseEvent&)
{
    // Has to come before releaseAt, which resets m_mouseDown.
    if (m_mouseDown && m_dragged)
        setMouseCursor(juce::MouseCursor::NormalCursor);
    releaseAt();
}

void WaveOperationComponent::timerCallback()
{
    scrollTick();
}
