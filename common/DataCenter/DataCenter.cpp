#include "common/DataCenter/DataCenter.h"

#include <juce_data_structures/juce_data_structures.h>

#include "common/Actions/ActionEnvironment.h"
#include "common/Actions/ClearSampleAction.h"
#include "common/Actions/SetNewSampleAction.h"
#include "common/Actions/SetNewSequenceAction.h"
#include "common/Base/Exception.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/EffectParameterAccessor.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/StoredGlobalSettings.h"
#include "library/tbx/CTBXClipboard.h"

namespace
{
CTBXClipboard* getClipboard()
{
    return CTBXSingleton<CTBXClipboard>::sm_pInstance;
}

ActionEnvironment& env()
{
    return ActionEnvironment::get();
}
} // namespace

DataCenter::DataCenter(const StringTable* stringTable)
    : m_allData(std::make_unique<AllData>()), m_currentBank(std::make_unique<BankData>()),
      m_globalData(std::make_unique<GlobalData>()),
      m_effectParameterAccessor(std::make_unique<EffectParameterAccessor>(stringTable))
{
    // The looper length is limited by the tempo of the bank being edited.
    m_effectParameterAccessor->setTempoSource(
        [this]() -> std::optional<int>
        {
            if (m_currentBank == nullptr)
                return std::nullopt;
            return m_currentBank->getBpm();
        });
    StoredGlobalSettings::readGlobalDataFromStoredSettings(*m_globalData,
                                                           StoredGlobalSettings::getStoredSettingsFile());
}

DataCenter::~DataCenter()
{
    StoredGlobalSettings::saveGlobalData(*m_globalData, StoredGlobalSettings::getStoredSettingsFile());
    m_effectParameterAccessor.reset();
    m_globalData.reset();
    m_currentBank.reset();
    m_allData.reset();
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
    return m_currentBank != nullptr && m_currentBank->getSampleFreeStorageSize() >= 0;
}

bool DataCenter::checkBankMemorySequenceFreeSpace() const
{
    return m_currentBank != nullptr && m_currentBank->getSequenceFreeStorageSize() >= 0;
}

void DataCenter::beginUndoProcess(const juce::String& name)
{
    if (auto* undoManager = env().getUndoManager())
        undoManager->beginNewTransaction(name);
}

void DataCenter::perform(std::unique_ptr<ActionBase> action)
{
    if (auto* undoManager = env().getUndoManager())
        undoManager->perform(action.release());
    else
        action->perform();
}

void DataCenter::sampleChangedDirectly(int index)
{
    env().sampleChanged(index);
}

void DataCenter::clearSample(int index)
{
    beginUndoProcess("ClearSample");
    perform(std::make_unique<ClearSampleAction>(index));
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
    perform(std::make_unique<ClearSampleAction>(index));
}

void DataCenter::pasteSample(int index)
{
    if (!checkBankMemorySampleFreeSpace())
    {
        env().showWarning("Error_NoFreeMemoryToCopySample");
        return;
    }
    auto* clipboard = getClipboard();
    juce::MemoryBlock block;
    if (clipboard == nullptr || !clipboard->exist(kSampleClipboardFormat) ||
        !clipboard->getData(kSampleClipboardFormat, block))
        return;
    try
    {
        SampleData sample;
        juce::MemoryInputStream stream(block, false);
        sample.loadFromStream(&stream);
        beginUndoProcess("PasteSample");
        perform(std::make_unique<SetNewSampleAction>(index, &sample));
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
        env().showWarning("Error_NoFreeMemoryToCopySample");
        return false;
    }
    auto* source = m_currentBank->getSampleData(a);
    auto* target = m_currentBank->getSampleData(b);
    if (source == nullptr || target == nullptr)
        return false;
    *target = *source;
    m_modified = true;
    sampleChangedDirectly(b);
    if (b == env().getCurrentSampleNumber())
        env().broadcastDataChanged();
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
        const SampleData kept(*first);
        *first = *second;
        *second = kept;
    }
    m_modified = true;
    sampleChangedDirectly(a);
    sampleChangedDirectly(b);
    const int current = env().getCurrentSampleNumber();
    if (a == current || b == current)
        env().broadcastDataChanged();
}

void DataCenter::clearSequence(int index)
{
    const SequenceData initial;
    beginUndoProcess("ClearSequence");
    perform(std::make_unique<SetNewSequenceAction>(index, &initial));
}

bool DataCenter::copySequence(int index)
{
    auto* sequence = m_currentBank->getSequenceData(index);
    auto* clipboard = getClipboard();
    return sequence != nullptr && clipboard != nullptr &&
           clipboard->setData(kSequenceClipboardFormat, sequence->getImage());
}

void DataCenter::cutSequence(int index)
{
    if (!copySequence(index))
        return;
    const SequenceData initial;
    beginUndoProcess("CutSequence");
    perform(std::make_unique<SetNewSequenceAction>(index, &initial));
}

void DataCenter::pasteSequence(int index)
{
    if (!checkBankMemorySequenceFreeSpace())
    {
        env().showWarning("Error_NoFreeMemoryToCopyPattern");
        return;
    }
    auto* clipboard = getClipboard();
    juce::MemoryBlock block;
    if (clipboard == nullptr || !clipboard->exist(kSequenceClipboardFormat) ||
        !clipboard->getData(kSequenceClipboardFormat, block))
        return;
    SequenceData sequence;
    if (block.getSize() > static_cast<size_t>(SequenceData::kMaxSize) ||
        !sequence.setDataSize(static_cast<int>(block.getSize())))
        return;
    if (block.getSize() > 0)
        std::memcpy(sequence.getData(), block.getData(), block.getSize());
    beginUndoProcess("PasteSequence");
    perform(std::make_unique<SetNewSequenceAction>(index, &sequence));
}

void DataCenter::copySequence(int a, int b)
{
    if (!checkBankMemorySequenceFreeSpace())
    {
        env().showWarning("Error_NoFreeMemoryToCopyPattern");
        return;
    }
    auto* source = m_currentBank->getSequenceData(a);
    if (source == nullptr || m_currentBank->getSequenceData(b) == nullptr)
        return;
    beginUndoProcess("CopySequence");
    perform(std::make_unique<SetNewSequenceAction>(b, source));
}

void DataCenter::swapSequence(int a, int b)
{
    auto* first = m_currentBank->getSequenceData(a);
    auto* second = m_currentBank->getSequenceData(b);
    if (first == nullptr || second == nullptr)
        return;
    const SequenceData kept(*first);
    beginUndoProcess("SwapSequence");
    perform(std::make_unique<SetNewSequenceAction>(a, second));
    perform(std::make_unique<SetNewSequenceAction>(b, &kept));
}

void DataCenter::copyBank(int from, int to)
{
    m_allData->copyBank(from, to);
    m_modified = true;
}

void DataCenter::swapBank(int a, int b)
{
    m_allData->swapBank(a, b);
    m_modified = true;
}
