#pragma once

#include <atomic>

#include "common/Core/ThreadRunningAction.h"

class SampleData;

/** Reads a WAV or AIFF file into a sample on a worker thread ("SampleImport"),
    with progress and status texts, behind the progress dialog.

    At most two channels are taken, at one of the instrument's rates (6000,
    12000, 24000 or 48000 Hz); the start point becomes the first frame and the
    end point the last. Files longer than the bank's sample memory allows are
    cut. The work is done on a copy: the target is replaced by one assignment
    at the very end, and not at all when the import fails or is cancelled.
    The cancel flag is checked once per block of 48000 frames. */
class ThreadRunningSampleImporter : public ThreadRunningAction
{
public:
    static constexpr int kBlockFrames = 48000;
    static constexpr int kBankSampleMemory = 0xEA0000;

    /** Reads the bank's free sample memory and the status texts here, on
        the message thread. The
        target is not owned and must not be touched while the worker runs. */
    ThreadRunningSampleImporter(SampleData* target, const juce::File& file);
    ~ThreadRunningSampleImporter() override;

    void perform() override;
    void cancel() override { m_cancelled = true; }
    bool isSupportCancel() override { return true; }

    /** True once the target holds the imported audio. */
    bool isImported() const { return m_imported.load(); }

    /** Whether the instrument plays this rate as it is. */
    static bool isDeviceRate(int rate);

private:
    void fail(const juce::String& statusKey);
    /** The text of a status key, looked up on the message thread beforehand. */
    juce::String textOf(const juce::String& statusKey) const;

    SampleData* m_target;
    juce::File m_file;
    juce::int64 m_maxFrames = 0;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_imported{false};
    juce::StringPairArray m_texts;
};
