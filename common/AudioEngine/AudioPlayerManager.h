#pragma once

#include <functional>
#include <juce_events/juce_events.h>
#include <memory>

#include "common/GUI/Model/WaveSelectedStatus.h"

class AudioEngine;
class AudioPreferences;
class BankData;

/** The one entry to playback: the current sample and its player, and the
    preview of browser files. It owns the audio engine and opens the device
    at start-up; with VXGBX_NO_AUDIO=1 the engine has no device types and is
    never started. Message thread only. While a player plays, its timer turns
    the stops that the players reach on the audio thread into their messages;
    it stops once both players have stopped and their stops are sent. */
class AudioPlayerManager : private juce::Timer
{
public:
    /** Shows a device failure: the key, as a warning without Cancel. */
    using FailureDisplay = std::function<void(const juce::String& key)>;

    /** The engine plays with the given settings (the application hands in
        the preferences' own), else with its own; they must outlive it. */
    explicit AudioPlayerManager(AudioPreferences* settings = nullptr);
    /** With a given engine (tests); the device is not started. */
    explicit AudioPlayerManager(std::unique_ptr<AudioEngine> engine);
    ~AudioPlayerManager() override;

    AudioEngine* getAudioEngine() const { return m_engine.get(); }

    /** Opens the device; a failure is shown unless there is no display, in
        one box whose detail line gives the device's own error and, at
        start-up, where to choose another device. At start-up the box goes
        without the modal bracket; later it takes it. */
    void setupAudioDevice(bool inModalBracket = true);
    void reopenAudioDevice();

    bool isSamplePlaying() const;
    bool isPreviewPlaying() const;
    void setCurrentSampleNumber(int n);
    int getCurrentSampleNumber() const { return m_currentSampleNumber; }
    void sampleChanged(int n);
    void sampleParameterChanged(int n);
    /** Starts the sample player when the sample page shows its waveform
        editor and a device has started; otherwise does nothing. */
    void playSample();
    void stopSample();
    void rewindSample();
    void setSampleCurrentPosition(int position);
    int getSampleCurrentPosition() const;
    void setPlaySelection(bool playSelection);
    bool isPlaySelection() const { return m_playSelection; }
    void waveSelectedRangeChanged();
    void setPlaySelectionRange(int start, int end);
    void setCurrentPreviewFile(const juce::File& file);
    /** Starts the preview player when a device has started. */
    void playPreview();
    void stopPreview();

    /** Sends the stops the players reached at their ends. */
    void deliverEndStops();

    /** One tick of the end-stop timer: sends the stops reached; the timer
        stops on the second tick in a row that finds both players stopped, so
        that a stop flagged just after the first look is still sent. */
    void timerCallback() override;
    /** True while the end-stop timer runs: from a play's start until its stop is sent. */
    bool isWatchingEndStops() const { return isTimerRunning(); }

    static constexpr int kEndStopIntervalMs = 10;

    /** True while the sample page with its waveform editor is shown: only
        then does playSample start the player. The Host installs it. */
    void setSampleEditorShowingCheck(std::function<bool()> check)
    {
        m_sampleEditorShowing = std::move(check);
    }

    /** The waveform editor's selection, which the player follows when it
        plays the selection. The Host installs it. */
    void setSampleSelectionSource(std::function<WaveSelectedStatus()> source)
    {
        m_sampleSelection = std::move(source);
    }

    /** The bank whose samples the player plays: the current bank. The Host
        installs it; without it there is none. */
    void setCurrentBankSource(std::function<BankData*()> source) { m_currentBank = std::move(source); }

    /** Whether a rewind goes to the waveform selection: the preference
        "AudioPlaySelection". The Host installs it; without it, never. */
    void setPlaySelectionPreference(std::function<bool()> preference)
    {
        m_playSelectionPreference = std::move(preference);
    }

    /** Whether a box can be shown; the application installs a check of the X connection. */
    static std::function<bool()>& displayCheck();

private:
    BankData* getCurrentBank() const;
    void copyCurrentSampleToPlayer();
    /** Starts the end-stop timer when a player plays. */
    void watchEndStops();

    std::unique_ptr<AudioEngine> m_engine;
    int m_currentSampleNumber = 0;
    juce::File m_currentPreviewFile;
    bool m_playSelection = false;
    int m_playSelectionStart = 0;
    int m_playSelectionEnd = 0;
    std::function<bool()> m_sampleEditorShowing;
    std::function<WaveSelectedStatus()> m_sampleSelection;
    std::function<BankData*()> m_currentBank;
    std::function<bool()> m_playSelectionPreference;
    bool m_stoppedAtLastTick = false;
};
