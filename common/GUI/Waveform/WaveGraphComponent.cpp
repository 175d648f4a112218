/*
 * Keeps four child views of one sample in step with the state held by Host and the player. Data
 * flows in through update(), which pulls selection, view and sample from Host on each data change
 * message and pushes them to the children. User input flows out through the listener callbacks,
 * which write to Host, the player or the undo manager. The view is kept twice, in Host and in this
 * component; while following playback the local one moves on alone. Scroll bar positions count
 * columns, and the view's scale converts them to samples.
 */
#include "common/GUI/Waveform/WaveGraphComponent.h"

#include <limits>

#include "common/Actions/EditSampleParameterAction.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/GUI/Waveform/WaveOperationComponent.h"
#include "common/GUI/Waveform/WaveRangeComponent.h"
#include "common/GUI/Waveform/WaveStereoGraphComponent.h"

namespace
{
Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}

AudioPlayerManager* getPlayer()
{
    auto* host = getHost();
    return host != nullptr ? host->getAudioPlayerManager() : nullptr;
}

/** The current bank's current sample, or null. */
SampleData* getCurrentSample()
{
    auto* host = getHost();
    if (host == nullptr || host->getDataCenter() == nullptr)
        return nullptr;
    auto* bank = host->getDataCenter()->getCurrentBank();
    return bank != nullptr ? bank->getSampleData(host->getCurrentSampleNumber()) : nullptr;
}

// Clamps instead of wrapping, since a column times a scale can exceed int: 3 columns at scale 2^30
// give 3221225472, which becomes 2147483647.
int toInt(juce::int64 v)
{
    return static_cast<int>(
        juce::jlimit<juce::int64>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v));
}

// One image serves all three button states; the overlay colours alone tell them apart: none
// normally, a white tint under the mouse, grey when pressed. The final threshold of 0 lets
// transparent pixels take clicks as well.
void setZoomImages(juce::ImageButton& button, const juce::Image& image)
{
    button.setImages(false, false, true, image, 1.0f, juce::Colour(0x00000000u), image, 1.0f,
                     juce::Colour(0x44FFFFFFu), image, 1.0f, juce::Colour(0x55555555u), 0.0f);
}
} // namespace

// The children are first filled from the still default sample copy; the update() at the end brings
// in the current sample. It dereferences every child, so it must stay after their creation.
WaveGraphComponent::WaveGraphComponent() : BaseComponent({})
{
    auto* host = getHost();
    jassert(host != nullptr);
    jassert(getPlayer() != nullptr);
    if (host != nullptr)
    {
        m_selectedStatus = host->getSampleSelectedStatus();
        // The base version is called because this class's override would reach children that do
        // not exist yet.
        WaveGraphBase::setViewInfo(host->getWaveGraphViewInfo());
    }
    const auto view = getViewInfo();
    const int n = m_sampleData.getNumPublicSamples();
    const int start = m_sampleData.getParameter(SampleData::kStartPoint);
    const int end = m_sampleData.getParameter(SampleData::kEndPoint);

    m_stereoGraph = std::make_unique<WaveStereoGraphComponent>();
    addAndMakeVisible(*m_stereoGraph);
    m_stereoGraph->setViewInfo(view);
    m_stereoGraph->setAudioBuffer(&m_sampleData);
    ++m_audioBufferHandOvers;

    m_overlay = std::make_unique<WaveOperationComponent>();
    addAndMakeVisible(*m_overlay);
    m_overlay->setViewInfo(view);
    m_overlay->setSelectedStatus(m_selectedStatus, false);
    m_overlay->setCurrentPosition(readPlayerState().position, false);
    m_overlay->setSampleInformations(n, m_sampleData.getNumChannels(), start, end, true);
    // Registered after the initial values are set, so none of those calls can come back here as a
    // user's change.
    m_overlay->addListener(this);

    m_rangeBar = std::make_unique<WaveRangeComponent>();
    addAndMakeVisible(*m_rangeBar);
    m_rangeBar->setViewInfo(view);
    m_rangeBar->setSampleInformations(start, end, n, true);
    m_rangeBar->addListener(this);

    m_scrollBar = std::make_unique<juce::ScrollBar>(false);
    m_scrollBar->setRangeLimits(0.0, 0.0, juce::dontSendNotification);
    m_scrollBar->setAutoHide(false);
    m_scrollBar->addListener(this);
    m_scrollBar->setSingleStepSize(5.0);
    m_scrollBar->setColour(juce::ScrollBar::backgroundColourId, juce::Colour(0x00000000u));
    m_scrollBar->setColour(juce::ScrollBar::trackColourId, juce::Colour(0xFFFFB400u));
    m_scrollBar->setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFF996400u));
    addAndMakeVisible(*m_scrollBar);

    // The names keep their historical inversion: "ZoomPlus" shows a minus sign
    // and shows more samples per column.
    m_zoomOutButton = std::make_unique<juce::ImageButton>("ZoomPlus");
    setZoomImages(*m_zoomOutButton, getImage("ButtonWaveformMinus"));
    m_zoomOutButton->addListener(this);
    addAndMakeVisible(*m_zoomOutButton);
    m_zoomInButton = std::make_unique<juce::ImageButton>("ZoomMinus");
    setZoomImages(*m_zoomInButton, getImage("ButtonWaveformPlus"));
    m_zoomInButton->addListener(this);
    addAndMakeVisible(*m_zoomInButton);

    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
    update();
    startTimerWhileNeeded();
}

