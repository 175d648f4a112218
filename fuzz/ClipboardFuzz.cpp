// Pasting a clipboard block of the program's own formats, as another run of
// the program (or anything else that writes the clipboard's store) may have
// left it: the first byte picks a sample or a pattern paste and its slot, the
// rest is the block. A block the data center refuses leaves the bank and the
// undo history as they were.

#include <cstdlib>
#include <juce_data_structures/juce_data_structures.h>
#include <memory>

#include "common/Actions/ActionEnvironment.h"
#include "common/Actions/UndoableBankEdits.h"
#include "common/Base/Exception.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "fuzz/FuzzSupport.h"
#include "library/tbx/CTBXClipboard.h"
#include "platform/userstore/ClipboardFileStore.h"

namespace
{
struct Program
{
    Program()
    {
        CTBXSingleton<CTBXClipboard>::CreateInstance()->setStore(std::make_unique<ClipboardFileStore>());
        dataCenter = std::make_unique<DataCenter>(nullptr);
        dataCenter->setEdits(std::make_unique<UndoableBankEdits>());
        auto& environment = ActionEnvironment::get();
        environment.getDataCenter = [this] { return dataCenter.get(); };
        environment.getUndoManager = [this] { return &undo; };
    }

    juce::UndoManager undo{10000000, 1};
    std::unique_ptr<DataCenter> dataCenter;
};

/** Whether the program's own loader takes the block as a sample. */
bool isSample(const juce::MemoryBlock& block)
{
    try
    {
        SampleData sample;
        juce::MemoryInputStream stream(block, false);
        sample.loadFromStream(&stream);
        return true;
    }
    catch (const Exception&)
    {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vxfuzz::initialise();
    static Program program;
    vxfuzz::InputReader input(data, size);
    const int choice = input.takeByte();
    const bool pattern = (choice & 0x80) != 0;
    std::size_t taken = 0;
    const auto* bytes = input.takeRest(taken);
    const juce::MemoryBlock block(bytes, taken);

    auto& dc = *program.dataCenter;
    dc.initialize();
    program.undo.clearUndoHistory();
    auto* clipboard = CTBXSingleton<CTBXClipboard>::sm_pInstance;
    bool expectChange = false;
    if (pattern)
    {
        const int slot = choice % 16;
        if (!clipboard->setData(DataCenter::kSequenceClipboardFormat, block))
            return 0;
        dc.pasteSequence(slot);
        expectChange = block.getSize() <= static_cast<size_t>(SequenceData::kMaxSize);
        juce::MemoryBlock copied;
        if (expectChange && dc.copySequence(slot) &&
            clipboard->getData(DataCenter::kSequenceClipboardFormat, copied) &&
            !vxfuzz::isSame(copied, block))
            std::abort(); // a pasted pattern is copied back as it came
    }
    else
    {
        const int slot = choice % 36;
        if (!clipboard->setData(DataCenter::kSampleClipboardFormat, block))
            return 0;
        dc.pasteSample(slot);
        expectChange = isSample(block);
        if (dc.copySample(slot))
        {
            juce::MemoryBlock copied;
            clipboard->getData(DataCenter::kSampleClipboardFormat, copied);
            if (!isSample(copied))
                std::abort(); // what the program copies it must paste again
        }
    }
    // A refused block is no undo step.
    if (!expectChange && program.undo.canUndo())
        std::abort();
    vxfuzz::dispatchPendingMessages();
    return 0;
}
