/*
 * Turns requests to play, stop, rewind or select into calls on the engine's sample player and
 * preview player. For samples, the installed bank source and the current number pick a sample,
 * which is copied into the player; the position then comes from its start or end point or from the
 * waveform selection. The callbacks installed through the header's setters may be empty and are
 * tested before use. Starting a play also starts a timer, which sends on the stops that were
 * flagged on the audio thread and ends itself once both players are idle.
 */
#include "common/AudioEngine/AudioPlayerManager.h"

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/PreviewPlayer.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "common/Base/BaseUtilities.h"
#include "common/Base/ModalBracket.h"
#include "common/Base/ModalRunner.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/Dialogs/MessageDisplay.h"

namespace
{
bool noAudioRequested()
{
    return juce::SystemStats::getEnvironmentVariable("VXGBX_NO_AUDIO", {}) == "1";
}

void assertMessageThread()
{
    // Passes when no message manager exists, so these methods can also run in a process without an
    // event loop.
    jassert(juce::MessageManager::getInstanceWithoutCreating() == nullptr ||
            juce::MessageManager::getInstance()->isThisTheMessageThread());
}
} // namespace

std::function<bool()>& AudioPlayerManager::displayCheck()
{
    // Returned by reference, so a caller can put another check in place of this one, which takes a
    // non-empty DISPLAY as enough.
    static std::function<bool()> check = []
    { return juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty(); };
    return check;
}

AudioPlayerManager::AudioPlayerManager(AudioPreferences* settings)
{
    if (noAudioRequested())
    {
        // The engine is made here too, though not started, so the other methods can use m_engine
        // without a null test.
        m_engine = std::make_unique<AudioEngine>(AudioEngine::DeviceTypeFactory(), settings);
    }
    else
    {
        m_engine = std::make_unique<AudioEngine>(AudioEngine::createDefaultDeviceTypes, settings);
        setupAudioDevice(false);
    }
}

AudioPlayerManager::AudioPlayerManager(std::unique_ptr<AudioEngine> engine) : m_engine(std::move(engine)) {}

AudioPlayerManager::~AudioPlayerManager()
{
    // The timer callback goes through m_engine, so it must not run once the engine is gone.
    stopTimer();
    m_engine->stop();
    m_engine.reset();
}

void AudioPlayerManager::setupAudioDevice(bool inModalBracket)
{
    // An empty key also covers settings that select no device, so that case shows no box.
    const auto key = m_engine->start();
    if (key.isEmpty() || !displayCheck()())
        return;
    // The detail line: what the device said and, at start, where to choose another.
    juce::StringArray detail;
    detail.add(m_engine->getLastDeviceError());
    if (!inModalBracket)
        detail.add(getLocalizedString("Error_AudioChooseAnotherDevice"));
    // The device may have given no text; dropping the empty entry keeps a blank line out of the
    // box.
    detail.removeEmptyStrings();
    const auto show = [&]
    {
        return MessageDisplay::show({}, getLocalizedString(key), detail.joinIntoString("\n"), {},
                                    juce::AlertWindow::WarningIcon, false, key);
    };
    if (inModalBracket)
        runWithModalRunner([&](ModalRunner&) { return show(); });
    else
        show();
}

void AudioPlayerManager::reopenAudioDevice()
{
    m_engine->stop();
    setupAudioDevice(true);
}

bool AudioPlayerManager::isSamplePlaying() const
{
    return m_engine->getSamplePlayer()->isPlaying();
}

bool AudioPlayerManager::isPreviewPlaying() const
{
    return m_engine->getPreviewPlayer()->isPlaying();
}

BankData* AudioPlayerManager::getCurrentBank() const
{
    return m_currentBank ? m_currentBank() : nullptr;
}

void AudioPlayerManager::copyCurrentSampleToPlayer()
{
    auto* player = m_engine->getSamplePlayer();
    auto* bank = getCurrentBank();
    auto* sample = bank != nullptr ? bank->getSampleData(m_currentSampleNumber) : nullptr;
    // Without a bank or a sample the player is emptied, so that it does not keep the data of the
    // number chosen before.
    if (sample != nullptr)
        player->setSampleData(*sample);
    else
        player->clearSampleData();
}

void AudioPlayerManager::setCurrentSampleNumber(int n)
{
    assertMessageThread();
    // Valid numbers are 0 to 35; any other leaves the current sample and the player as they were.
    if (n < 0 || n > 35)
        return;
    m_currentSampleNumber = n;
    copyCurrentSampleToPlayer();
    rewindSample();
}

void AudioPlayerManager::sampleChanged(int n)
{
    assertMessageThread();
    if (n != m_currentSampleNumber)
        return;
    copyCurrentSampleToPlayer();
    rewindSample();
}

// Copies the sample again but, unlike sampleChanged, asks for no rewind, so editing a parameter is
// not treated as a new sample.
void AudioPlayerManager::sampleParameterChanged(int n)
{
    assertMessageThread();
    if (n == m_currentSampleNumber)
        copyCurrentSampleToPlayer();
}