WaveGraphComponent::~WaveGraphComponent()
{
    // The timer and the message listener go first, because their callbacks dereference the
    // children released below.
    stopTimer();
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_zoomInButton.reset();
    m_zoomOutButton.reset();
    m_scrollBar.reset();
    m_rangeBar.reset();
    m_overlay.reset();
    m_stereoGraph.reset();
}

// A source set by setPlayerStateSource replaces the player entirely. With neither, the state reads
// as stopped at position 0.
WaveGraphComponent::PlayerState WaveGraphComponent::readPlayerState() const
{
    if (m_playerStateSource)
        return m_playerStateSource();
    PlayerState state;
    if (auto* player = getPlayer())
    {
        state.playing = player->isSamplePlaying();
        state.position = player->getSampleCurrentPosition();
    }
    return state;
}

void WaveGraphComponent::startTimerWhileNeeded()
{
    // A running timer is left alone, because startTimer would restart its interval and put off the
    // next tick.
    if (!isTimerRunning() && (m_join.getCountdown() > 0 || readPlayerState().playing))
        startTimer(kTimerIntervalMs);
}

// Leaves the scroll bar untouched, which scrollBarMoved relies on; setViewInfo adds the scroll bar
// update.
void WaveGraphComponent::passViewToChildren(const WaveGraphViewInfo& viewInfo)
{
    WaveGraphBase::setViewInfo(viewInfo);
    m_stereoGraph->setViewInfo(viewInfo);
    m_overlay->setViewInfo(viewInfo);
    m_rangeBar->setViewInfo(viewInfo);
}

void WaveGraphComponent::setViewInfo(const WaveGraphViewInfo& viewInfo)
{
    passViewToChildren(viewInfo);
    updateScrollBarRange();
}

juce::int64 WaveGraphComponent::getVisibleSamples() const
{
    // Multiplied in 64 bits, as a large scale would overflow int. A drawing 561 pixels wide at
    // scale 256 gives 560 * 256 = 143360; before the first layout the width is 0 and so is the
    // result.
    return static_cast<juce::int64>(juce::jmax(0, m_stereoGraph->getWidth() - 1)) * getViewInfo().getScale();
}

void WaveGraphComponent::updateScrollBarRange()
{
    const auto view = getViewInfo();
    const juce::int64 scale = view.getScale();
    const juce::int64 n = m_sampleData.getNumPublicSamples();
    // Programmatic changes tell no listener: a notification would come back
    // as a user's move and store the view in Host.
    m_scrollBar->setRangeLimits(0.0, static_cast<double>(n / scale), juce::dontSendNotification);
    // The limits are set first because the scroll bar constrains its current range to them. At
    // scale 256, 100000 samples give a limit of 390 columns and a start at sample 25600 becomes
    // column 100; the divisions need a scale other than 0.
    m_scrollBar->setCurrentRange(static_cast<double>(view.getStartSample() / scale),
                                 static_cast<double>(getVisibleSamples() / scale),
                                 juce::dontSendNotification);
}

void WaveGraphComponent::repaintChildren()
{
    m_stereoGraph->repaint();
    m_overlay->repaint();
    m_rangeBar->repaint();
}

