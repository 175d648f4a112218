/*
 * Tests the clipboard singleton together with the file store behind it. Private formats go through
 * the store as blocks under their names, while TEXT goes through two callbacks that the fixture
 * points at a string of its own. A new singleton has no store until setStore is called, so each
 * test that recreates it has to attach one again. The last test works on the store directly and
 * checks which folders it agrees to use.
 */
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/tbx/CTBXClipboard.h"
#include "platform/userstore/ClipboardFileStore.h"
#include "platform/userstore/UserTemporaryFolder.h"
#include "tests/support/FifoUnblocker.h"
#include "tests/support/ScopedAddressSpaceLimit.h"

namespace
{
juce::MemoryBlock blockOf(const char* text)
{
    // The terminating zero is not part of the block.
    return juce::MemoryBlock(text, std::strlen(text));
}

// Gives each test a new singleton with a file store. The text callbacks capture the fixture, so
// TearDown has to destroy the singleton while the fixture still exists.
class Clipboard : public testing::Test
{
protected:
    void SetUp() override
    {
        m_clipboard = CTBXSingleton<CTBXClipboard>::CreateInstance();
        m_clipboard->setStore(std::make_unique<ClipboardFileStore>());
        m_clipboard->setTextAccess([this](const juce::String& text) { m_text = text; },
                                   [this] { return m_text; });
    }

    void TearDown() override { CTBXSingleton<CTBXClipboard>::DestroyInstance(); }

    // Owned by CTBXSingleton; it dangles after DestroyInstance and has to be set again from
    // CreateInstance.
    CTBXClipboard* m_clipboard = nullptr;
    juce::String m_text;
};
} // namespace

TEST_F(Clipboard, NamesGetTheirTypesInOrderOfFirstUse)
{
    // The counter is shared by the whole program; this is the process's first use.
    EXPECT_EQ(m_clipboard->getRegisteredClipboardId("First"), 0x30306356u);
    // TEXT has a fixed type and uses up no number: First and Second differ by one step in the top
    // byte, 0x30 and 0x31, although TEXT was asked for in between. A name registered earlier in
    // the process would shift both.
    EXPECT_EQ(m_clipboard->getRegisteredClipboardId("TEXT"), 0x75747874u);
    EXPECT_EQ(m_clipboard->getRegisteredClipboardId("Second"), 0x31306356u);
    EXPECT_EQ(m_clipboard->getRegisteredClipboardId("First"), 0x30306356u) << "asked again: the same type";
}

TEST_F(Clipboard, BlocksAreFoundUnderTheirOwnNameOnly)
{
    juce::MemoryBlock block;
    EXPECT_FALSE(m_clipboard->getData("Never", block));
    EXPECT_FALSE(m_clipboard->exist("Never"));

    ASSERT_TRUE(m_clipboard->setData("One", blockOf("first block")));
    EXPECT_TRUE(m_clipboard->exist("One"));
    EXPECT_FALSE(m_clipboard->exist("Two"));
    ASSERT_TRUE(m_clipboard->getData("One", block));
    EXPECT_EQ(block, blockOf("first block"));

    ASSERT_TRUE(m_clipboard->setData("Two", blockOf("second")));
    EXPECT_FALSE(m_clipboard->exist("One")) << "putting data replaces the whole clipboard";
    EXPECT_TRUE(m_clipboard->exist("Two"));

    // An empty block is content too: getData succeeds and shrinks the block, which still held the
    // bytes of One.
    ASSERT_TRUE(m_clipboard->setData("Empty", juce::MemoryBlock()));
    ASSERT_TRUE(m_clipboard->getData("Empty", block));
    EXPECT_EQ(block.getSize(), 0u);

    EXPECT_FALSE(m_clipboard->setData("../escape", blockOf("x"))) << "names are plain file names";
    EXPECT_FALSE(m_clipboard->setData("a/b", blockOf("x")));
}

// A paste reads only a regular file of the store: whatever else is under a
// format's name gives nothing, at once.
TEST_F(Clipboard, APipeOrADeviceInTheStoreGivesNothingWithoutWaiting)
{
    const auto folder = ClipboardFileStore::prepareFolder();
    ASSERT_NE(folder, juce::File());
    const auto pipe = folder.getChildFile("Pipe");
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    // The pipe has no writer, so a plain open for reading would block, and /dev/zero never reaches
    // an end, so reading it whole would use up memory.
    ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(folder.getChildFile("Zero"), true));
    for (const char* name : {"Pipe", "Zero"})
    {
        juce::MemoryBlock block;
        // Both guards are made anew for each name. The address space limit keeps an endless read
        // from taking the machine's memory, and the unblocker tells whether the pipe had to be
        // freed from a waiting reader.
        const vxtest::ScopedAddressSpaceLimit memory;
        const vxtest::FifoUnblocker unblocker(pipe);
        EXPECT_FALSE(m_clipboard->getData(name, block)) << name;
        EXPECT_FALSE(unblocker.hadToFree()) << name << ": waited on the pipe";
    }
    EXPECT_TRUE(ClipboardFileStore().clear());
}

