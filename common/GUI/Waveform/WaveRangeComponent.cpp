/*
 * Shows the start and end points of a sample as two captioned vertical markers that can be
 * dragged. A press picks the marker under the mouse, and each drag step turns the position into a
 * constrained start and end. These are parked as pending values and sent to the listeners later
 * from handleAsyncUpdate, as are the views produced by the scroll timer. The markers do not move
 * until the owner passes the new range back through the setters, because painting and hit testing
 * use the stored samples.
 */
#include "common/GUI/Waveform/WaveRangeComponent.h"

#include "common/Core/Utilities.h"
#include "common/GUI/Model/WaveGraphListener.h"
#include "library/tbx/CTBXResource.h"
#include "library/tbx/CTBXSingleton.h"

WaveRangeComponent::WaveRangeComponent() = default;

WaveRangeComponent::~WaveRangeComponent()
{
    // The timer goes first, since a tick could trigger another update after the pending one was
    // cancelled.
    stopTimer();
    cancelPendingUpdate();
}

void WaveRangeComponent::setStartSample(int startSample, bool repaintNow)
{
    m_startSample = startSample;
    if (repaintNow)
        repaint();
}

void WaveRangeComponent::setEndSample(int endSample, bool repaintNow)
{
    m_endSample = endSample;
    if (repaintNow)
        repaint();
}

void WaveRangeComponent::setNumSamples(int numSamples, bool repaintNow)
{
    m_numSamples = numSamples;
    if (repaintNow)
        repaint();
}

// The count comes last here, unlike in WaveOperationComponent, where it comes first; all are ints,
// so the compiler will not notice a swap.
void WaveRangeComponent::setSampleInformations(int startSample, int endSample, int numSamples,
                                               bool repaintNow)
{
    m_startSample = startSample;
    m_endSample = endSample;
    m_numSamples = numSamples;
    if (repaintNow)
        repaint();
}

// Returns 1 for the start marker, 2 for the end marker and 0 for neither.
int WaveRangeComponent::isInMoveTargetArea(int x) const
{
    const int startX = m_viewInfo.toPositionFromSampleIndex(m_startSample);
    const int endX = m_viewInfo.toPositionFromSampleIndex(m_endSample);
    // With the markers well apart each is caught on both sides, and the end marker wins where the
    // areas overlap.
    if (startX < endX - kMarkerReach)
    {
        if (endX - kMarkerReach <= x && x <= endX + kMarkerReach)
            return 2;
        if (startX - kMarkerReach <= x && x <= startX + kMarkerReach)
            return 1;
        return 0;
    }
    // Close together, each marker is caught only from its outer side, so both stay reachable even
    // at the same pixel. Taking a reach of 5 with markers at 100 and 103, x from 95 to 99 picks
    // the start, 103 to 108 the end, and 100 to 102 nothing.
    if (startX - kMarkerReach <= x && x < startX)
        return 1;
    if (endX <= x && x <= endX + kMarkerReach)
        return 2;
    return 0;
}

// A start dragged past the end stops one sample before it, but not below 0: with the end at 500,
// 600 becomes 499, while 500 itself is accepted.
int WaveRangeComponent::constrainStart(int s, int endSample)
{
    return s > endSample ? juce::jmax(endSample - 1, 0) : s;
}

// The end must lie after the start: with the start at 500, any s up to 500 becomes 501. Without
// samples the result is 0.
int WaveRangeComponent::constrainEnd(int s, int startSample, int numSamples)
{
    if (s > startSample)
        return s;
    return numSamples == 0 ? 0 : startSample + 1;
}

// The caption sits left of its marker and moves to the right when it would begin before column 0.
// Taking a gap of 4 and a text 40 wide, a marker at 100 gives 56, and one at 30 gives 34.
int WaveRangeComponent::getStartTextX(int startX, int textWidth)
{
    const int x = startX - textWidth - kTextGap;
    return x < 0 ? startX + kTextGap : x;
}

int WaveRangeComponent::getEndTextX(int endX, int textWidth, int width)
{
    // The caption changes to the left side once fewer than two gaps remain right of the marker;
    // the text width plays no part in that choice.
    return width < endX + 2 * kTextGap ? endX - textWidth - kTextGap : endX + kTextGap;
}

void WaveRangeComponent::pressAt(int x, bool leftButton)
{
    if (!leftButton)
        return;
    m_mouseDown = true;
    m_edgeScroll.stop();
    runScrollTimerWhileScrolling();
    // The target is fixed at the press, so the drag keeps hold of the same marker even when it
    // comes close to the other.
    m_dragTarget = isInMoveTargetArea(x);
}

