/*
 * Carries out the edits on the current bank, the clipboard transfers, and the reading and saving
 * of the global settings. Undoable edits take one path: once their checks pass, beginUndoProcess
 * opens a named transaction and m_edits makes the change. Copying or swapping samples within the
 * bank, and copying or swapping stored banks, change the data directly and set m_modified here.
 * The constructor reads the settings and the destructor writes them back through the same folder
 * object.
 */
#include "common/DataCenter/DataCenter.h"

#include "common/Base/Exception.h"
#include "common/Base/PreferencesFolder.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/CurrentBankEdits.h"
#include "common/DataCenter/EffectParameterAccessor.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/StoredGlobalSettings.h"
#include "library/tbx/CTBXClipboard.h"

namespace
{
// The singleton pointer can be null, so the callers test it before use.
CTBXClipboard* getClipboard()
{
    return CTBXSingleton<CTBXClipboard>::sm_pInstance;
}
} // namespace

DataCenter::DataCenter(const StringTable* stringTable)
    : m_edits(std::make_unique<CurrentBankEdits>()), m_allData(std::make_unique<AllData>()),
      m_currentBank(std::make_unique<BankData>()), m_globalData(std::make_unique<GlobalData>()),
      m_effectParameterAccessor(std::make_unique<EffectParameterAccessor>(stringTable))
{
    // The looper length is limited by the tempo of the bank being edited.
    m_effectParameterAccessor->setTempoSource(
        [this]() -> std::optional<int>
        {
            // An empty optional tells the accessor that there is no bank to take a tempo from.
            if (m_currentBank == nullptr)
                return std::nullopt;
            return m_currentBank->getBpm();
        });
    m_settingsFolder = std::make_unique<PreferencesFolder>(StoredGlobalSettings::getPreferencesFolder());
    // The last argument receives whether an existing file went unread; the destructor relies on
    // it.
    StoredGlobalSettings::readGlobalDataFromStoredSettings(
        *m_globalData, *m_settingsFolder, StoredGlobalSettings::kFileName, &m_storedSettingsNotRead);
}

DataCenter::~DataCenter()
{
    // Saving comes before the resets because it needs both the global data and the folder. When
    // the file was not read, writing would replace its contents with values that never came from
    // it.
    if (!m_storedSettingsNotRead)
        StoredGlobalSettings::saveGlobalData(*m_globalData, *m_settingsFolder,
                                             StoredGlobalSettings::kFileName);
    m_settingsFolder.reset();
    // The accessor goes before the current bank, since its tempo source reads that bank.
    m_effectParameterAccessor.reset();
    m_globalData.reset();
    m_currentBank.reset();
    m_allData.reset();
}

void DataCenter::setEdits(std::unique_ptr<CurrentBankEdits> edits)
{
    // Null is replaced by the base class, so m_edits is never null and the methods below call it
    // unchecked.
    m_edits = edits != nullptr ? std::move(edits) : std::make_unique<CurrentBankEdits>();
}

const BankDataInformation* DataCenter::getBankDataInformation(int index) const
{
    return m_allData->getBankDataInformation(index);
}

void DataCenter::initialize()
{
    m_currentBank->initialize();
    m_modified = false;
    clearSavedFile();
}

bool DataCenter::checkBankMemorySampleFreeSpace() const
{
    // Exactly 0 bytes free still passes; only a negative value, a bank over its limit, fails. The
    // test looks at the bank as it stands and does not count the size of what is about to be
    // added.
    return m_currentBank != nullptr && m_currentBank->getSampleFreeStorageSize() >= 0;
}

bool DataCenter::checkBankMemorySequenceFreeSpace() const
{
    return m_currentBank != nullptr && m_currentBank->getSequenceFreeStorageSize() >= 0;
}

void DataCenter::beginUndoProcess(const juce::String& name)
{
    m_edits->beginTransaction(name);
}

void DataCenter::clearSample(int index)
{
    beginUndoProcess("ClearSample");
    m_edits->clearSample(index);
}

bool DataCenter::copySample(int index)
{
    auto* sample = m_currentBank->getSampleData(index);
    auto* clipboard = getClipboard();
    if (sample == nullptr || clipboard == nullptr)
        return false;
    try
    {
        juce::MemoryBlock block;
        {
            // The memory stream trims the block to the bytes written when it is destroyed, so this
            // scope has to close before the block goes to the clipboard.
            juce::MemoryOutputStream stream(block, false);
            sample->saveToStream(&stream);
        }
        return clipboard->setData(kSampleClipboardFormat, block);
    }
    catch (const Exception&)
    {
        return false;
    }
}

void DataCenter::cutSample(int index)
{
    if (!copySample(index))
        return;
    beginUndoProcess("CutSample");
    m_edits->clearSample(index);
}

void DataCenter::pasteSample(int index)
{
    if (!checkBankMemorySampleFreeSpace())
    {
        m_edits->showWarning("Error_NoFreeMemoryToCopySample");
        return;
    }
    auto* clipboard = getClipboard();
    juce::MemoryBlock block;
    if (clipboard == nullptr || !clipboard->exist(kSampleClipboardFormat) ||
        !clipboard->getData(kSampleClipboardFormat, block))
        return;
    try
    {
        // The sample is decoded completely before the transaction opens. If loadFromStream throws,
        // neither the bank nor the undo history has been touched.
        SampleData sample;
        juce::MemoryInputStream stream(block, false);
        sample.loadFromStream(&stream);
        beginUndoProcess("PasteSample");
        m_edits->setNewSample(index, sample);
    }
    catch (const Exception&)
    {
        // A damaged clipboard sample pastes nothing.
    }
}

