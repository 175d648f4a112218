// The browser's folder listing, headless, against the framework's own listing
// of the same folder and filter: the same entries in the same order, handed
// over once per scan, and scans that are stopped or restarted midway.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "common/GUI/Main/FolderContentsList.h"
#include "tests/Core/MessageTestSupport.h"

namespace
{
using vxgbx::FolderContentsList;

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

class FolderContentsListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile("folderlist");
        ASSERT_TRUE(folder.createDirectory());
        for (const char* name : {"take10.wav", "take9.wav", "Take1.wav", "take2.WAV", "notes.txt",
                                 ".hidden.wav", "a b.wav", "take2a.wav"})
            folder.getChildFile(name).replaceWithText("abc");
        folder.getChildFile("sub").createDirectory();
        folder.getChildFile("Sub10").createDirectory();
        thread.startThread();
        list.addChangeListener(&counter);
    }
    void TearDown() override
    {
        list.removeChangeListener(&counter);
        list.setDirectory({}, true, true);
        thread.stopThread(10000);
        folder.deleteRecursively();
    }

    /** Until a scan has been handed over and its change heard. */
    bool waitForScan()
    {
        const int before = counter.changes;
        return vxtest::pumpUntil([&] { return !list.isStillLoading() && counter.changes > before; });
    }

    static juce::StringArray namesOf(const FolderContentsList& contents)
    {
        juce::StringArray names;
        for (int i = 0; i < contents.getNumFiles(); ++i)
            names.add(contents.getFile(i).getFileName());
        return names;
    }

    juce::File folder;
    juce::WildcardFileFilter filter{"*.wav", "*", "wav"};
    juce::TimeSliceThread thread{"FolderContentsListTest"};
    FolderContentsList list{&filter, thread};
    ChangeCounter counter;
};

TEST_F(FolderContentsListTest, ListsAsTheFrameworkListingDoes)
{
    list.setDirectory(folder, true, true);
    ASSERT_TRUE(waitForScan());

    juce::DirectoryContentsList peer(&filter, thread);
    peer.setDirectory(folder, true, true);
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !peer.isStillLoading(); }));
    juce::StringArray expected;
    for (int i = 0; i < peer.getNumFiles(); ++i)
        expected.add(peer.getFile(i).getFileName());

    EXPECT_EQ(expected.size(), 8) << expected.joinIntoString(", ");
    EXPECT_EQ(namesOf(list), expected) << namesOf(list).joinIntoString(", ");
    for (int i = 0; i < list.getNumFiles(); ++i)
    {
        FolderContentsList::FileInfo ours, theirs;
        ASSERT_TRUE(list.getFileInfo(i, ours));
        ASSERT_TRUE(peer.getFileInfo(i, theirs));
        EXPECT_EQ(ours.isDirectory, theirs.isDirectory) << ours.filename;
        EXPECT_EQ(ours.fileSize, theirs.fileSize) << ours.filename;
        EXPECT_EQ(ours.modificationTime, theirs.modificationTime) << ours.filename;
        EXPECT_EQ(list.getFile(i), folder.getChildFile(ours.filename));
    }
    FolderContentsList::FileInfo none;
    EXPECT_FALSE(list.getFileInfo(list.getNumFiles(), none));
    EXPECT_FALSE(list.getFileInfo(-1, none));
    EXPECT_EQ(list.getFile(list.getNumFiles()), juce::File());
}

TEST_F(FolderContentsListTest, RescansFollowTheFolderAndSurviveRestarts)
{
    list.setDirectory(folder, true, true);
    ASSERT_TRUE(waitForScan());
    const int listed = list.getNumFiles();

    // Scans restarted and stopped before they end leave one complete listing.
    folder.getChildFile("take11.wav").replaceWithText("abc");
    for (int i = 0; i < 20; ++i)
        list.refresh();
    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(list.getNumFiles(), listed + 1);
    EXPECT_TRUE(namesOf(list).contains("take11.wav"));

    // Files only: the folders go.
    list.setDirectory(folder, false, true);
    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(list.getNumFiles(), listed - 1);

    // A folder that is gone lists nothing, and says so.
    const auto gone = folder.getChildFile("gone");
    list.setDirectory(gone, true, true);
    ASSERT_TRUE(vxtest::pumpUntil([&] { return !list.isStillLoading(); }));
    vxtest::pumpPostedMessages();
    EXPECT_EQ(list.getNumFiles(), 0);
    EXPECT_EQ(list.getDirectory(), gone);

    // A listing deleted in the middle of a scan stops it.
    auto other = std::make_unique<FolderContentsList>(&filter, thread);
    other->setDirectory(folder, true, true);
    other.reset();
    vxtest::pumpPostedMessages();
}
} // namespace
