/*
 * Combines the bank set and the global data as two child nodes and copies, checks and loads them
 * together. The getters find the children by position, which the constructor fixes. Loading works
 * in two phases: both parts are read into staging objects first and applied only after reading has
 * succeeded, so an exception while reading leaves the present data as they were.
 */
#include "common/DataCenter/AllData.h"

#include <atomic>

#include <functional>
#include <optional>

#include "common/Base/Exception.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/ChunkReader.h"
#include "common/DataCenter/GlobalData.h"
#include "platform/userstore/UserTemporaryFolder.h"

namespace
{
// One switch shared by the whole process: isReady() of every AllData object turns false while it
// is set.
std::atomic<bool>& preparationRefused()
{
    static std::atomic<bool> refused{false};
    return refused;
}
} // namespace

void AllData::setPreparationRefusedForTesting(bool refused)
{
    preparationRefused() = refused;
}

AllData::AllData()
{
    // The order matters: getBankSet() expects child 0 and getGlobalData() child 1.
    addChildData(std::make_unique<BankSet>());
    addChildData(std::make_unique<GlobalData>());
}

// Delegates to the default constructor so that both children exist before assign() copies into
// them.
AllData::AllData(const AllData& other) : AllData()
{
    assign(other);
}

AllData& AllData::operator=(const AllData& other)
{
    assign(other);
    return *this;
}

AllData::~AllData() = default;

void AllData::assign(const AllData& other)
{
    if (&other == this)
        return;
    if (auto* banks = getBankSet(); banks != nullptr && other.getBankSet() != nullptr)
        banks->assign(*other.getBankSet());
    if (auto* global = getGlobalData(); global != nullptr && other.getGlobalData() != nullptr)
        global->assign(*other.getGlobalData());
}

BankSet* AllData::getBankSet() const
{
    return dynamic_cast<BankSet*>(getChildData(0));
}

GlobalData* AllData::getGlobalData() const
{
    return dynamic_cast<GlobalData*>(getChildData(1));
}

const BankDataInformation* AllData::getBankDataInformation(int index) const
{
    auto* banks = getBankSet();
    return banks != nullptr ? banks->getBankDataInformation(index) : nullptr;
}

void AllData::copyBank(int from, int to)
{
    if (from != to)
        if (auto* banks = getBankSet())
            banks->copyBank(from, to);
}

void AllData::swapBank(int a, int b)
{
    if (a != b)
        if (auto* banks = getBankSet())
            banks->swapBank(a, b);
}

bool AllData::isReady() const
{
    return DataSet::isReady() && !preparationRefused().load();
}

bool AllData::loadFromStream(juce::InputStream* stream)
{
    const auto id = getStreamId();
    if (!ChunkReader::isChunk(stream, id))
        throw Exception("Error_FileUnsupportedChunk");
    ChunkReader header;
    if (!header.read(stream, id) || !header.isPayloadComplete(stream))
        throw Exception("Error_FileFailedToReadDataSetHeader");

    auto* banks = getBankSet();
    auto* global = getGlobalData();
    // An empty commitBanks or loadedGlobal also means "not read yet", which makes the loop accept
    // each part once.
    std::function<void()> commitBanks;
    std::optional<GlobalData> loadedGlobal;
    {
        // Confines the parts to this chunk's payload; the false leaves the outer stream with the
        // caller. The block ends before the commit, so commitBanks must not refer to payload.
        juce::SubregionStream payload(stream, header.getPayloadStart(), header.getPayloadSize(), false);
        for (int round = 0; round < header.getElementCount(); ++round)
        {
            if (!commitBanks && banks != nullptr && ChunkReader::isChunk(&payload, banks->getStreamId()))
            {
                commitBanks = banks->prepareLoadFromStream(&payload);
            }
            else if (!loadedGlobal && global != nullptr &&
                     ChunkReader::isChunk(&payload, global->getStreamId()))
            {
                // Reads into a copy, so a failure halfway leaves the real settings untouched.
                loadedGlobal.emplace(*global);
                loadedGlobal->loadFromStream(&payload);
            }
            else
            {
                // The two parts may come in either order. An unknown or repeated part ends the
                // reading without an error: with bank set, global data, bank set, the third round
                // stops here and the first two are kept.
                break;
            }
        }
    }

    // A part absent from the stream keeps its current content.
    if (commitBanks)
        commitBanks();
    if (loadedGlobal)
        global->assign(*loadedGlobal);
    // Moves past the whole chunk, including elements the loop did not read, so the caller can go
    // on with what follows.
    stream->setPosition(header.getChunkEnd());
    return true;
}

juce::File AllData::getTemporaryFolder()
{
    return UserTemporaryFolder::getPath();
}