void WaveGraphComponent::setSampleData(const SampleData& sample)
{
    // Read before the assignment below overwrites it.
    const int oldId = m_sampleData.getId();
    m_sampleData = sample;
    const int start = m_sampleData.getParameter(SampleData::kStartPoint);
    const int end = m_sampleData.getParameter(SampleData::kEndPoint);
    const int n = m_sampleData.getNumPublicSamples();
    m_stereoGraph->setStartSample(start, false);
    m_stereoGraph->setEndSample(end, false);
    // The graph holds the address of m_sampleData, which never changes, so the id decides: the
    // same sample needs a repaint, a different one a new hand-over.
    if (m_sampleData.getId() == oldId)
    {
        m_stereoGraph->repaint();
    }
    else
    {
        m_stereoGraph->setAudioBuffer(&m_sampleData);
        ++m_audioBufferHandOvers;
    }
    m_overlay->setSampleInformations(n, m_sampleData.getNumChannels(), start, end, true);
    m_rangeBar->setSampleInformations(start, end, n, true);
    updateScrollBarRange();
}

void WaveGraphComponent::update()
{
    auto* host = getHost();
    jassert(host != nullptr);
    if (host == nullptr)
        return;
    // Selection and view are passed on only when they differ from the local ones, whereas the
    // sample is copied every time, since its points can change under the same id.
    const auto selection = host->getSampleSelectedStatus();
    if (selection != m_selectedStatus)
    {
        m_selectedStatus = selection;
        m_overlay->setSelectedStatus(selection, true);
    }
    // This sizes the scroll bar with the old sample's length; setSampleData then corrects it for
    // the new one.
    const auto view = host->getWaveGraphViewInfo();
    if (view != getViewInfo())
        setViewInfo(view);
    // Without a sample at the current number the last copy stays.
    if (auto* sample = getCurrentSample())
        setSampleData(*sample);
    updateCurrentPosition();
}

juce::int64 WaveGraphComponent::computeFollowStart(juce::int64 position, juce::int64 numSamples,
                                                   juce::int64 visible)
{
    // With 50000 samples and 8000 visible, position 10000 starts the view at 6000, and position
    // 48000 is held back from 44000 to 42000. The lower limit comes last so that a sample shorter
    // than the view starts at 0 and not at a negative value.
    juce::int64 start = position - visible / 2;
    if (start > numSamples - visible)
        start = numSamples - visible;
    return juce::jmax<juce::int64>(0, start);
}

void WaveGraphComponent::updateCurrentPosition()
{
    const auto state = readPlayerState();
    if (m_autoScrollEnable && state.playing)
    {
        // The followed view is not written to Host, which keeps its own start. After playback
        // stops, the next update() therefore returns to Host's view.
        auto view = getHost() != nullptr ? getHost()->getWaveGraphViewInfo() : getViewInfo();
        view.setScale(getViewInfo().getScale());
        const auto start =
            computeFollowStart(state.position, m_sampleData.getNumPublicSamples(), getVisibleSamples());
        view.setStartSample(toInt(start));
        setViewInfo(view);
        m_rangeBar->repaint();
        m_stereoGraph->repaint();
    }
    m_overlay->setCurrentPosition(state.position, true);
}

void WaveGraphComponent::handleMessage(const juce::Message& message)
{
    const int id = ApplicationMessage::idOf(message);
    if (id == MessageDataChanged)
        update();
    else if (id == MessageSamplePlayerStarted)
        startTimerWhileNeeded();
}

// m_selectedStatus keeps its old value here, so the next update() sees a difference and passes the
// selection to the overlay.
void WaveGraphComponent::onWaveSelectedStatusChanged(const WaveSelectedStatus& status)
{
    if (auto* host = getHost())
        host->setSampleSelectedStatus(status);
}

void WaveGraphComponent::onWaveCurrentPositionChanged(int position)
{
    if (auto* player = getPlayer())
    {
        player->setSampleCurrentPosition(position);
        m_overlay->setCurrentPosition(position, true);
    }
}

bool WaveGraphComponent::constrainRange(int start, int end, int numSamples, int& newStart, int& newEnd)
{
    // Two distinct points need at least two frames.
    if (numSamples < 2)
        return false;
    const auto clip = [numSamples](int v) { return juce::jlimit(0, numSamples - 1, v); };
    // The result satisfies 0 <= s < e <= numSamples - 1. With 1000 frames, a crossed report (200,
    // 100) keeps the end and gives (99, 100), and (0, 0) gives (0, 1). For (999, 1005) both clip
    // to 999, so the start steps back to give (998, 999).
    int s = start < end ? clip(start) : clip(end - 1);
    const int e = clip(juce::jmax(end, s + 1));
    if (e <= s)
        s = e - 1;
    newStart = s;
    newEnd = e;
    return true;
}

