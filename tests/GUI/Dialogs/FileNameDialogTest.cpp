/*
 * Tests the dialog that asks for a folder and a file-name prefix before banks are received, mostly
 * through the file manager that opens it. run() queues a step with the modal runner and then calls
 * the file manager; the runner hands the dialog's content back to the step, which fills it in,
 * clicks, and passes on the result that the frame recorded. Answers for message boxes and folder
 * choosers must be queued before the click that opens them. Afterwards the tests compare the
 * selection state, the preference and the runner's list of calls with what was there before.
 */
#include <gtest/gtest.h>

#include "common/Base/UserDocumentsFolder.h"
#include "common/GUI/Dialogs/MultipleFileSelectorComponent.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "tests/Core/FileManagerFixture.h"

namespace
{
using Kind = vxtest::StrictModalRunner::Kind;

/** Holds the component as its dialog window does, so that a test sees
    whether the component ended the dialog and with what result. */
class DialogFrame
{
public:
    // The window neither takes the focus nor deletes itself when dismissed, since it is a member
    // here. The callback writes through this object, which is why the destructor has to let it
    // run.
    explicit DialogFrame(juce::Component& content) : m_window("frame", juce::Colours::white, true, false)
    {
        m_window.setContentNonOwned(&content, true);
        m_window.enterModalState(false, juce::ModalCallbackFunction::create([this](int r) { m_result = r; }),
                                 false);
    }
    ~DialogFrame()
    {
        // A step may leave the dialog open. Ending the modal state and pumping lets the callback
        // write m_result while it still exists; the content is then released, as it belongs to the
        // caller.
        if (isOpen())
            m_window.exitModalState(-1);
        vxtest::pumpPostedMessages();
        m_window.clearContentComponent();
    }

    bool isOpen() const { return m_window.isCurrentlyModal(false); }
    /** The dialog's result once it has ended, -1 while it is open. */
    int result()
    {
        if (isOpen())
            return -1;
        // JUCE calls the modal callback by a posted message, so right after the dialog has ended
        // m_result can still be -1. Pumping delivers it.
        vxtest::pumpPostedMessages();
        return m_result;
    }

private:
    juce::DialogWindow m_window;
    int m_result = -1;
};

/** Presses the button as a click does and lets the click arrive. */
void click(juce::Button& button)
{
    button.triggerClick();
    vxtest::pumpPostedMessages();
}

class FileNameDialog : public vxtest::FileManagerFixture
{
protected:
    void SetUp() override
    {
        FileManagerFixture::SetUp();
        state = host->getReceiveBankSelectionState();
        // Bank indexes start at 0 while file names count from 1: index 2 appears as "_3" in the
        // preview test.
        state->setSelected(2, true);
        state->setSelected(4, true);
        state->setTargetFolder(folder);
        state->setFileNamePrefix("Old");
        // State and preference start out with the same folder, so expectUnchanged() notices a
        // write to either of them.
        preferences->m_lastBankReceiveTargetFolder = folder.getFullPathName();
    }

    /** Runs the dialog through the file manager; the step fills it in and
        presses its buttons. Returns the file manager's answer. */
    bool run(const std::function<void(MultipleFileSelectorComponent&, DialogFrame&)>& step)
    {
        // The lambda is only queued here. It runs inside the file manager's call below, so what it
        // captures by reference is still alive.
        runner.answerDialog(
            [&](juce::Component* content)
            {
                auto* selector = dynamic_cast<MultipleFileSelectorComponent*>(content);
                if (selector == nullptr)
                {
                    ADD_FAILURE() << "not the file-name dialog";
                    return 0;
                }
                DialogFrame frame(*selector);
                step(*selector, frame);
                // A dialog the step left open gives -1, which is raised to 0 and so answers like
                // Cancel.
                return std::max(frame.result(), 0);
            });
        return files->showMultipleReceiveBankSelector();
    }

    void fill(MultipleFileSelectorComponent& selector, const juce::String& folderText,
              const juce::String& prefix)
    {
        // The folder is set without a change notice, the prefix with one, as typing would send it.
        // The pump then lets the dialog react before any button is pressed.
        selector.getFolderEditor().setText(folderText, false);
        selector.getPrefixEditor().setText(prefix, true);
        vxtest::pumpPostedMessages();
    }

    void expectUnchanged()
    {
        EXPECT_EQ(state->getTargetFolder(), folder);
        EXPECT_EQ(state->getFileNamePrefix(), "Old");
        EXPECT_EQ(preferences->m_lastBankReceiveTargetFolder, folder.getFullPathName());
    }

    /** The message of the last box shown. */
    juce::String lastBox() const
    {
        const auto boxes = runner.boxes();
        return boxes.empty() ? juce::String() : boxes.back().message;
    }

    ReceiveBankSelectionState* state = nullptr;
};
} // namespace

