#include "common/GUI/Waveform/WaveRangeComponent.h"

#include "common/Core/Utilities.h"
#include "common/GUI/Model/WaveGraphListener.h"
#include "library/tbx/CTBXResource.h"
#include "library/tbx/CTBXSingleton.h"

WaveRangeComponent::WaveRangeComponent() = default;

WaveRangeComponent::~WaveRangeComponent()
{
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

void WaveRangeComponent::setSampleInformations(int startSample, int endSample, int numSamples,
                                               bool repaintNow)
{
    m_startSample = startSample;
    m_endSample = endSample;
    m_numSamples = numSamples;
    if (repaintNow)
        repaint();
}

int WaveRangeComponent::isInMoveTargetArea(int x) const
{
    const int startX = m_viewInfo.toPositionFromSampleIndex(m_startSample);
    const int endX = m_viewInfo.toPositionFromSampleIndex(m_endSample);
    if (startX < endX - kMarkerReach)
    {
        if (endX - kMarkerReach <= x && x <= endX + kMarkerReach)
            return 2;
        if (startX - kMarkerReach <= x && x <= startX + kMarkerReach)
            return 1;
        return 0;
    }
    if (startX - kMarkerReach <= x && x < startX)
        return 1;
    if (endX <= x && x <= endX + kMarkerReach)
        return 2;
    return 0;
}

int WaveRangeComponent::constrainStart(int s, int endSample)
{
    return s > endSample ? juce::jmax(endSample - 1, 0) : s;
}

int WaveRangeComponent::constrainEnd(int s, int startSample, int numSamples)
{
    if (s > startSample)
        return s;
    return numSamples == 0 ? 0 : startSample + 1;
}

int WaveRangeComponent::getStartTextX(int startX, int textWidth)
{
    const int x = startX - textWidth - kTextGap;
    return x < 0 ? startX + kTextGap : x;
}

int WaveRangeComponent::getEndTextX(int endX, int textWidth, int width)
{
    return width < endX + 2 * kTextGap ? endX - textWidth - kTextGap : endX + kTextGap;
}

void WaveRangeComponent::pressAt(int x, bool leftButton)
{
    if (!leftButton)
        return;
    m_mouseDown = true;
    m_scrollLeft = 0;
    m_scrollRight = 0;
    runScrollTimerWhileScrolling();
    m_dragTarget = isInMoveTargetArea(x);
}

void WaveRangeComponent::dragTo(int x)
{
    if (!m_mouseDown || m_dragTarget == 0)
        return;
    m_scrollLeft = x < 0 ? -x : 0;
    m_scrollRight = x > getWidth() ? x - getWidth() : 0;
    runScrollTimerWhileScrolling();
    const int s = juce::jlimit(0, juce::jmax(m_numSamples - 1, 0), m_viewInfo.toSampleIndexFromPosition(x));
    int start = m_startSample;
    int end = m_endSample;
    if (m_dragTarget == 1)
        start = constrainStart(s, m_endSample);
    else
        end = constrainEnd(s, m_startSample, m_numSamples);
    m_pendingStart = start;
    m_pendingEnd = end;
    m_rangePending = true;
    triggerAsyncUpdate();
}

void WaveRangeComponent::releaseAt()
{
    if (!m_mouseDown)
        return;
    m_scrollLeft = 0;
    m_scrollRight = 0;
    runScrollTimerWhileScrolling();
    m_dragTarget = 0;
    m_mouseDown = false;
}

void WaveRangeComponent::runScrollTimerWhileScrolling()
{
    if (m_scrollLeft == 0 && m_scrollRight == 0)
        stopTimer();
    else if (!isTimerRunning())
        startTimer(kScrollIntervalMs);
}

void WaveRangeComponent::scrollTick()
{
    const auto current = static_cast<juce::int64>(m_viewInfo.getStartSample());
    const auto scale = static_cast<juce::int64>(m_viewInfo.getScale());
    juce::int64 start = current;
    if (m_scrollLeft != 0)
        start = juce::jmax<juce::int64>(current - m_scrollLeft * scale, 0);
    else if (m_scrollRight != 0)
    {
        const juce::int64 last = static_cast<juce::int64>(m_numSamples) - (getWidth() - 1) * scale;
        start = juce::jmax<juce::int64>(juce::jmin(current + m_scrollRight * scale, last), 0);
    }
    if (start == current)
        return;
    m_pendingView = m_viewInfo;
    m_pendingView.setStartSample(static_cast<int>(start));
    m_viewPending = true;
    triggerAsyncUpdate();
}

void WaveRangeComponent::handleAsyncUpdate()
{
    if (m_rangePending)
    {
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

void WaveRangeComponent::paint(juce::Graphics& g)
{
    if (m_numSamples == 0)
        return;
    const bool haveTexts = CTBXSingleton<CTBXResource>::sm_pInstance != nullptr;
    const auto startText = haveTexts ? getLocalizedString("WaveGraph_StartSample") : juce::String("START");
    const auto endText = haveTexts ? getLocalizedString("WaveGraph_EndSample") : juce::String("END");

    auto font = getFontByKey("WaveformWaveRangeStartEnd");
    font.setHeight(static_cast<float>(getHeight()) - 3.0f);
    const int textHeight = static_cast<int>(font.getHeight());
    const int startWidth = font.getStringWidth(startText);
    const int endWidth = font.getStringWidth(endText);
    const int width = getWidth();
    const int height = getHeight();
    const int textY = height / 2 - textHeight / 2;

    g.setFont(font);
    g.setColour(juce::Colour(kMarkerColour));
    const int startX = m_viewInfo.toPositionFromSampleIndex(m_startSample);
    if (0 <= startX && startX < width)
    {
        g.fillRect(startX, 0, 1, height);
        g.drawText(startText, getStartTextX(startX, startWidth), textY, startWidth, textHeight,
                   juce::Justification::centredLeft, true);
    }
    const int endX = m_viewInfo.toPositionFromSampleIndex(m_endSample);
    if (0 <= endX && endX < width)
    {
        g.fillRect(endX, 0, 1, height);
        g.drawText(endText, getEndTextX(endX, endWidth, width), textY, endWidth, textHeight,
                   juce::Justification::centredLeft, true);
    }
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
    if (m_mouseDown)
        setMouseCursor(juce::MouseCursor::NormalCursor);
    releaseAt();
}

void WaveRangeComponent::timerCallback()
{
    scrollTick();
}
