#include "common/DataCenter/FileBasedStoredBankData.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Base/Exception.h"
#include "common/DataCenter/BankChunkCopier.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/ChunkReader.h"
#include "library/tbx/ReadThroughInputStream.h"
#include "library/tbx/SafeFileWriter.h"
#include "platform/userstore/StoredBankFolder.h"

std::atomic<int> FileBasedStoredBankData::m_nextFileIndex{0};

namespace
{
FileBasedStoredBankData::WarningReporter& warningReporter()
{
    static FileBasedStoredBankData::WarningReporter reporter;
    return reporter;
}

/** A temporary file is never read after a crash: the next run makes its own,
    so its writes need not wait for the disk. */
constexpr auto kTemporarySync = SafeFileWriter::Sync::none;

/** A default bank's chunk and summary, made once: a slot holds that bank
    while its file is still empty. */
struct DefaultBank
{
    juce::MemoryBlock chunk;
    BankDataInformation information;
};

const DefaultBank& defaultBank()
{
    static const DefaultBank made = []
    {
        BankData bank;
        juce::MemoryOutputStream out;
        bank.saveToStream(&out);
        DefaultBank result{out.getMemoryBlock(), {}};
        result.information.updateInformationFrom(&bank);
        return result;
    }();
    return made;
}

/** What a slot's file holds: nothing yet (the default bank), a bank's chunk,
    or it is not there. */
enum class FileContent
{
    missing,
    defaultBank,
    chunk
};

FileContent contentOf(juce::FileInputStream& in)
{
    if (!in.openedOk())
        return FileContent::missing;
    return in.getTotalLength() == 0 ? FileContent::defaultBank : FileContent::chunk;
}

bool writeBank(const juce::File& file, BankData& bank)
{
    try
    {
        return SafeFileWriter::write(
            file, [&bank](juce::OutputStream& out) { return bank.saveToStream(&out); },
            FileBasedStoredBankData::kBufferSize, kTemporarySync);
    }
    catch (const Exception&)
    {
        return false;
    }
}

/** A bank written to a staging file beside the slot's file; renamed over it
    on commit, removed otherwise. */
class FilePendingLoad : public StoredBankData::PendingLoad
{
public:
    FilePendingLoad(juce::File staging, juce::File& target, BankDataInformation& information,
                    const BankDataInformation& loaded)
        : m_staging(std::move(staging)), m_target(target), m_information(information), m_loaded(loaded)
    {
    }

    ~FilePendingLoad() override
    {
        if (!m_committed)
            m_staging.deleteFile();
    }

    void commit() override
    {
        if (!SafeFileWriter::replace(m_staging, m_target, kTemporarySync))
            throw Exception("Error_FileFailedToWriteTemporaryFile");
        m_committed = true;
        m_information = m_loaded;
    }

private:
    juce::File m_staging;
    juce::File& m_target;
    BankDataInformation& m_information;
    BankDataInformation m_loaded;
    bool m_committed = false;
};
} // namespace

FileBasedStoredBankData::FileBasedStoredBankData()
{
    m_folder = StoredBankFolder::acquire();
    if (m_folder == nullptr)
    {
        m_ready = false;
        return;
    }

    m_file = m_folder->getFolder().getChildFile("tempBank_" + juce::String(m_nextFileIndex++));
    if (m_file.exists() && !m_file.deleteRecursively())
    {
        m_ready = false;
        return;
    }

    // The file starts empty and stands for the default bank until a bank is
    // stored: every slot made (those of each file loaded among them) would
    // otherwise write the same default bank first.
    const int fd =
        ::open(m_file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || ::close(fd) != 0)
    {
        m_ready = false;
        return;
    }
    m_information = defaultBank().information;
}

FileBasedStoredBankData::~FileBasedStoredBankData()
{
    if (m_file.existsAsFile())
        m_file.deleteFile();
}

juce::File FileBasedStoredBankData::getForeignTemporaryFolder() const
{
    return m_folder != nullptr ? m_folder->getForeignFolder() : juce::File();
}

void FileBasedStoredBankData::setWarningReporter(WarningReporter reporter)
{
    warningReporter() = std::move(reporter);
}

bool FileBasedStoredBankData::isReady() const
{
    if (m_ready)
        return true;
    if (const auto& report = warningReporter())
        report("Error_FileFailedToPrepareTemporaryFile");
    return false;
}