TEST_F(FileNameDialog, ThePreviewNamesTheFirstSelectedBank)
{
    const struct
    {
        std::vector<int> banks;
        const char* prefix;
        const char* preview;
    } cases[] = {{{2, 4}, "Kit", "Kit_3.vxgbx_bank"},
                 {{2, 4}, "", "Bank_3.vxgbx_bank"},
                 {{}, "Kit", "Kit_1.vxgbx_bank"}};
    for (const auto& c : cases)
    {
        // SetUp has selected banks 2 and 4, and an earlier case may have selected others, so each
        // case starts with none.
        for (int bank = 0; bank < ReceiveBankSelectionState::kNumBanks; ++bank)
            state->setSelected(bank, false);
        for (const int bank : c.banks)
            state->setSelected(bank, true);
        MultipleFileSelectorComponent selector;
        selector.getPrefixEditor().setText(c.prefix, true);
        vxtest::pumpPostedMessages();
        // With {2, 4} the lowest selected index is 2, giving "_3". With nothing selected the
        // preview falls back to the first bank, "_1", and an empty prefix is shown as "Bank".
        EXPECT_EQ(selector.getFileNameLabel().getText(), c.preview) << c.prefix;
    }
    // It opens with the state's folder and prefix.
    MultipleFileSelectorComponent selector;
    EXPECT_EQ(selector.getFolderEditor().getText(), folder.getFullPathName());
    EXPECT_EQ(selector.getPrefixEditor().getText(), "Old");
}