void WaveRangeComponent::dragTo(int x)
{
    if (!m_mouseDown || m_dragTarget == 0)
        return;
    m_edgeScroll.dragTo(x, getWidth());
    runScrollTimerWhileScrolling();
    // Limits positions outside the component to existing samples; an empty sample gives 0.
    const int s = juce::jlimit(0, juce::jmax(m_numSamples - 1, 0), m_viewInfo.toSampleIndexFromPosition(x));
    int start = m_startSample;
    int end = m_endSample;
    if (m_dragTarget == 1)
        start = constrainStart(s, m_endSample);
    else
        end = constrainEnd(s, m_startSample, m_numSamples);
    // Later drag steps overwrite these values, and JUCE merges repeated triggers into one
    // callback, so listeners get the latest range rather than every step.
    m_pendingStart = start;
    m_pendingEnd = end;
    m_rangePending = true;
    triggerAsyncUpdate();
}

// A pending range is not cancelled, so the last drag step still reaches the listeners after the
// button is up.
void WaveRangeComponent::releaseAt()
{
    if (!m_mouseDown)
        return;
    m_edgeScroll.stop();
    runScrollTimerWhileScrolling();
    m_dragTarget = 0;
    m_mouseDown = false;
}

void WaveRangeComponent::runScrollTimerWhileScrolling()
{
    // Restarting a running timer would reset its countdown, and a steady stream of drag events
    // could then hold off the ticks.
    if (!m_edgeScroll.isScrolling())
        stopTimer();
    else if (!isTimerRunning())
        startTimer(kScrollIntervalMs);
}

void WaveRangeComponent::scrollTick()
{
    const auto view = m_edgeScroll.scrolledView(m_viewInfo, m_numSamples, getWidth() - 1);
    if (!view)
        return;
    m_pendingView = *view;
    m_viewPending = true;
    triggerAsyncUpdate();
}

// One callback serves both kinds of change, with a flag for each telling what is waiting; the
// range goes out before the view.
void WaveRangeComponent::handleAsyncUpdate()
{
    if (m_rangePending)
    {
        // The flag is cleared and the values copied before the calls, so a new change made while
        // listeners run is kept for the next update instead of being lost.
        m_rangePending = false;
        const int start = m_pendingStart;
        const int end = m_pendingEnd;
        callListeners([start, end](WaveGraphListener& l) { l.onWaveRangeChanged(start, end); });
    }
    if (m_viewPending)
    {
        m_viewPending = false;
        const WaveGraphViewInfo view(m_pendingView);
        callListeners([&view](WaveGraphListener& l) { l.onWaveViewInfoChanged(view); });
    }
}

juce::Font WaveRangeComponent::getCaptionFont() const
{
    auto font = getFontByKey("WaveformWaveRangeStartEnd");
    font.setHeight(static_cast<float>(getHeight()) - 3.0f);
    return font;
}

juce::String WaveRangeComponent::getStartCaption() const
{
    // Falls back to a fixed English word while the resource singleton does not exist.
    const bool haveTexts = CTBXSingleton<CTBXResource>::sm_pInstance != nullptr;
    return haveTexts ? getLocalizedString("WaveGraph_StartSample") : juce::String("START");
}

juce::String WaveRangeComponent::getEndCaption() const
{
    const bool haveTexts = CTBXSingleton<CTBXResource>::sm_pInstance != nullptr;
    return haveTexts ? getLocalizedString("WaveGraph_EndSample") : juce::String("END");
}

