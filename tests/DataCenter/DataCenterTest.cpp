/*
 * Tests editing through DataCenter: copy, cut, paste, swap and clear of samples and patterns,
 * stored banks, and the life of the global settings. Most tests fill items of the current bank,
 * call one operation and compare saved bytes or names, then look at the undo history, the modified
 * flag and the fixture's records. In copySample and copySequence one argument means a copy to the
 * clipboard and two mean a direct copy within the bank. The lifecycle tests at the end work
 * without the fixture, because they need to control when a data center is built and destroyed.
 */
#include <gtest/gtest.h>

#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleSet.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/StoredGlobalSettings.h"
#include "tests/DataCenter/BankTestSupport.h"
#include "tests/DataCenter/DataCenterFixture.h"
#include "tests/support/ScopedDescriptorLimit.h"

using namespace banktest;
using namespace datacentertest;

namespace
{
class DataCenterEdits : public DataCenterFixture
{
protected:
    // Asks for the current bank on each call, so a test keeps no reference from an earlier bank.
    SampleData& sample(int i) { return *dc().getCurrentBank()->getSampleData(i); }
    SequenceData& pattern(int i) { return *dc().getCurrentBank()->getSequenceData(i); }
    Bytes bytesOfSample(int i) { return bytesOf(sample(i)); }

    /** Fills the bank's sample memory past its limit through sample 0. */
    void overfill() { fillSample(sample(0), 2, SampleSet::kStorageSize / 4 + 1, 48000.0, 9); }

    // Names the step that undo would take back next. An unchanged name after a call therefore
    // suggests that no step was added.
    juce::String undoName() { return m_undo.getUndoDescription(); }
};

/** Stores global settings on MIDI channel 9 as the user's stored settings. */
void storeSettingsOnChannel9(const juce::File& file)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    // Starts from no file, so what a test reads back cannot come from an earlier run.
    file.deleteFile();
    GlobalData stored;
    stored.setParameter(GlobalData::kGlobalMidiChannel, 9);
    ASSERT_TRUE(StoredGlobalSettings::saveGlobalData(stored, file));
}

/** A block that a test puts on the clipboard directly. */
void putOnClipboard(const char* format, const juce::MemoryBlock& block)
{
    // Bypasses DataCenter, so damaged or foreign content can be offered to a paste. The singleton
    // must already exist, which the fixture sees to.
    ASSERT_TRUE(CTBXSingleton<CTBXClipboard>::sm_pInstance->setData(format, block));
}
} // namespace

TEST_F(DataCenterEdits, SamplePastedFromTheClipboardIsOneUndoStep)
{
    fillSample(sample(3), 2, 500, 24000.0, 3);
    fillSample(sample(7), 1, 90, 6000.0, 7);
    // Taken before the paste, as the undo has to bring back shape, rate and PCM exactly.
    const auto old7 = bytesOfSample(7);
    ASSERT_TRUE(dc().copySample(3));

    juce::MemoryBlock block;
    ASSERT_TRUE(
        CTBXSingleton<CTBXClipboard>::sm_pInstance->getData(DataCenter::kSampleClipboardFormat, block));
    const auto chunk = bytesOfSample(3);
    EXPECT_EQ(Bytes(static_cast<const unsigned char*>(block.getData()),
                    static_cast<const unsigned char*>(block.getData()) + block.getSize()),
              chunk)
        << "the clipboard holds the sample's chunk";

    dc().pasteSample(7);
    EXPECT_EQ(bytesOfSample(7), bytesOfSample(3));
    EXPECT_TRUE(dc().isModified());
    EXPECT_EQ(undoName(), "PasteSample");
    ASSERT_TRUE(m_undo.undo());
    EXPECT_EQ(bytesOfSample(7), old7);
    // Undoing the only change also takes back the modified mark, and canUndo shows that the paste
    // was one step.
    EXPECT_FALSE(dc().isModified());
    EXPECT_FALSE(m_undo.canUndo());
}

