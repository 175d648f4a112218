#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "common/DataCenter/StoredBankData.h"

class StoredBankFolder;

/** A stored bank slot that keeps its bank as one "4807BnkD" chunk in a file
    of its own in this editor's stored bank folder (`StoredBankFolder`),
    which no other editor of the user shares. The file is only ever
    replaced as a whole, so a failed store keeps the old bank. A new slot's
    file is empty and holds the default bank until another is stored. */
class FileBasedStoredBankData : public StoredBankData
{
public:
    /** Prepares the folder and the empty file "tempBank_<n>", which holds
        the default bank; the slot is not ready when any of that failed. */
    FileBasedStoredBankData();
    ~FileBasedStoredBankData() override;

    /** Shows a warning box with an OK button for a text key. */
    using WarningReporter = std::function<void(const juce::String& key)>;
    /** Installs where isReady() reports an unprepared slot: the application
        shows a box; without a reporter nothing is shown. */
    static void setWarningReporter(WarningReporter reporter);

    /** False, after reporting "Error_FileFailedToPrepareTemporaryFile", when
        the slot could not be prepared. */
    bool isReady() const override;
    const juce::File& getTemporaryFile() const { return m_file; }
    /** The per-user temporary folder when it belonged to another user and
        the file is kept in a private folder beside it instead; otherwise the
        nonexistent file. */
    juce::File getForeignTemporaryFolder() const;

    /** Writes the stored chunk as it is in the file; throws
        "Error_FileFailedToReadTemporaryFile" when the file is missing or is
        not a whole bank chunk. */
    bool saveToStream(juce::OutputStream* stream) override;
    int getStreamLength() override;
    void initialize() override;

    bool assign(StoredBankData* other) override;
    bool swap(StoredBankData* other) override;
    bool loadBankData(BankData* bank) override;
    bool storeBankData(BankData* bank) override;
    std::unique_ptr<PendingLoad> prepareLoadFromStream(juce::InputStream* stream) override;

    static constexpr int kBufferSize = 32768;

private:
    bool m_ready = true;
    /** The folder of the file, kept while the file is there. */
    std::shared_ptr<StoredBankFolder> m_folder;
    juce::File m_file;

    static std::atomic<int> m_nextFileIndex;
};