WaveRangeComponent::CaptionPlaces WaveRangeComponent::placeCaptions(int startX, int endX, int startWidth,
                                                                    int endWidth, int width)
{
    const int startLeft = getStartTextX(startX, startWidth);
    const int endLeft = getEndTextX(endX, endWidth, width);
    // The preferred places are kept when at least one gap separates the captions.
    if (startLeft + startWidth + kTextGap <= endLeft)
        return {{startLeft, startLeft + startWidth}, {endLeft, endLeft + endWidth}};

    const int total = startWidth + kTextGap + endWidth;
    if (total > width)
    {
        // Too little room for both: they share the width in proportion to their lengths. With a
        // width of 100, a gap of 4 and texts of 80 and 40, 96 pixels are split into 64 and 32,
        // giving 0 to 64 and 68 to 100. The product is formed in 64 bits so it cannot overflow.
        const int shared = width - kTextGap;
        if (shared <= 0)
            return {};
        const int startShare =
            startWidth + endWidth > 0
                ? static_cast<int>(static_cast<juce::int64>(shared) * startWidth / (startWidth + endWidth))
                : 0;
        return {{0, startShare}, {startShare + kTextGap, startShare + kTextGap + shared - startShare}};
    }
    // Only a caption that changed sides can run into the other one: the start
    // caption right of its marker (no room on the left), or the end caption
    // left of its marker (no room on the right).
    const bool startMoved = startLeft > startX;
    // Both captions go side by side beyond the marker on the roomier side. Taking a gap of 4, a
    // width of 200, markers at 10 and 14 and texts of 40 and 30, they land at 18 to 58 and 62 to
    // 92.
    const int left = startMoved ? endX + kTextGap : startX - kTextGap - total;
    // The upper limit cannot be negative, because a total wider than the component was handled
    // above.
    const int placed = juce::jlimit(0, width - total, left);
    return {{placed, placed + startWidth}, {placed + startWidth + kTextGap, placed + total}};
}

// A caption appears only while its marker is in view. Two visible markers need placeCaptions to
// keep the texts apart; a single one uses its preferred place. An empty range means no caption,
// which paint relies on.
WaveRangeComponent::CaptionPlaces WaveRangeComponent::getCaptionPlaces() const
{
    if (m_numSamples == 0)
        return {};
    const auto font = getCaptionFont();
    const int width = getWidth();
    const int startX = m_viewInfo.toPositionFromSampleIndex(m_startSample);
    const int endX = m_viewInfo.toPositionFromSampleIndex(m_endSample);
    const bool startShown = 0 <= startX && startX < width;
    const bool endShown = 0 <= endX && endX < width;
    const int startWidth = font.getStringWidth(getStartCaption());
    const int endWidth = font.getStringWidth(getEndCaption());
    CaptionPlaces places;
    if (startShown && endShown)
        places = placeCaptions(startX, endX, startWidth, endWidth, width);
    else if (startShown)
        places.start = juce::Range<int>::withStartAndLength(getStartTextX(startX, startWidth), startWidth);
    else if (endShown)
        places.end = juce::Range<int>::withStartAndLength(getEndTextX(endX, endWidth, width), endWidth);
    return places;
}

void WaveRangeComponent::paint(juce::Graphics& g)
{
    if (m_numSamples == 0)
        return;
    const auto font = getCaptionFont();
    const int textHeight = static_cast<int>(font.getHeight());
    const int width = getWidth();
    const int height = getHeight();
    const int textY = height / 2 - textHeight / 2;
    // Measured with the same caption font that is set below, so the ranges fit the drawn text;
    // shortened ranges make drawText end in an ellipsis.
    const auto places = getCaptionPlaces();

    g.setFont(font);
    g.setColour(juce::Colour(kMarkerColour));
    for (const int x : {m_viewInfo.toPositionFromSampleIndex(m_startSample),
                        m_viewInfo.toPositionFromSampleIndex(m_endSample)})
        if (0 <= x && x < width)
            g.fillRect(x, 0, 1, height);
    if (!places.start.isEmpty())
        g.drawText(getStartCaption(), places.start.getStart(), textY, places.start.getLength(), textHeight,
                   juce::Justification::centredLeft, true);
    if (!places.end.isEmpty())
        g.drawText(getEndCaption(), places.end.getStart(), textY, places.end.getLength(), textHeight,
                   juce::Justification::centredLeft, true);
}

void WaveRangeComponent::resized() {}

void WaveRangeComponent::mouseMove(const juce::MouseEvent& event)
{
    setMouseCursor(isInMoveTargetArea(event.x) != 0 ? juce::MouseCursor::LeftRightResizeCursor
                                                    : juce::MouseCursor::NormalCursor);
}

void WaveRangeComponent::mouseEnter(const juce::MouseEvent&) {}

void WaveRangeComponent::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void WaveRangeComponent::mouseDown(const juce::MouseEvent& event)
{
    pressAt(event.x, event.mods.isLeftButtonDown());
}

void WaveRangeComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (m_mouseDown && m_dragTarget != 0)
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    dragTo(event.x);
}

void WaveRangeComponent::mouseUp(const juce::MouseEvent&)
{
    // Checked before releaseAt clears m_mouseDown.
    if (m_mouseDown)
        setMouseCursor(juce::MouseCursor::NormalCursor);
    releaseAt();
}

void WaveRangeComponent::timerCallback()
{
    scrollTick();
}