TEST_F(Clipboard, ContentOutlivesTheSingleton)
{
    ASSERT_TRUE(m_clipboard->setData("Kept", blockOf("across runs")));
    // The new instance shares nothing with the old one but the store's files, so finding the block
    // proves that it was kept there.
    CTBXSingleton<CTBXClipboard>::DestroyInstance();
    m_clipboard = CTBXSingleton<CTBXClipboard>::CreateInstance();
    m_clipboard->setStore(std::make_unique<ClipboardFileStore>());
    juce::MemoryBlock block;
    ASSERT_TRUE(m_clipboard->getData("Kept", block));
    EXPECT_EQ(block, blockOf("across runs"));

    // This instance gets no store, although the file written before may still be there. Both
    // looking up and putting data must then fail.
    CTBXSingleton<CTBXClipboard>::DestroyInstance();
    m_clipboard = CTBXSingleton<CTBXClipboard>::CreateInstance();
    EXPECT_FALSE(m_clipboard->exist("Kept")) << "without a store nothing is reached";
    EXPECT_FALSE(m_clipboard->setData("Kept", block));
}

TEST_F(Clipboard, TextGoesToTheDesktopClipboardAsUtf8)
{
    // Four characters but five bytes in UTF-8, so a mix-up of the two lengths or of the encoding
    // would show.
    const auto text = juce::String::fromUTF8("caf\xc3\xa9");
    ASSERT_TRUE(m_clipboard->setData("TEXT", juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8())));
    EXPECT_EQ(m_text, text);
    juce::MemoryBlock block;
    ASSERT_TRUE(m_clipboard->getData("TEXT", block));
    EXPECT_EQ(block.toString(), text);
    // Whether TEXT exists is asked of the desktop text at that moment, not remembered from
    // setData.
    m_text.clear();
    EXPECT_FALSE(m_clipboard->exist("TEXT"));

    ASSERT_TRUE(m_clipboard->setData("Private", blockOf("bytes")));
    m_text = "desktop text";
    EXPECT_TRUE(m_clipboard->exist("Private"));
    EXPECT_EQ(m_text, "desktop text") << "private formats leave the desktop's text alone";
}

TEST(ClipboardFolder, OnlyAPrivateFolderOfTheUsersOwnIsUsed)
{
    const auto folder = UserTemporaryFolder::getPath().getChildFile("Clipboard");
    // Points into the path string held by folder, so folder has to stay alive and unchanged while
    // the cases use it.
    const auto path = folder.getFullPathName().toRawUTF8();
    const auto elsewhere =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("elsewhere");
    struct Case
    {
        const char* name;
        std::function<juce::String()> make; // an empty text, or why the case cannot be made
        bool usable;
    };
    // A folder of the user's own that is open to others is accepted and narrowed to 0700. Another
    // user's folder and a link are refused, even if the link leads to a folder of the user's. The
    // chmod after mkdir is needed because the umask may take bits away from 0777.
    const Case cases[] = {
        {"missing", [] { return juce::String(); }, true},
        {"open to others",
         [&]
         { return ::mkdir(path, 0777) == 0 && ::chmod(path, 0777) == 0 ? juce::String() : "mkdir failed"; },
         true},
        {"owned by another user",
         [&]() -> juce::String
         {
             // Without root rights chown to another user fails, so the case reports a reason and
             // the loop skips it.
             if (geteuid() != 0)
                 return "only root can give a folder to another user";
             return ::mkdir(path, 0700) == 0 && ::chown(path, 65534, 65534) == 0 ? "" : "chown failed";
         },
         false},
        {"a link to a folder of the user's",
         [&]
         {
             return elsewhere.createDirectory().wasOk() &&
                            ::symlink(elsewhere.getFullPathName().toRawUTF8(), path) == 0
                        ? juce::String()
                        : "symlink failed";
         },
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The parent must exist before a case can create anything at path. Leftovers are then
        // removed in two steps: unlink takes away a link without touching its target, and
        // deleteRecursively takes a real folder.
        ASSERT_NE(UserTemporaryFolder::prepare(), juce::File());
        ::unlink(path);
        folder.deleteRecursively();
        if (const auto why = c.make(); why.isNotEmpty())
        {
            std::printf("clipboard folder case skipped (%s): %s\n", c.name, why.toRawUTF8());
            continue;
        }
        ClipboardFileStore store;
        EXPECT_EQ(store.put("Block", blockOf("content")), c.usable);
        EXPECT_EQ(ClipboardFileStore::prepareFolder() != juce::File(), c.usable);
        // Holds for each case; for the link it shows that the refused block was not written
        // through to the target.
        EXPECT_EQ(elsewhere.getNumberOfChildFiles(juce::File::findFiles), 0);
        struct stat info
        {
        };
        if (c.usable)
        {
            // lstat looks at the entry itself, so a link could not pass with the mode of its
            // target.
            ASSERT_EQ(::lstat(path, &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
        ::unlink(path);
        folder.deleteRecursively();
    }
    elsewhere.deleteRecursively();
}
