/*
 * Holds eight bank slots as children of a DataSet and passes each request to the slot with the
 * given index. The constructors create the slots, and later copying moves contents between
 * existing slots rather than replacing them. Loading has two phases: prepareLoadFromStream reads
 * and stages the banks, and the function it returns commits them. An index outside 0 to 7 gives a
 * null slot, which the methods answer with false, null or no action.
 */
#include "common/DataCenter/BankSet.h"

#include <vector>

#include "common/Base/Exception.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/ChunkReader.h"
#include "common/DataCenter/FileBasedStoredBankData.h"
#include "common/DataCenter/MemoryBasedStoredBankData.h"

BankSet::BankSet()
{
    createSlots();
}

BankSet::BankSet(const BankSet& other)
{
    // The slots must exist first, because assign fills existing slots and creates none. It leaves
    // m_memoryFallback alone: the flag describes where this object's own slots live, not those of
    // the source.
    createSlots();
    assign(other);
}

BankSet& BankSet::operator=(const BankSet& other)
{
    assign(other);
    return *this;
}

BankSet::~BankSet() = default;

void BankSet::createSlots()
{
    for (int i = 0; i < kNumBanks; ++i)
    {
        std::unique_ptr<StoredBankData> slot = std::make_unique<FileBasedStoredBankData>();
        // One slot without a usable file is enough to set the flag for the whole set; the other
        // slots may still be file based.
        if (!slot->isReady())
        {
            slot = std::make_unique<MemoryBasedStoredBankData>();
            m_memoryFallback = true;
        }
        addChildData(std::move(slot));
    }
}

void BankSet::assign(const BankSet& other)
{
    if (&other == this)
        return;
    for (int i = 0; i < kNumBanks; ++i)
    {
        auto* slot = getStoredBankData(i);
        auto* source = other.getStoredBankData(i);
        if (slot != nullptr && source != nullptr)
            slot->assign(source);
    }
}

StoredBankData* BankSet::getStoredBankData(int index) const
{
    if (index < 0 || index >= kNumBanks)
        return nullptr;
    return dynamic_cast<StoredBankData*>(getChildData(index));
}

juce::File BankSet::getForeignTemporaryFolder() const
{
    // Slots kept in memory fail the cast and are skipped; the first file slot that reports a
    // foreign folder decides the answer.
    for (int i = 0; i < kNumBanks; ++i)
        if (auto* slot = dynamic_cast<FileBasedStoredBankData*>(getStoredBankData(i)))
            if (const auto foreign = slot->getForeignTemporaryFolder(); foreign != juce::File())
                return foreign;
    return {};
}

const BankDataInformation* BankSet::getBankDataInformation(int index) const
{
    auto* slot = getStoredBankData(index);
    return slot != nullptr ? &slot->getBankDataInformation() : nullptr;
}

bool BankSet::isValidStorageSize() const
{
    for (int i = 0; i < kNumBanks; ++i)
    {
        const auto* information = getBankDataInformation(i);
        // A missing slot counts as not fitting, so true means that all the slots were checked.
        if (information == nullptr || !information->isValidStorageSize())
            return false;
    }
    return true;
}

bool BankSet::loadBankDataFrom(BankData* bank, int index)
{
    auto* slot = getStoredBankData(index);
    return bank != nullptr && slot != nullptr && slot->loadBankData(bank);
}

bool BankSet::storeBankDataTo(BankData* bank, int index)
{
    auto* slot = getStoredBankData(index);
    return bank != nullptr && slot != nullptr && slot->storeBankData(bank);
}

void BankSet::copyBank(int from, int to)
{
    auto* source = getStoredBankData(from);
    auto* target = getStoredBankData(to);
    if (source != nullptr && target != nullptr)
        target->assign(source);
}

void BankSet::swapBank(int a, int b)
{
    auto* first = getStoredBankData(a);
    auto* second = getStoredBankData(b);
    if (first != nullptr && second != nullptr)
        first->swap(second);
}

void BankSet::updateBankDataInformation(const BankData* bank, int index)
{
    if (auto* slot = getStoredBankData(index))
        slot->updateBankDataInformation(bank);
}

bool BankSet::loadFromStream(juce::InputStream* stream)
{
    // The trailing call commits at once. If preparing throws, it is never reached and the slots
    // keep their banks.
    prepareLoadFromStream(stream)();
    return true;
}

std::function<void()> BankSet::prepareLoadFromStream(juce::InputStream* stream)
{
    const auto id = getStreamId();
    if (!ChunkReader::isChunk(stream, id))
        throw Exception("Error_FileUnsupportedChunk");
    ChunkReader header;
    if (!header.read(stream, id) || header.getElementCount() < 0 || !header.isPayloadComplete(stream))
        throw Exception("Error_FileFailedToReadDataSetHeader");

    // Every bank is read and staged first; the slots change only when all
    // of them could be read.
    auto pending = std::make_shared<std::vector<std::unique_ptr<StoredBankData::PendingLoad>>>();
    {
        juce::SubregionStream payload(stream, header.getPayloadStart(), header.getPayloadSize(), false);
        // A header that announces 12 banks is read for 8 at most; with 3, slots 3 to 7 are not
        // touched.
        const int count = juce::jmin(header.getElementCount(), kNumBanks);
        for (int i = 0; i < count; ++i)
        {
            auto* slot = getStoredBankData(i);
            // Staging ends at the first chunk of another kind; the banks staged before it are
            // still committed.
            if (slot == nullptr || !ChunkReader::isChunk(&payload, slot->getStreamId()))
                break;
            pending->push_back(slot->prepareLoadFromStream(&payload));
        }
    }
    // Staging may stop before the payload ends, so the position is set explicitly for whatever
    // follows the set.
    stream->setPosition(header.getChunkEnd());

    // std::function needs a copyable callable, and a vector of unique_ptr is not copyable, hence
    // the shared_ptr.
    return [pending]
    {
        for (auto& load : *pending)
            load->commit();
        // A second call then finds an empty list and commits nothing.
        pending->clear();
    };
}
