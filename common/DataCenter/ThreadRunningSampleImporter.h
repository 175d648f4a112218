#pragma once

#include <atomic>
#include <memory>

#include "common/Base/ThreadRunningAction.h"

class BankData;
class SampleData;
class SampleDataFsConverter;
class SampleImporter;

/** Reads a WAV or AIFF file into a sample on a worker thread ("SampleImport"),
    with progress and status texts, behind the progress dialog.

    At most two channels are taken. 44100 and 96000 Hz are converted to
    48000 Hz; the instrument's own rates (6000, 12000, 24000 and 48000 Hz)
    are kept, and any other rate is relabelled 48000 Hz frame for frame. The
    start point becomes the first frame and the end point the last. Files
    longer than the bank's sample memory allows are cut. A conversion runs as
    the file is read, into the buffer that becomes the sample's audio: the
    file's frames at their own rate are never held whole. The target's audio
    is replaced at the very end, and not at all when the import fails or is
    cancelled. A cancel takes effect within one block of 48000 frames, or
    within one block of the conversion. */
class ThreadRunningSampleImporter : public ThreadRunningAction, private juce::ChangeListener
{
public:
    /** The headroom beyond the bank's free memory that an import may take;
        the rate conversion allows the same. */
    static constexpr int kBankSampleMemory = 0xEA0000;

    /** Makes the importer for the file and reads the bank's free sample
        memory and the status texts here, on the message thread. The target
        and the bank are not owned and must not be touched while the worker
        runs; without a bank only the headroom is free. A failure's status
        text names the file on a line of its own. */
    ThreadRunningSampleImporter(SampleData* target, const juce::File& file, const BankData* bank = nullptr);
    /** The same with an importer of the caller's (null: no importer). */
    ThreadRunningSampleImporter(SampleData* target, std::unique_ptr<SampleImporter> importer,
                                const BankData* bank = nullptr);
    ~ThreadRunningSampleImporter() override;

    void perform() override;
    void cancel() override;
    bool isSupportCancel() override { return true; }

    /** True once the target holds the imported audio. */
    bool isImported() const { return m_imported.load(); }
    /** The most frames an import takes. */
    int getMaxFrames() const { return m_maxFrames; }

protected:
    /** Called on the worker thread just before a rate conversion starts. */
    virtual void conversionStarting() {}

private:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void fail(const juce::String& statusKey);
    void cancelled();
    /** Ends after the importer could not open or read the file. */
    void readFailed();
    /** The text of a status key, looked up on the message thread beforehand. */
    juce::String textOf(const juce::String& statusKey) const;

    std::unique_ptr<SampleImporter> m_importer;
    std::unique_ptr<SampleDataFsConverter> m_converter;
    SampleData* m_target;
    const BankData* m_bank;
    juce::CriticalSection m_lock;
    int m_maxFrames = 0;
    std::atomic<bool> m_imported{false};
    juce::StringPairArray m_texts;
    juce::String m_path;
};