TEST_F(DataCenterEdits, SampleSurvivesTheClipboardBeingRecreatedWithNamesInTheOtherOrder)
{
    fillSample(sample(1), 1, 300, 12000.0, 1);
    ASSERT_TRUE(dc().copySample(1));
    CTBXSingleton<CTBXClipboard>::DestroyInstance();
    auto* clipboard = CTBXSingleton<CTBXClipboard>::CreateInstance();
    clipboard->setStore(std::make_unique<ClipboardFileStore>());
    // Registers the two names in a fixed order, pattern first, before the paste. The sample must
    // still be found, since the stored block goes by its name and not by its type number.
    clipboard->getRegisteredClipboardId(DataCenter::kSequenceClipboardFormat);
    clipboard->getRegisteredClipboardId(DataCenter::kSampleClipboardFormat);

    dc().pasteSequence(4);
    EXPECT_EQ(pattern(4), SequenceData()) << "a sample never pastes as a pattern";
    dc().pasteSample(2);
    EXPECT_EQ(bytesOfSample(2), bytesOfSample(1));

    pattern(5).setName("PASTEME");
    // Copying the pattern replaces the sample on the clipboard, so the check now runs the other
    // way round.
    ASSERT_TRUE(dc().copySequence(5));
    const auto before = bytesOfSample(9);
    dc().pasteSample(9);
    EXPECT_EQ(bytesOfSample(9), before) << "a pattern never pastes as a sample";
    dc().pasteSequence(6);
    EXPECT_EQ(pattern(6).getName(), "PASTEME");
    EXPECT_EQ(undoName(), "PasteSequence");
}

TEST_F(DataCenterEdits, DamagedClipboardContentPastesNothing)
{
    fillSample(sample(0), 2, 100, 48000.0, 0);
    ASSERT_TRUE(dc().copySample(0));
    juce::MemoryBlock block;
    CTBXSingleton<CTBXClipboard>::sm_pInstance->getData(DataCenter::kSampleClipboardFormat, block);
    // The header still announces the full payload, but the last 40 bytes are gone. Loading must
    // fail without leaving a half-filled sample behind.
    block.setSize(block.getSize() - 40);
    putOnClipboard(DataCenter::kSampleClipboardFormat, block);
    const auto before = bytesOfSample(5);
    dc().pasteSample(5);
    EXPECT_EQ(bytesOfSample(5), before);

    // 65536 zero bytes are refused as a pattern. Neither this nor the cut-off sample may add an
    // undo step or mark the data as modified.
    putOnClipboard(DataCenter::kSequenceClipboardFormat, juce::MemoryBlock(65536, true));
    dc().pasteSequence(3);
    EXPECT_EQ(pattern(3), SequenceData());
    EXPECT_FALSE(m_undo.canUndo());
    EXPECT_FALSE(dc().isModified());

    // A short image is taken as it comes.
    putOnClipboard(DataCenter::kSequenceClipboardFormat, juce::MemoryBlock("SEQP", 4));
    dc().pasteSequence(3);
    EXPECT_EQ(pattern(3).getDataSize(), 4);
}

TEST_F(DataCenterEdits, DirectSampleCopyAndSwap)
{
    fillSample(sample(4), 1, 64, 48000.0, 4);
    const auto four = bytesOfSample(4);
    ASSERT_TRUE(dc().copySample(4, 4));
    EXPECT_EQ(bytesOfSample(4), four);
    EXPECT_TRUE(dc().isModified()) << "copying onto itself still marks the data";
    EXPECT_FALSE(m_undo.canUndo()) << "not undoable";

    // Clears the mark left by the copy onto itself. The records are kept, which is why
    // sampleChanged below lists 4 from that first copy as well as 8.
    dc().setModified(false);
    currentSample = 8;
    ASSERT_TRUE(dc().copySample(4, 8));
    EXPECT_EQ(bytesOfSample(8), four);
    EXPECT_EQ(sampleChanged, std::vector<int>({4, 8}));
    // One message from two copies: the first went to sample 4 while sample 0 was current, the
    // second to the current sample 8.
    EXPECT_EQ(dataChangedMessages, 1) << "the current sample changed";

    clearRecords();
    fillSample(sample(10), 2, 32, 12000.0, 10);
    const auto ten = bytesOfSample(10);
    dc().swapSample(4, 10);
    EXPECT_EQ(bytesOfSample(4), ten);
    EXPECT_EQ(bytesOfSample(10), four);
    EXPECT_EQ(sampleChanged, std::vector<int>({4, 10}));
    // The current sample is still 8, and the swap touched neither it nor its content.
    EXPECT_EQ(dataChangedMessages, 0);

    // Sample 0 gets kStorageSize / 4 + 1 stereo frames; at 2 bytes per channel that is more than
    // kStorageSize bytes. From here on copies must be refused.
    overfill();
    clearRecords();
    EXPECT_FALSE(dc().copySample(4, 11));
    EXPECT_EQ(warnings, juce::StringArray("Error_NoFreeMemoryToCopySample"));
    // Swaps the pair back, so sample 10 has its first content again. The two samples just trade
    // places, and the total stays the same.
    dc().swapSample(4, 10);
    EXPECT_EQ(bytesOfSample(10), ten) << "swapping needs no free memory";

    clearRecords();
    // The memory check comes before the look at the content: an empty block gives the same warning
    // as a real sample would.
    CTBXSingleton<CTBXClipboard>::sm_pInstance->setData(DataCenter::kSampleClipboardFormat,
                                                        juce::MemoryBlock());
    dc().pasteSample(12);
    EXPECT_EQ(warnings, juce::StringArray("Error_NoFreeMemoryToCopySample")) << "even for an empty clipboard";
}