bool DataCenter::copySample(int a, int b)
{
    if (!checkBankMemorySampleFreeSpace())
    {
        m_edits->showWarning("Error_NoFreeMemoryToCopySample");
        return false;
    }
    auto* source = m_currentBank->getSampleData(a);
    auto* target = m_currentBank->getSampleData(b);
    if (source == nullptr || target == nullptr)
        return false;
    *target = *source;
    // This change bypasses the undo actions, so the modified flag and the notices have to be
    // handled here.
    m_modified = true;
    m_edits->sampleChangedDirectly(b);
    // Sample a keeps its content, so only b can make the data being edited out of date.
    if (b == m_edits->getCurrentSampleNumber())
        m_edits->broadcastDataChanged();
    return true;
}

void DataCenter::swapSample(int a, int b)
{
    auto* first = m_currentBank->getSampleData(a);
    auto* second = m_currentBank->getSampleData(b);
    if (first == nullptr || second == nullptr)
        return;
    if (first != second)
    {
        // The copy preserves the first sample while it is overwritten. When a equals b no content
        // moves, but the flag and the notices below still follow.
        const SampleData kept(*first);
        *first = *second;
        *second = kept;
    }
    m_modified = true;
    m_edits->sampleChangedDirectly(a);
    m_edits->sampleChangedDirectly(b);
    const int current = m_edits->getCurrentSampleNumber();
    if (a == current || b == current)
        m_edits->broadcastDataChanged();
}

void DataCenter::clearSequence(int index)
{
    const SequenceData initial;
    beginUndoProcess("ClearSequence");
    m_edits->setNewSequence(index, initial);
}

bool DataCenter::copySequence(int index)
{
    auto* sequence = m_currentBank->getSequenceData(index);
    auto* clipboard = getClipboard();
    // Unlike a sample, a pattern travels as its bare image without a chunk header, so
    // pasteSequence takes the pattern's length from the block size.
    return sequence != nullptr && clipboard != nullptr &&
           clipboard->setData(kSequenceClipboardFormat, sequence->getImage());
}

void DataCenter::cutSequence(int index)
{
    if (!copySequence(index))
        return;
    const SequenceData initial;
    beginUndoProcess("CutSequence");
    m_edits->setNewSequence(index, initial);
}

void DataCenter::pasteSequence(int index)
{
    if (!checkBankMemorySequenceFreeSpace())
    {
        m_edits->showWarning("Error_NoFreeMemoryToCopyPattern");
        return;
    }
    auto* clipboard = getClipboard();
    juce::MemoryBlock block;
    if (clipboard == nullptr || !clipboard->exist(kSequenceClipboardFormat) ||
        !clipboard->getData(kSequenceClipboardFormat, block))
        return;
    SequenceData sequence;
    // The limit is compared as size_t before the cast, so a huge block cannot wrap to a small int.
    // A size that setDataSize refuses also pastes nothing.
    if (block.getSize() > static_cast<size_t>(SequenceData::kMaxSize) ||
        !sequence.setDataSize(static_cast<int>(block.getSize())))
        return;
    // An empty block is valid and gives a pattern of size 0; there is nothing to copy then.
    if (block.getSize() > 0)
        std::memcpy(sequence.getData(), block.getData(), block.getSize());
    beginUndoProcess("PasteSequence");
    m_edits->setNewSequence(index, sequence);
}

void DataCenter::copySequence(int a, int b)
{
    if (!checkBankMemorySequenceFreeSpace())
    {
        m_edits->showWarning("Error_NoFreeMemoryToCopyPattern");
        return;
    }
    auto* source = m_currentBank->getSequenceData(a);
    // Slot b is only checked for existence, before a transaction is opened for it.
    if (source == nullptr || m_currentBank->getSequenceData(b) == nullptr)
        return;
    beginUndoProcess("CopySequence");
    m_edits->setNewSequence(b, *source);
}

void DataCenter::swapSequence(int a, int b)
{
    auto* first = m_currentBank->getSequenceData(a);
    auto* second = m_currentBank->getSequenceData(b);
    if (first == nullptr || second == nullptr)
        return;
    // The first replacement below overwrites slot a, so its pattern is copied beforehand for slot
    // b. Both replacements follow a single beginUndoProcess and so belong to one undo step.
    const SequenceData kept(*first);
    beginUndoProcess("SwapSequence");
    m_edits->setNewSequence(a, *second);
    m_edits->setNewSequence(b, kept);
}

void DataCenter::copyBank(int from, int to)
{
    // Stored banks are changed without m_edits, so there is no undo step and the flag is set
    // directly.
    m_allData->copyBank(from, to);
    m_modified = true;
}

void DataCenter::swapBank(int a, int b)
{
    m_allData->swapBank(a, b);
    m_modified = true;
}
