#include "common/GUI/Main/NativeDocumentWindow.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
/** What the hook heard: each native window handed to it, and whether its
    window was showing then. */
struct Handed
{
    void* nativeWindow;
    bool showing;
};

/** Records every call of the hook for the test's lifetime. */
class NativeWindowHook : public testing::Test
{
protected:
    void SetUp() override
    {
        NativeDocumentWindow::nativeWindowMade() = [this](juce::ComponentPeer& peer) {
            handed.push_back({peer.getNativeHandle(), peer.getComponent().isVisible()});
        };
    }
    void TearDown() override { NativeDocumentWindow::nativeWindowMade() = nullptr; }

    std::vector<Handed> handed;
};
} // namespace

// The desktop reads a window's class when it is first shown: every native
// window is named before it shows, the first one too, which the base class
// makes, and again each one that replaces it; one that stays is named once.
TEST_F(NativeWindowHook, HandsEachNativeWindowOverOnceBeforeItShows)
{
    NativeDocumentWindow window("Hook", juce::Colours::black, juce::DocumentWindow::allButtons, true);
    ASSERT_NE(window.getPeer(), nullptr);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].nativeWindow, window.getPeer()->getNativeHandle());
    EXPECT_FALSE(handed[0].showing);

    // A native title bar needs another native window.
    window.setUsingNativeTitleBar(true);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1].nativeWindow, window.getPeer()->getNativeHandle());
    EXPECT_NE(handed[1].nativeWindow, handed[0].nativeWindow);
    EXPECT_FALSE(handed[1].showing);

    window.setVisible(true);
    window.setName("Renamed");
    window.centreWithSize(300, 200);
    EXPECT_EQ(handed.size(), 2u);
}
