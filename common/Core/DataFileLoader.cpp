/*
 * Loads files in a fixed order: check the objects and the file, ask about unsaved changes where
 * requested, read into a temporary object, and only then change the live data and tell the
 * listeners. loadItem does the reading for all loaders and shows its own warning, so they just
 * return false after it. The live objects come from the data center, the Host or the file manager
 * and are looked up again on each call. newBankData reads no file and goes straight from the
 * question to the reset.
 */
#include "common/Core/DataFileLoader.h"

#include <memory>

#include "common/Actions/SetNewSequenceAction.h"
#include "common/Base/Exception.h"
#include "common/Core/FileDiscardChecker.h"
#include "common/Core/FileManager.h"
#include "common/Core/FileWarnings.h"
#include "common/Core/Host.h"
#include "common/Core/TransmitNoticeManager.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceSet.h"
#include "common/DataCenter/StoredBankData.h"
#include "library/tbx/ReadThroughInputStream.h"

namespace
{
Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}

constexpr int kLoadBufferSize = 32768;
} // namespace

bool DataFileLoader::loadItem(Data& item, const juce::File& file)
{
    juce::FileInputStream stream(file);
    if (stream.failedToOpen())
    {
        FileWarnings::show("Error_FileFailedToOpen", file);
        return false;
    }
    // The chunk readers read a few bytes at a time; bank chunks copied as
    // they are pass through in large blocks.
    ReadThroughInputStream buffered(stream, kLoadBufferSize);
    // Items report a bad file by throwing Exception, which ends here as a warning box. The item
    // may be half filled by then, which is why the callers pass a temporary one.
    try
    {
        item.loadFromStream(&buffered);
    }
    catch (const Exception& e)
    {
        FileWarnings::show(e, file);
        return false;
    }
    return true;
}

bool DataFileLoader::executeLoadBankData(const juce::File& file, bool askDiscard)
{
    auto* host = getHost();
    auto* dataCenter = ::getDataCenter();
    auto* current = getCurrentBankData();
    // The file is checked before the discard question, so nobody is asked to give up changes for a
    // file that is not there.
    if (host == nullptr || dataCenter == nullptr || current == nullptr || !m_files.checkFileExisting(file))
        return false;
    if (askDiscard && !FileDiscardChecker().execute())
        return false;

    // A damaged file leaves the bank as it was: it is read into a bank of
    // its own first.
    auto loaded = std::make_unique<BankData>();
    if (!loadItem(*loaded, file))
        return false;
    *current = *loaded;
    // These follow the copy, so a failed read leaves the modified flag and the saved file alone.
    // The file set here is the one DataFileSaver::saveBankData later writes to without asking.
    dataCenter->setModified(false);
    dataCenter->setSavedFile(file);
    clearUndoHistory();
    clearTransmitNotice();
    host->resetCurrentSampleToPlayer(false);
    host->clearSampleSelectedStatus();
    host->broadcastChangeMessage();
    return true;
}

// Fills the given bank only: the modified flag, the saved file, the undo history and the listeners
// are left alone, and there is no discard question.
bool DataFileLoader::executeLoadBankData(const juce::File& file, BankData* bank)
{
    if (bank == nullptr || !m_files.checkFileExisting(file))
        return false;
    auto loaded = std::make_unique<BankData>();
    if (!loadItem(*loaded, file))
        return false;
    *bank = *loaded;
    return true;
}