void WaveGraphComponent::onWaveRangeChanged(int start, int end)
{
    auto* host = getHost();
    if (host == nullptr || host->getDataCenter() == nullptr || host->getUndoManager() == nullptr)
        return;
    // The range is checked against the bank's sample, not the local copy, which may be behind. The
    // copy gets the new points when update() runs.
    auto* sample = getCurrentSample();
    if (sample == nullptr)
        return;
    int s = 0, e = 0;
    if (!constrainRange(start, end, sample->getNumPublicSamples(), s, e))
        return;
    auto& undo = *host->getUndoManager();
    const int number = host->getCurrentSampleNumber();
    m_join.beginEdit(undo, number);
    // Both actions land in the same transaction, so one undo restores both points. The undo
    // manager owns them once performed.
    undo.perform(new EditSampleParameterAction(number, SampleData::kStartPoint, s));
    undo.perform(new EditSampleParameterAction(number, SampleData::kEndPoint, e));
    m_join.endEdit(undo);
    // The join countdown falls only in timerCallback, so the timer must run even when nothing is
    // playing.
    startTimerWhileNeeded();
    broadcastMessage(new ApplicationMessage(MessageDataChanged), this);
}

void WaveGraphComponent::onWaveViewInfoChanged(const WaveGraphViewInfo& viewInfo)
{
    // Host gets the view first, so a later update() finds both equal and does not put the old one
    // back.
    if (auto* host = getHost())
        host->setWaveGraphViewInfo(viewInfo);
    setViewInfo(viewInfo);
    repaintChildren();
}

void WaveGraphComponent::timerCallback()
{
    // Counts the nominal interval, not measured time. Ticking before the check lets the timer stop
    // in the very call that brings the countdown to 0.
    m_join.tick(kTimerIntervalMs);
    if (readPlayerState().playing)
        updateCurrentPosition();
    else if (m_join.getCountdown() == 0)
        stopTimer();
}

void WaveGraphComponent::scrollBarMoved(juce::ScrollBar*, double newRangeStart)
{
    auto* host = getHost();
    if (host == nullptr)
        return;
    auto view = host->getWaveGraphViewInfo();
    // The position arrives in columns and may be fractional. At scale 256, 100.7 becomes column
    // 100 and start sample 25600.
    const juce::int64 column = static_cast<juce::int64>(newRangeStart);
    view.setStartSample(toInt(column * getViewInfo().getScale()));
    host->setWaveGraphViewInfo(view);
    passViewToChildren(view);
    // The bar keeps the fractional position; going through setViewInfo would snap it to a whole
    // column.
    m_scrollBar->setCurrentRangeStart(newRangeStart, juce::dontSendNotification);
    repaintChildren();
}

void WaveGraphComponent::buttonClicked(juce::Button* button)
{
    auto* host = getHost();
    if (host == nullptr)
        return;
    auto view = host->getWaveGraphViewInfo();
    const int scale = view.getScale();
    int newScale = scale;
    if (button == m_zoomOutButton.get())
    {
        // Doubling stops at 2^30, so the product never overflows int; halving stops at 1. The
        // start sample is kept, so zooming holds the left edge in place.
        if (scale <= kMaxScale / 2)
            newScale = scale * 2;
    }
    else if (button == m_zoomInButton.get())
    {
        if (scale >= 2)
            newScale = scale / 2;
    }
    if (newScale == scale)
        return;
    view.setScale(newScale);
    host->setWaveGraphViewInfo(view);
    setViewInfo(view);
    repaintChildren();
}

// Empty because the children do all the drawing.
void WaveGraphComponent::paint(juce::Graphics&) {}

void WaveGraphComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    m_rangeBar->setBounds(0, 0, w, 15);
    m_stereoGraph->setBounds(1, 16, w - 2, h - 33);
    // The overlay extends one pixel beyond the drawing on each side: at a height of 200 the
    // drawing spans y = 16 to 183 and the overlay 15 to 184.
    m_overlay->setBounds(0, 15, w, h - 31);
    m_scrollBar->setBounds(0, h - 17, w - 37, 17);
    m_zoomOutButton->setBounds(w - 37, h - 17, 16, 16);
    m_zoomInButton->setBounds(w - 20, h - 17, 16, 16);
    // The number of visible samples depends on the drawing's width, so the thumb must be sized
    // again after the layout.
    updateScrollBarRange();
}
