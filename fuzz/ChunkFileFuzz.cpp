// The load path of one kind of the system's own files, chosen at build time:
// the input is written as a file of that kind's extension and read into a
// scratch item, as the file manager does; an item that loads is then copied
// into the program's item and saved again, and its saved chunk must be as
// long as it says.

#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/Base/Exception.h"
#include "common/Core/FileManager.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceSet.h"
#include "common/DataCenter/StoredBankData.h"
#include "common/DataCenter/StoredGlobalSettings.h"
#include "fuzz/FuzzSupport.h"
#include "library/tbx/ReadThroughInputStream.h"

namespace
{
#if defined(VXGBX_FUZZ_KIND_ALLDATA)
using Item = AllData;
constexpr const char* kExtension = FileManager::kAllDataExtension;
#elif defined(VXGBX_FUZZ_KIND_BANK)
using Item = BankData;
constexpr const char* kExtension = FileManager::kBankExtension;
#elif defined(VXGBX_FUZZ_KIND_SAMPLE)
using Item = SampleData;
constexpr const char* kExtension = FileManager::kSampleExtension;
#elif defined(VXGBX_FUZZ_KIND_PATTERNSET)
using Item = SequenceSet;
constexpr const char* kExtension = FileManager::kSequenceSetExtension;
#elif defined(VXGBX_FUZZ_KIND_GLOBAL)
using Item = GlobalData;
constexpr const char* kExtension = FileManager::kGlobalExtension;
#else
#error "no file kind chosen"
#endif

/** Saves the item and checks that the chunk is as long as it says. */
template <class T>
void checkSavedLength(T& item)
{
    const int expected = item.getStreamLength();
    // One block for the saves of a run, with room for the whole chunk: a
    // block grown step by step for every input would be copied over and over.
    static juce::MemoryOutputStream out;
    out.reset();
    out.preallocate(static_cast<size_t>(juce::jlimit(0, 1 << 24, expected)));
    if (!item.saveToStream(&out))
        return;
    if (static_cast<juce::int64>(out.getDataSize()) != expected)
        std::abort();
}

#if defined(VXGBX_FUZZ_KIND_ALLDATA)
/** Whether the slot saves the chunk of a default bank. */
bool holdsDefaultBank(StoredBankData& slot)
{
    static const juce::MemoryBlock defaultChunk = []
    {
        BankData bank;
        juce::MemoryOutputStream out;
        bank.saveToStream(&out);
        return out.getMemoryBlock();
    }();
    static juce::MemoryOutputStream saved;
    saved.reset();
    saved.preallocate(defaultChunk.getSize());
    return slot.getStreamLength() == static_cast<int>(defaultChunk.getSize()) && slot.saveToStream(&saved) &&
           saved.getDataSize() == defaultChunk.getSize() &&
           std::memcmp(saved.getData(), defaultChunk.getData(), defaultChunk.getSize()) == 0;
}
#endif

void copyIntoProgramItem(const Item& loaded)
{
#if defined(VXGBX_FUZZ_KIND_ALLDATA)
    // The stored banks take the loaded ones by swapping their slots; each is
    // read back from its slot when it is edited. A slot that holds the
    // default bank (every slot the input left alone) reads back the same
    // bank each time, so that is read back once in a run.
    static bool defaultReadBack = false;
    auto* banks = loaded.getBankSet();
    for (int i = 0; banks != nullptr && i < BankSet::kNumBanks; ++i)
    {
        auto* slot = banks->getStoredBankData(i);
        if (slot == nullptr)
            continue;
        const bool isDefault = holdsDefaultBank(*slot);
        if (isDefault && defaultReadBack)
            continue;
        BankData bank;
        if (slot->loadBankData(&bank))
        {
            checkSavedLength(bank);
            defaultReadBack = defaultReadBack || isDefault;
        }
    }
#else
    static auto programItem = std::make_unique<Item>();
    *programItem = loaded;
    checkSavedLength(*programItem);
#endif
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vxfuzz::initialise();
    const auto file = vxfuzz::getScratchFolder().getChildFile(juce::String("input") + kExtension);
    if (!vxfuzz::writeFile(file, data, size))
        return 0;

    auto item = std::make_unique<Item>();
    juce::FileInputStream fileStream(file);
    if (fileStream.failedToOpen())
        return 0;
    // Buffered as the file manager reads.
    ReadThroughInputStream stream(fileStream, 32768);
    try
    {
        item->loadFromStream(&stream);
    }
    catch (const Exception&)
    {
        return 0;
    }
    checkSavedLength(*item);
    copyIntoProgramItem(*item);

#if defined(VXGBX_FUZZ_KIND_GLOBAL)
    // The stored global settings are read by their own path at start-up.
    GlobalData stored;
    StoredGlobalSettings::readGlobalDataFromStoredSettings(stored, file);
    checkSavedLength(stored);
#endif
    return 0;
}