TEST_F(FileNameDialog, OkChecksTheFolderBeforeAnythingIsStored)
{
    const auto missing = folder.getChildFile("new banks");
    const auto blocked = folder.getChildFile("blocked");
    // A plain file takes up the path, so it is no folder and creating one there must fail.
    ASSERT_TRUE(blocked.replaceWithText("a plain file in the folder's place"));
    // Each answer belongs to one box, in order. In the last case the first 1 agrees to create the
    // folder and the second 1 acknowledges the box saying that this failed; a relative path is
    // turned down with the same text as an empty one.
    const struct
    {
        const char* name;
        juce::String folderText;
        std::vector<int> answers;
        std::vector<const char*> keys;
    } cases[] = {
        {"empty", "", {1}, {"MultipleFileSelector_FolderNameEmpty"}},
        {"relative", "banks/new", {1}, {"MultipleFileSelector_FolderNameEmpty"}},
        {"missing, create refused", missing.getFullPathName(), {0}, {"MultipleFileSelector_FolderNotExist"}},
        {"a file in its place",
         blocked.getFullPathName(),
         {1, 1},
         {"MultipleFileSelector_FolderNotExist", "MultipleFileSelector_FailedToCreateFolder"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        runner.clearCalls();
        const bool result = run(
            [&](MultipleFileSelectorComponent& selector, DialogFrame& frame)
            {
                fill(selector, c.folderText, "Kit");
                for (const int answer : c.answers)
                    runner.answerBox(answer);
                click(selector.getOkButton());
                EXPECT_TRUE(frame.isOpen()) << "the dialog stays open to be corrected";
                EXPECT_EQ(selector.getFolderEditor().getText(), c.folderText);
                click(selector.getCancelButton());
            });
        EXPECT_FALSE(result);
        const auto boxes = runner.boxes();
        // Fatal on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(boxes.size(), c.keys.size());
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            EXPECT_EQ(boxes[i].message, getLocalizedString(c.keys[i]));
            EXPECT_EQ(boxes[i].title, getLocalizedString("MultipleFileSelector_FolderSelect"));
        }
        expectUnchanged();
    }
    EXPECT_FALSE(missing.exists());
    EXPECT_TRUE(blocked.existsAsFile());
}

TEST_F(FileNameDialog, OkCreatesAMissingFolderAndStoresFolderPrefixAndPreference)
{
    // Two levels are missing, "received" and "banks" inside it, so creating the folder has to
    // create its parent as well.
    const auto target = folder.getChildFile("received").getChildFile("banks");
    EXPECT_TRUE(run(
        [&](MultipleFileSelectorComponent& selector, DialogFrame& frame)
        {
            fill(selector, target.getFullPathName(), "Kit");
            runner.answerBox(1);
            click(selector.getOkButton());
            EXPECT_FALSE(frame.isOpen());
        }));
    EXPECT_TRUE(target.isDirectory());
    EXPECT_EQ(state->getTargetFolder(), target);
    EXPECT_EQ(state->getFileNamePrefix(), "Kit");
    EXPECT_EQ(preferences->m_lastBankReceiveTargetFolder, target.getFullPathName());
    EXPECT_EQ(lastBox(), getLocalizedString("MultipleFileSelector_FolderNotExist"));
}

TEST_F(FileNameDialog, APrefixThatLeavesTheFolderIsRefused)
{
    const auto defaultPrefix = getLocalizedString("MultipleFileSelector_DefaultPrefix");
    ASSERT_TRUE(MultipleFileSelectorComponent::isUsablePrefix(defaultPrefix, folder));
    // The default prefix must itself pass the check and give the same file name as an empty
    // prefix.
    EXPECT_EQ(getFileNameByPrefix(defaultPrefix, 0), getFileNameByPrefix("", 0));

    // The prefix becomes the start of a file name, so it must not act as a path: separators, "."
    // and ".." are refused, as is a name of 300 characters, and a leading "~", which JUCE reads as
    // the home folder on Mac and Linux. Dots inside a name, as in "x..y", do no harm.
    const struct
    {
        juce::String prefix;
        bool accepted;
    } cases[] = {{"../x", false},
                 {"a/b", false},
                 {"..", false},
                 {".", false},
                 {juce::String::repeatedString("k", 300), false},
                 {"~x", false},
                 {"Kit", true},
                 {"my kit", true},
                 {"x..y", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.prefix.substring(0, 20));
        runner.clearCalls();
        const bool result = run(
            [&](MultipleFileSelectorComponent& selector, DialogFrame& frame)
            {
                fill(selector, folder.getFullPathName(), c.prefix);
                // An answer is queued just where a box is expected; an accepted prefix must show
                // none, which is checked below.
                if (!c.accepted)
                    runner.answerBox(1);
                click(selector.getOkButton());
                EXPECT_EQ(frame.isOpen(), !c.accepted);
                if (frame.isOpen())
                    click(selector.getCancelButton());
            });
        EXPECT_EQ(result, c.accepted);
        if (c.accepted)
        {
            EXPECT_TRUE(runner.boxes().empty());
            EXPECT_EQ(state->getFileNamePrefix(), c.prefix);
            // Puts the prefix back so that expectUnchanged() holds for a refused case whatever its
            // place in the list.
            state->setFileNamePrefix("Old");
        }
        else
        {
            EXPECT_EQ(lastBox(), getLocalizedString("MultipleFileSelector_InvalidPrefix"));
            EXPECT_EQ(runner.boxes().back().title, getLocalizedString("MultipleFileSelector_FolderSelect"));
            expectUnchanged();
        }
    }
    // Accepting a prefix stores settings but creates no file, so the folder is still empty after
    // the nine cases.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(FileNameDialog, CancelAndBrowseWhatTheyChange)
{
    // Cancel after edits changes nothing.
    EXPECT_FALSE(run(
        [&](MultipleFileSelectorComponent& selector, DialogFrame&)
        {
            // The folder is not checked on Cancel: no box answer is queued, although this path was
            // never created.
            fill(selector, "/elsewhere", "New");
            click(selector.getCancelButton());
        }));
    expectUnchanged();

    // Browse starts in the typed folder; a cancelled chooser leaves the text.
    const auto chosen = folder.getChildFile("chosen");
    ASSERT_TRUE(chosen.createDirectory().wasOk());
    runner.clearCalls();
    EXPECT_TRUE(run(
        [&](MultipleFileSelectorComponent& selector, DialogFrame&)
        {
            // Choosers take their answers in order. An empty file stands for a cancelled chooser,
            // the second answer for a folder that was picked.
            runner.answerChooser(juce::File());
            runner.answerChooser(chosen);
            click(selector.getBrowseButton());
            EXPECT_EQ(selector.getFolderEditor().getText(), folder.getFullPathName());
            click(selector.getBrowseButton());
            EXPECT_EQ(selector.getFolderEditor().getText(), chosen.getFullPathName());
            click(selector.getOkButton());
        }));
    const auto choosers = runner.calls();
    // The file-name dialog itself is the first call, followed by the two choosers, so the chooser
    // details are read from index 1.
    ASSERT_EQ(choosers.size(), 3u);
    EXPECT_EQ(choosers[1].kind, Kind::chooser);
    EXPECT_EQ(choosers[1].chooserKind, ModalChooser::Kind::folder);
    EXPECT_EQ(choosers[1].folder, folder);
    EXPECT_EQ(choosers[1].title, getLocalizedString("MultipleFileSelector_FolderSelect"));
    EXPECT_EQ(state->getTargetFolder(), chosen);
}

TEST_F(FileNameDialog, BrowseWithoutATypedFolderStartsWhereTheBankChoosersStart)
{
    const auto stored = folder.getChildFile("banks");
    ASSERT_TRUE(stored.createDirectory().wasOk());
    const struct
    {
        const char* name;
        juce::String storedFolder;
        juce::File start;
    } cases[] = {
        {"a stored bank folder", stored.getFullPathName(), stored},
        {"no folder stored: the user's documents folder", {}, getUserDocumentsFolder()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the folders that SetUp and the previous case left in the preferences, so that the
        // bank folder set next is what decides the start.
        preferences->setDefaults();
        preferences->m_bankFileFolder = c.storedFolder;
        runner.clearCalls();
        EXPECT_FALSE(run(
            [&](MultipleFileSelectorComponent& selector, DialogFrame&)
            {
                // With the folder text empty, Browse has no typed folder to start from and must
                // fall back to the stored bank folder or, without one, to the user's documents
                // folder.
                fill(selector, "", "New");
                runner.answerChooser(juce::File());
                click(selector.getBrowseButton());
                click(selector.getCancelButton());
            }));
        const auto calls = runner.calls();
        // One call for the dialog and one for the chooser; the dialog is cancelled afterwards, so
        // no box may follow.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].chooserKind, ModalChooser::Kind::folder);
        EXPECT_EQ(calls[1].folder.getFullPathName(), c.start.getFullPathName());
        EXPECT_TRUE(c.start.isDirectory());
    }
}
