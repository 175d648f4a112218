#include <gtest/gtest.h>

#include "library/tbx/CTBXClipboard.h"
#include "platform/userstore/ClipboardFileStore.h"

namespace
{
juce::MemoryBlock blockOf(const char* text)
{
    return juce::MemoryBlock(text, std::strlen(text));
}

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

    CTBXClipboard* m_clipboard = nullptr;
    juce::String m_text;
};
} // namespace

TEST_F(Clipboard, NamesGetTheirTypesInOrderOfFirstUse)
{
    // The counter is shared by the whole program; this is the process's first use.
    EXPECT_EQ(m_clipboard->getRegisteredClipboardId("First"), 0x30306356u);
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

    ASSERT_TRUE(m_clipboard->setData("Empty", juce::MemoryBlock()));
    ASSERT_TRUE(m_clipboard->getData("Empty", block));
    EXPECT_EQ(block.getSize(), 0u);

    EXPECT_FALSE(m_clipboard->setData("../escape", blockOf("x"))) << "names are plain file names";
    EXPECT_FALSE(m_clipboard->setData("a/b", blockOf("x")));
}

TEST_F(Clipboard, ContentOutlivesTheSingleton)
{
    ASSERT_TRUE(m_clipboard->setData("Kept", blockOf("across runs")));
    CTBXSingleton<CTBXClipboard>::DestroyInstance();
    m_clipboard = CTBXSingleton<CTBXClipboard>::CreateInstance();
    m_clipboard->setStore(std::make_unique<ClipboardFileStore>());
    juce::MemoryBlock block;
    ASSERT_TRUE(m_clipboard->getData("Kept", block));
    EXPECT_EQ(block, blockOf("across runs"));

    CTBXSingleton<CTBXClipboard>::DestroyInstance();
    m_clipboard = CTBXSingleton<CTBXClipboard>::CreateInstance();
    EXPECT_FALSE(m_clipboard->exist("Kept")) << "without a store nothing is reached";
    EXPECT_FALSE(m_clipboard->setData("Kept", block));
}

TEST_F(Clipboard, TextGoesToTheDesktopClipboardAsUtf8)
{
    const auto text = juce::String::fromUTF8("caf\xc3\xa9");
    ASSERT_TRUE(m_clipboard->setData("TEXT", juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8())));
    EXPECT_EQ(m_text, text);
    juce::MemoryBlock block;
    ASSERT_TRUE(m_clipboard->getData("TEXT", block));
    EXPECT_EQ(block.toString(), text);
    m_text.clear();
    EXPECT_FALSE(m_clipboard->exist("TEXT"));

    ASSERT_TRUE(m_clipboard->setData("Private", blockOf("bytes")));
    m_text = "desktop text";
    EXPECT_TRUE(m_clipboard->exist("Private"));
    EXPECT_EQ(m_text, "desktop text") << "private formats leave the desktop's text alone";
}
