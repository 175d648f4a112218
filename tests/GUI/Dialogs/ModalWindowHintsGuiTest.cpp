// The window system's display is reached through its own X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "app/Application.h"
#include "common/Core/FileManager.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/GUI/Dialogs/JuceModalRunner.h"
#include "common/GUI/Dialogs/ModalWindowHook.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "platform/linux/x11/ModalWindowHints.h"

#include <X11/Xatom.h>

namespace
{
/** The window-manager marks of one X window, as a window manager reads them. */
struct Marks
{
    // Atoms in the order the property lists them; stays empty when the window has no such
    // property.
    std::vector<Atom> types;
    ::Window transientFor = 0;
    // The hints as raw longs: flags, functions, decorations, input mode and status, in that order.
    // Empty when the property is absent, so check the size before indexing.
    std::vector<long> motif;
};

::Display* display()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}

::Window windowOf(juce::Component& component)
{
    // A component has a peer only while it is on the desktop, so 0 (no window) comes back before
    // that. The X window id travels inside the native handle pointer and is cast back here.
    auto* peer = component.getPeer();
    return peer != nullptr ? reinterpret_cast<::Window>(peer->getNativeHandle()) : 0;
}

// Returns up to 64 values of a 32-bit property, whatever its type. A missing property or one of
// another format gives an empty list, not an error.
std::vector<long> readLongs(::Window window, const char* name)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // Success alone does not mean the property exists: for a missing one Xlib also reports
    // Success, with format 0 and nothing to read. Hence the tests of data and format as well.
    if (XGetWindowProperty(display(), window, XInternAtom(display(), name, False), 0, 64, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr)
    {
        // Xlib hands 32-bit properties back as longs.
        if (format == 32)
            values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        // Xlib allocated the buffer; the values have been copied into the vector by now, so it can
        // go.
        XFree(data);
    }
    return values;
}

Marks readMarks(::Window window)
{
    Marks marks;
    for (const long type : readLongs(window, "_NET_WM_WINDOW_TYPE"))
        marks.types.push_back(static_cast<Atom>(type));
    // readLongs takes the same lock again further down. That works because Xlib's display lock
    // nests within one thread.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XGetTransientForHint(display(), window, &marks.transientFor);
    marks.motif = readLongs(window, "_MOTIF_WM_HINTS");
    return marks;
}

class ModalWindowMarks : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Application::startHost());
        host = CTBXSingleton<Host>::sm_pInstance;
        // As the editor installs it.
        ModalWindowHook::modalWindowMade() = ModalWindowHints::apply;
        main.setUsingNativeTitleBar(true);
        main.centreWithSize(400, 300);
        main.setVisible(true);
    }
    void TearDown() override
    {
        // The hook is reached through a static function and outlives this fixture, so it is
        // cleared here or later tests would still run apply.
        ModalWindowHook::modalWindowMade() = nullptr;
        main.setVisible(false);
        Application::stopHost();
    }

    // Must stay declared before install, which is given its address: members are destroyed in
    // reverse order, so install goes while the runner still exists.
    JuceModalRunner juceRunner;
    ScopedModalRunner install{&juceRunner};
    Host* host = nullptr;
    juce::DocumentWindow main{"main", juce::Colours::black, juce::DocumentWindow::allButtons, true};
};
} // namespace

TEST_F(ModalWindowMarks, EveryModalWindowIsADialogOverTheMainWindowWithoutMinimiseOrMaximise)
{
    auto* state = host->getReceiveBankSelectionState();
    state->setSelected(2, true);
    state->setSelected(4, true);
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("marks", "");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    state->setTargetFolder(folder);

    // Each open call blocks in a modal loop until the window is dismissed; hasClose is what the
    // close bit of the hints is expected to say.
    const struct
    {
        const char* name;
        bool hasClose;
        std::function<void()> open;
    } cases[] = {
        {"OK box", false,
         [&]
         {
             ModalBox box;
             box.title = "Box";
             box.message = "Message";
             box.buttonTexts = {"OK"};
             juceRunner.runBox(box);
         }},
        {"write warning", true, [&] { host->getGuiController()->openWriteWarningDialog(true, true); }},
        {"file-name dialog", true, [&] { host->getFileManager()->showMultipleReceiveBankSelector(); }},
        {"own file chooser", false,
         [&]
         {
             // Opens nothing when the desktop has its own chooser. The loop below sees that no
             // window was read and moves on to the next case.
             if (juce::FileChooser::isPlatformDialogAvailable())
                 return;
             ModalChooser chooser;
             chooser.kind = ModalChooser::Kind::save;
             chooser.title = "Save";
             chooser.folder = folder;
             juceRunner.runChooser(chooser);
         }},
    };
    const Atom dialogType = XInternAtom(display(), "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Bits of the flags field: 1 declares the functions field valid and 2 the decorations field,
    // so both must be set (3) for the later checks to mean anything.
    constexpr long functionsAndDecorations = 1 | 2;
    // Bits of the functions field. The decorations field numbers the same two actions differently,
    // 0x20 and 0x40, which is why it is checked with its own mask.
    constexpr long minimiseMaximise = 8 | 16;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Marks marks;
        bool seen = false;
        // Read once the window is up, from inside its modal loop; then ended.
        struct Reader : juce::Timer
        {
            std::function<void()> read;
            void timerCallback() override { read(); }
        } reader;
        reader.read = [&]
        {
            // Early ticks can arrive before the window is up; they return and leave the timer
            // running for another try.
            auto* modal = juce::Component::getCurrentlyModalComponent();
            if (modal == nullptr || !modal->isShowing())
                return;
            reader.stopTimer();
            marks = readMarks(windowOf(*modal));
            seen = true;
            // Ends the modal loop so that c.open() returns. Without it the test would hang in that
            // call.
            modal->exitModalState(0);
        };
        reader.startTimer(10);
        c.open();
        // Covers the case that opened no window, where the reader never stopped itself; its
        // callback refers to locals of this iteration.
        reader.stopTimer();
        if (!seen && juce::FileChooser::isPlatformDialogAvailable())
            continue; // a desktop chooser took the choice
        ASSERT_TRUE(seen);
        EXPECT_EQ(marks.types, std::vector<Atom>{dialogType});
        EXPECT_EQ(marks.transientFor, windowOf(main));
        ASSERT_EQ(marks.motif.size(), 5u);
        EXPECT_EQ(marks.motif[0] & functionsAndDecorations, functionsAndDecorations);
        EXPECT_EQ(marks.motif[1] & minimiseMaximise, 0) << "no minimise or maximise";
        EXPECT_EQ((marks.motif[1] & 32) != 0, c.hasClose) << "close where the window has one";
        EXPECT_NE(marks.motif[1] & 4, 0) << "moving";
        EXPECT_EQ(marks.motif[2] & (0x20 | 0x40), 0) << "no minimise or maximise buttons";
    }
    folder.deleteRecursively();
}