int FileBasedStoredBankData::getStreamLength()
{
    struct stat info
    {
    };
    if (::stat(m_file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size == 0)
        return static_cast<int>(defaultBank().chunk.getSize());
    return static_cast<int>(m_file.getSize());
}

bool FileBasedStoredBankData::saveToStream(juce::OutputStream* stream)
{
    juce::FileInputStream in(m_file);
    const auto content = contentOf(in);
    if (content == FileContent::defaultBank)
        return stream->write(defaultBank().chunk.getData(), defaultBank().chunk.getSize());
    ChunkReader chunk;
    const auto size = m_file.getSize();
    if (content == FileContent::missing || !chunk.read(&in, getStreamId()) || chunk.getChunkEnd() != size)
        throw Exception("Error_FileFailedToReadTemporaryFile");

    // Large blocks pass through the output's buffer unbuffered; a bank
    // smaller than one block takes a block of its own size.
    in.setPosition(0);
    const int blockSize = static_cast<int>(juce::jmin<juce::int64>(size, 8 * kBufferSize));
    juce::HeapBlock<char> buffer(blockSize);
    for (juce::int64 left = size; left > 0;)
    {
        const int wanted = static_cast<int>(juce::jmin<juce::int64>(left, blockSize));
        if (in.read(buffer.get(), wanted) != wanted)
            throw Exception("Error_FileFailedToReadTemporaryFile");
        if (!stream->write(buffer.get(), static_cast<size_t>(wanted)))
            return false;
        left -= wanted;
    }
    return true;
}

void FileBasedStoredBankData::initialize()
{
    BankData bank;
    bank.initialize();
    m_information.updateInformationFrom(&bank);
    storeBankData(&bank);
}

bool FileBasedStoredBankData::assign(StoredBankData* other)
{
    auto* file = dynamic_cast<FileBasedStoredBankData*>(other);
    if (file == nullptr)
        return StoredBankData::assign(other);
    if (file == this)
        return true;

    const auto source = file->m_file;
    const bool copied = SafeFileWriter::write(
        m_file,
        [&source](juce::OutputStream& out)
        {
            juce::FileInputStream in(source);
            return in.openedOk() && out.writeFromInputStream(in, -1) == source.getSize();
        },
        kBufferSize, kTemporarySync);
    if (copied)
        m_information = file->m_information;
    return copied;
}

bool FileBasedStoredBankData::swap(StoredBankData* other)
{
    auto* file = dynamic_cast<FileBasedStoredBankData*>(other);
    if (file == nullptr)
        return StoredBankData::swap(other);
    std::swap(m_file, file->m_file);
    std::swap(m_folder, file->m_folder);
    std::swap(m_information, file->m_information);
    return true;
}

bool FileBasedStoredBankData::loadBankData(BankData* bank)
{
    if (bank == nullptr)
        return false;
    juce::FileInputStream file(m_file);
    const auto content = contentOf(file);
    if (content == FileContent::missing)
        return false;
    juce::MemoryInputStream defaultBankIn(defaultBank().chunk, false);
    // The chunk readers read a few bytes at a time.
    ReadThroughInputStream in(file, kBufferSize);
    try
    {
        bank->loadFromStream(
            content == FileContent::defaultBank ? static_cast<juce::InputStream*>(&defaultBankIn) : &in);
    }
    catch (const Exception&)
    {
        return false;
    }
    m_information.updateInformationFrom(bank);
    return true;
}

bool FileBasedStoredBankData::storeBankData(BankData* bank)
{
    if (bank == nullptr || !writeBank(m_file, *bank))
        return false;
    m_information.updateInformationFrom(bank);
    return true;
}

std::unique_ptr<StoredBankData::PendingLoad>
FileBasedStoredBankData::prepareLoadFromStream(juce::InputStream* stream)
{
    BankDataInformation loaded;
    const auto staging = m_file.getSiblingFile(m_file.getFileName() + ".load");

    // A chunk in the form the save writes goes into the file as it is;
    // anything else is decoded, converted and written anew. A chunk of an
    // older version is known by its header and goes straight to the decoding
    // load, so that it is written once.
    bool copied = false;
    if (BankChunkCopier::hasCurrentHeader(*stream))
    {
        const bool written = SafeFileWriter::write(
            staging,
            [&](juce::OutputStream& out)
            {
                copied = BankChunkCopier::copy(*stream, out, loaded);
                return copied;
            },
            kBufferSize, kTemporarySync);
        if (copied && !written)
            throw Exception("Error_FileFailedToWriteTemporaryFile");
    }
    if (!copied)
    {
        BankData bank;
        bank.loadFromStream(stream);
        if (!writeBank(staging, bank))
            throw Exception("Error_FileFailedToWriteTemporaryFile");
        loaded.updateInformationFrom(&bank);
    }
    return std::make_unique<FilePendingLoad>(staging, m_file, m_information, loaded);
}