bool DataFileLoader::executeLoadAllData(const juce::File& file, bool askDiscard)
{
    auto* host = getHost();
    auto* allData = m_files.getAllData();
    if (host == nullptr || allData == nullptr || !m_files.checkFileExisting(file))
        return false;
    if (askDiscard && !FileDiscardChecker().execute())
        return false;

    // Read into a scratch tree with temporary bank files of its own; the
    // stored banks change only when the whole file was read.
    auto scratch = std::make_unique<AllData>();
    if (!loadItem(*scratch, file))
        return false;
    auto* banks = allData->getBankSet();
    auto* loadedBanks = scratch->getBankSet();
    if (banks == nullptr || loadedBanks == nullptr)
        return false;
    for (int i = 0; i < BankSet::kNumBanks; ++i)
    {
        auto* slot = banks->getStoredBankData(i);
        // Banks change places one at a time, and any of these swaps can fail, so the loop has to
        // be able to go back.
        if (slot == nullptr || !slot->swap(loadedBanks->getStoredBankData(i)))
        {
            // Swapping the same pairs again restores them. If bank 3 fails, banks 2, 1 and 0 are
            // swapped back; if bank 0 fails, j starts at -1 and nothing is undone.
            for (int j = i - 1; j >= 0; --j)
                banks->getStoredBankData(j)->swap(loadedBanks->getStoredBankData(j));
            FileWarnings::show("Error_FileFailedToWriteTemporaryFile");
            return false;
        }
    }
    // The global settings come last, after all banks are in place, so the roll-back above need not
    // cover them.
    if (auto* global = allData->getGlobalData(); global != nullptr && scratch->getGlobalData() != nullptr)
        global->assign(*scratch->getGlobalData());
    host->resetCurrentSampleToPlayer(false);
    host->broadcastChangeMessage();
    return true;
}

bool DataFileLoader::executeLoadSequenceSet(const juce::File& file)
{
    if (getHost() == nullptr || m_files.getSequenceSet() == nullptr || !m_files.checkFileExisting(file))
        return false;
    SequenceSet loaded;
    if (!loadItem(loaded, file))
        return false;
    if (auto* dataCenter = ::getDataCenter())
        dataCenter->beginUndoProcess("LoadSequence");
    bool changed = false;
    for (int i = 0; i < 16; ++i)
    {
        auto* pattern = loaded.getSequenceData(i);
        auto* current = m_files.getSequenceData(i);
        if (pattern == nullptr || current == nullptr)
            return changed;
        if (*pattern == *current)
            continue; // an unchanged pattern is no undo step
        auto action = std::make_unique<SetNewSequenceAction>(i, pattern);
        auto* undoManager = getHost()->getUndoManager();
        // UndoManager::perform takes ownership and deletes the action even when it fails, hence
        // release(). Without a manager the unique_ptr keeps the action and frees it after the
        // direct call.
        const bool performed =
            undoManager != nullptr ? undoManager->perform(action.release()) : action->perform();
        if (!performed)
            return false;
        changed = true;
    }
    // Also false when every pattern equals the current one, so false does not always mean a failed
    // load.
    return changed;
}

bool DataFileLoader::executeLoadGlobalData(const juce::File& file)
{
    auto* dataCenter = ::getDataCenter();
    auto* global = m_files.getGlobalData();
    if (dataCenter == nullptr || global == nullptr || !m_files.checkFileExisting(file))
        return false;
    // Starts from the current settings, so whatever the read does not set keeps its present value
    // when the copy is assigned back.
    GlobalData loaded(*global);
    if (!loadItem(loaded, file))
        return false;
    global->assign(loaded);
    dataCenter->setModified(true);
    broadcastChangeMessage(&m_files);
    return true;
}

void DataFileLoader::newBankData()
{
    auto* host = getHost();
    auto* dataCenter = ::getDataCenter();
    // The question is the last condition, so it appears only when the reset can really be carried
    // out.
    if (host == nullptr || dataCenter == nullptr || !FileDiscardChecker().execute())
        return;
    dataCenter->initialize();
    host->resetCurrentSampleToPlayer(false);
    clearUndoHistory();
    clearTransmitNotice();
    host->broadcastChangeMessage();
}

void DataFileLoader::clearUndoHistory()
{
    if (auto* host = getHost(); host != nullptr && host->getUndoManager() != nullptr)
        host->getUndoManager()->clearUndoHistory();
}