void AudioPlayerManager::playSample()
{
    assertMessageThread();
    if (!m_sampleEditorShowing || !m_sampleEditorShowing())
        return;
    // A stop still flagged from the last play goes out before the player starts again, not in the
    // middle of the new play.
    deliverEndStops();
    // Without a device nothing would ever render or reach the end: the
    // player would show as playing for good.
    auto* player = m_engine->getSamplePlayer();
    if (player->isDeviceReady())
        player->start();
    watchEndStops();
}

void AudioPlayerManager::stopSample()
{
    assertMessageThread();
    m_engine->getSamplePlayer()->stop();
    rewindSample();
}

void AudioPlayerManager::rewindSample()
{
    assertMessageThread();
    auto* bank = getCurrentBank();
    auto* sample = bank != nullptr ? bank->getSampleData(m_currentSampleNumber) : nullptr;
    if (sample == nullptr)
        return;
    // Reverse playback begins at the far end: with points 100 and 900 the position is 100 forward
    // and 900 in reverse. If the preference is on and 300 to 500 is selected, it is 300 or 500
    // instead.
    const bool reverse = sample->getParameter(SampleData::kReverse) != 0;
    int position =
        reverse ? sample->getParameter(SampleData::kEndPoint) : sample->getParameter(SampleData::kStartPoint);
    if (m_sampleSelection && m_playSelectionPreference && m_playSelectionPreference())
    {
        const auto selection = m_sampleSelection();
        if (selection.isSelected())
            position = reverse ? selection.getEnd() : selection.getStart();
    }
    m_engine->getSamplePlayer()->setCurrentPosition(position);
}

void AudioPlayerManager::setSampleCurrentPosition(int position)
{
    m_engine->getSamplePlayer()->setCurrentPosition(position);
}

int AudioPlayerManager::getSampleCurrentPosition() const
{
    return m_engine->getSamplePlayer()->getCurrentPosition();
}

void AudioPlayerManager::setPlaySelection(bool playSelection)
{
    // Stored first, because waveSelectedRangeChanged decides by this member.
    m_playSelection = playSelection;
    waveSelectedRangeChanged();
}

void AudioPlayerManager::waveSelectedRangeChanged()
{
    assertMessageThread();
    auto* player = m_engine->getSamplePlayer();
    if (!m_sampleSelection || !m_playSelection)
    {
        if (player->isPlaySelected())
            player->setPlaySelected(false);
        return;
    }
    const auto selection = m_sampleSelection();
    if (selection.isSelected())
    {
        // The range goes in before the switch, so the player does not begin to follow a selection
        // with an older range. If it already follows one, the range alone is updated.
        player->setPlaySelectedRange(selection.getStart(), selection.getEnd());
        if (!player->isPlaySelected())
            player->setPlaySelected(true);
    }
    else if (player->isPlaySelected())
        player->setPlaySelected(false);
}

void AudioPlayerManager::setPlaySelectionRange(int start, int end)
{
    m_playSelectionStart = start;
    m_playSelectionEnd = end;
}

void AudioPlayerManager::setCurrentPreviewFile(const juce::File& file)
{
    assertMessageThread();
    // A path that is no existing file leaves the previous preview loaded.
    if (!file.existsAsFile())
        return;
    m_currentPreviewFile = file;
    m_engine->getPreviewPlayer()->setFile(file);
}

void AudioPlayerManager::playPreview()
{
    assertMessageThread();
    auto* player = m_engine->getPreviewPlayer();
    if (player->isDeviceReady())
        player->start();
    watchEndStops();
}

void AudioPlayerManager::stopPreview()
{
    assertMessageThread();
    m_engine->getPreviewPlayer()->stop();
}

void AudioPlayerManager::deliverEndStops()
{
    m_engine->getSamplePlayer()->deliverEndStop();
    m_engine->getPreviewPlayer()->deliverEndStop();
}

void AudioPlayerManager::watchEndStops()
{
    if (!isSamplePlaying() && !isPreviewPlaying())
        return;
    // A new play starts the count of idle ticks again; a timer already running keeps its rhythm.
    m_stoppedAtLastTick = false;
    if (!isTimerRunning())
        startTimer(kEndStopIntervalMs);
}

void AudioPlayerManager::timerCallback()
{
    // The audio thread clears a player's playing flag just before it flags
    // the stop: the look comes first, so a stopped player's flag is seen by
    // this tick's delivery or, at the latest, by the next one.
    const bool stopped = !isSamplePlaying() && !isPreviewPlaying();
    deliverEndStops();
    // Example: a play ends between ticks 1 and 2. Tick 2 finds both players stopped but the member
    // still false, so the timer goes on; tick 3 finds them stopped again, delivers and stops it.
    // The member is read after the delivery, so a play begun during it, which resets the member,
    // keeps the timer running.
    if (stopped && m_stoppedAtLastTick)
        stopTimer();
    m_stoppedAtLastTick = stopped;
}