TEST_F(DataCenterEdits, CutPutsTheItemAwayAndClearsIt)
{
    fillSample(sample(2), 1, 100, 48000.0, 2);
    const auto two = bytesOfSample(2);
    dc().cutSample(2);
    // The comparison sample is built on the heap and lives until the end of this statement, long
    // enough for bytesOf to save it.
    EXPECT_EQ(bytesOfSample(2), bytesOf(*std::make_unique<SampleData>()));
    EXPECT_EQ(undoName(), "CutSample");
    dc().pasteSample(20);
    EXPECT_EQ(bytesOfSample(20), two);

    pattern(1).setName("CUTME");
    // A copy by value, because pattern() returns a reference to the object that the cut is about
    // to clear.
    const SequenceData old = pattern(1);
    dc().cutSequence(1);
    EXPECT_EQ(pattern(1), SequenceData());
    EXPECT_EQ(undoName(), "CutSequence");
    ASSERT_TRUE(m_undo.undo());
    EXPECT_EQ(pattern(1), old);
    juce::MemoryBlock block;
    CTBXSingleton<CTBXClipboard>::sm_pInstance->getData(DataCenter::kSequenceClipboardFormat, block);
    // Patterns differ from samples here: a sample is put on the clipboard as a chunk with its
    // header, a pattern as its image alone.
    EXPECT_EQ(block, old.getImage()) << "the clipboard keeps the raw image";
}

TEST_F(DataCenterEdits, ACutWhoseCopyFailsClearsNothing)
{
    fillSample(sample(2), 1, 100, 48000.0, 2);
    pattern(2).setName("STAYS");
    const auto two = bytesOfSample(2);
    // Without a store the copy half of a cut fails. The clearing must depend on its success, or
    // the item would be lost from both places.
    CTBXSingleton<CTBXClipboard>::sm_pInstance->setStore(nullptr);
    dc().cutSample(2);
    dc().cutSequence(2);
    EXPECT_EQ(bytesOfSample(2), two);
    EXPECT_EQ(pattern(2).getName(), "STAYS");
    EXPECT_FALSE(m_undo.canUndo());
}

TEST_F(DataCenterEdits, PatternCopySwapAndClear)
{
    pattern(2).setName("TWO");
    pattern(5).setName("FIVE");
    dc().swapSequence(2, 5);
    EXPECT_EQ(pattern(2).getName(), "FIVE");
    EXPECT_EQ(pattern(5).getName(), "TWO");
    EXPECT_EQ(undoName(), "SwapSequence");
    // The swap changes two patterns but has to be one transaction, so a single undo restores both
    // names and leaves nothing more to undo.
    ASSERT_TRUE(m_undo.undo());
    EXPECT_EQ(pattern(2).getName(), "TWO");
    EXPECT_EQ(pattern(5).getName(), "FIVE");
    EXPECT_FALSE(m_undo.canUndo()) << "one step";

    dc().copySequence(2, 7);
    EXPECT_EQ(pattern(7).getName(), "TWO");
    EXPECT_EQ(undoName(), "CopySequence");
    dc().clearSequence(7);
    EXPECT_EQ(pattern(7), SequenceData());
    EXPECT_EQ(undoName(), "ClearSequence");
    // Patterns run from 0 to 15, so 16 is one past the end and -1 is before the start. The undo
    // name stays that of the clear, which shows that no step was added.
    dc().copySequence(2, 16);
    dc().swapSequence(-1, 2);
    EXPECT_EQ(undoName(), "ClearSequence") << "missing patterns do nothing";

    // 16 patterns of 30000 bytes, 480000 in all, exceed the pattern memory. The direct copy and
    // the paste then give one warning each.
    for (int i = 0; i < 16; ++i)
        pattern(i).setDataSize(30000);
    clearRecords();
    dc().copySequence(0, 1);
    dc().pasteSequence(1);
    EXPECT_EQ(warnings,
              juce::StringArray({"Error_NoFreeMemoryToCopyPattern", "Error_NoFreeMemoryToCopyPattern"}));
}

TEST_F(DataCenterEdits, StoredBanksAndTheDocumentState)
{
    dc().copyBank(4, 4);
    EXPECT_TRUE(dc().isModified()) << "even when nothing changed";
    BankData bank;
    bank.setBankName("STORED");
    ASSERT_TRUE(dc().getAllData()->getBankSet()->storeBankDataTo(&bank, 1));
    // Slot 1 held STORED, so after the swap it is in slot 6, from where the next copy takes it to
    // slot 0.
    dc().swapBank(1, 6);
    EXPECT_EQ(dc().getBankDataInformation(6)->getBankName(), "STORED");
    dc().copyBank(6, 0);
    EXPECT_EQ(dc().getBankDataInformation(0)->getBankName(), "STORED");

    // Gives initialize something to reset: the current bank's name, the modified mark and the
    // saved file. The slots written above must stay as they are.
    dc().getCurrentBank()->setBankName("EDITED");
    dc().setSavedFile(juce::File("/some/file.vxgbx_bank"));
    dc().initialize();
    EXPECT_EQ(dc().getCurrentBank()->getBankName(), "INITBANK");
    EXPECT_FALSE(dc().isModified());
    EXPECT_EQ(dc().getSavedFile(), juce::File());
    EXPECT_EQ(dc().getBankDataInformation(0)->getBankName(), "STORED") << "stored banks stay";
}

TEST(DataCenterLifecycle, GlobalSettingsAreReadAtConstructionAndWrittenAtDestruction)
{
    const auto file = StoredGlobalSettings::getStoredSettingsFile();
    ASSERT_NO_FATAL_FAILURE(storeSettingsOnChannel9(file));
    {
        // The inner scope decides the timing: the constructor reads the file, and the destructor
        // at the closing brace writes it.
        DataCenter dataCenter(nullptr);
        EXPECT_EQ(dataCenter.getGlobalData()->getParameter(GlobalData::kGlobalMidiChannel), 9);
        EXPECT_EQ(dataCenter.getAllData()->getGlobalData()->getParameter(GlobalData::kGlobalMidiChannel),
                  GlobalData().getParameter(GlobalData::kGlobalMidiChannel))
            << "the all data's settings are separate";
        // Changed in memory only. The 4 reaches the file through the destructor, which the reread
        // below checks.
        dataCenter.getGlobalData()->setParameter(GlobalData::kGlobalMidiChannel, 4);
    }
    GlobalData reread;
    ASSERT_TRUE(StoredGlobalSettings::readGlobalDataFromStoredSettings(reread, file));
    EXPECT_EQ(reread.getParameter(GlobalData::kGlobalMidiChannel), 4);
}

// Stored settings that could not be read at construction, for a reason that
// may pass, may well be the user's: destruction does not write over them.
TEST(DataCenterLifecycle, StoredSettingsNotReadAtConstructionAreNotWrittenOver)
{
    const auto file = StoredGlobalSettings::getStoredSettingsFile();
    ASSERT_NO_FATAL_FAILURE(storeSettingsOnChannel9(file));
    // The raw bytes are kept, so a rewrite with other content would be noticed, not just a changed
    // channel.
    juce::MemoryBlock before;
    ASSERT_TRUE(file.loadFileAsData(before));
    {
        std::unique_ptr<DataCenter> dataCenter;
        {
            // Covers the constructor alone, so the file exists but cannot be opened. It ends
            // before the destructor runs; the file could then be written, and leaving it alone is
            // a decision and not a failed attempt.
            const vxtest::ScopedDescriptorLimit limit;
            ASSERT_TRUE(limit.isLimited());
            dataCenter = std::make_unique<DataCenter>(nullptr);
        }
        EXPECT_EQ(dataCenter->getGlobalData()->getParameter(GlobalData::kGlobalMidiChannel),
                  GlobalData().getParameter(GlobalData::kGlobalMidiChannel));
        // Makes the settings differ from the stored ones, so a write at destruction would show in
        // the file.
        dataCenter->getGlobalData()->setParameter(GlobalData::kGlobalMidiChannel, 4);
    }
    juce::MemoryBlock after;
    ASSERT_TRUE(file.loadFileAsData(after));
    EXPECT_EQ(after, before);
    // Leaves no stored settings behind for data centers built by later tests.
    file.deleteFile();
}
