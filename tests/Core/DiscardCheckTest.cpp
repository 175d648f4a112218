/*
 * Checks that a request to quit and three operations that replace the current bank ask the same
 * question before a modified bank is lost. The test runs each operation against each row: prepare
 * sets up the bank and queues the answers, the operation runs and reports whether it went on, and
 * finish checks the boxes and puts the shared state back. The order matters, because the runner,
 * the injected write faults and the modal bracket carry over from one round to the next.
 */
#include <functional>

#include "tests/Core/FileManagerFixture.h"

using vxtest::FileManagerFixture;

namespace
{
/** The rows of the discard question: what is modified, saved or held, what
    the user answers, and whether the operation goes on. */
enum class Row
{
    notModified,
    no,
    cancel,
    yesWithSavedFile,
    yesNeverSavedChooserCancelled,
    yesWriteFails,
    otherBracketHeld
};

const char* nameOf(Row row)
{
    switch (row)
    {
    case Row::notModified:
        return "not modified";
    case Row::no:
        return "No";
    case Row::cancel:
        return "Cancel";
    case Row::yesWithSavedFile:
        return "Yes, with a saved file";
    case Row::yesNeverSavedChooserCancelled:
        return "Yes, never saved, chooser cancelled";
    case Row::yesWriteFails:
        return "Yes, the write fails";
    case Row::otherBracketHeld:
        return "another bracket held";
    }
    return "";
}

// A row goes on when nothing is lost without the user's word: no changes, changes given up with
// No, or changes written first. The other four rows must leave the bank as it is.
bool goesOn(Row row)
{
    return row == Row::notModified || row == Row::no || row == Row::yesWithSavedFile;
}
} // namespace

class DiscardQuestion : public FileManagerFixture
{
protected:
    /** Sets the row up and scripts its answers; the operation's own
        answers (a chooser that loads) come after. */
    void prepare(Row row)
    {
        // EDITED is the marker that tells whether the bank was replaced. The saved file is cleared
        // so that only the rows that set one can save without a chooser.
        bank().setBankName("EDITED");
        dataCenter->clearSavedFile();
        dataCenter->setModified(row != Row::notModified);
        savedFile = folder.getChildFile("saved.vxgbx_bank");
        savedFile.deleteFile();
        switch (row)
        {
        case Row::notModified:
        case Row::otherBracketHeld:
            break;
        case Row::no:
            runner.answerBox(2);
            break;
        case Row::cancel:
            // Box answers are numbers: 1 is Yes, 2 is No and 0 is Cancel.
            runner.answerBox(0);
            break;
        case Row::yesWithSavedFile:
            dataCenter->setSavedFile(savedFile);
            runner.answerBox(1);
            break;
        case Row::yesNeverSavedChooserCancelled:
            runner.answerBox(1);
            runner.answerChooser({});
            break;
        case Row::yesWriteFails:
            dataCenter->setSavedFile(savedFile);
            // The -1 leaves the stream alone and true makes the final rename fail, so the save
            // breaks at its last step.
            SafeFileWriter::setInjectedFaults({-1, true});
            runner.answerBox(1); // the question
            runner.answerBox(1); // the failure
            break;
        }
        if (row == Row::otherBracketHeld)
        {
            // Stands for another dialog already showing; the operation must give up without
            // asking, and finish releases the bracket.
            ASSERT_TRUE(controller->openModalDialog());
        }
    }

    void finish(Row row)
    {
        // The faults go first, or the saves of the next round would fail too.
        SafeFileWriter::setInjectedFaults({});
        if (row == Row::otherBracketHeld)
            controller->closeModalDialog();
        const auto boxes = runner.boxes();
        if (row == Row::notModified || row == Row::otherBracketHeld)
        {
            EXPECT_TRUE(boxes.empty()) << "no question";
        }
        else
        {
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes[0].buttons, ModalBox::Buttons::yesNoCancel);
            EXPECT_EQ(boxes[0].icon, juce::AlertWindow::QuestionIcon);
            EXPECT_EQ(boxes[0].title, getLocalizedString("FileDiscardCheck_Title"));
            EXPECT_EQ(boxes[0].message, getLocalizedString("FileDiscardCheck_Message"));
        }
        if (row == Row::yesWithSavedFile)
        {
            EXPECT_TRUE(savedFile.existsAsFile()) << "saved first";
        }
        if (row == Row::yesWriteFails)
        {
            EXPECT_FALSE(savedFile.exists());
        }
        // The calls are dropped so that boxes() in the next round shows that round alone.
        runner.clearCalls();
    }

    juce::File savedFile;
};

TEST_F(DiscardQuestion, QuitOpenAndNewBankAskTheSameQuestion)
{
    const auto loaded = writeBankFile("loaded.vxgbx_bank", "LOADED");
    struct Operation
    {
        const char* name;
        /** Runs the operation; true when it went on. */
        std::function<bool(Row)> run;
    };
    const Operation operations[] = {
        {"quit", [&](Row) { return host->receiveQuitRequest(); }},
        {"open bank by chooser",
         [&](Row row)
         {
             // The chooser's answer is queued only when the chooser will open; otherwise it would
             // be left over for a later round.
             if (goesOn(row))
                 runner.answerChooser(loaded);
             files->openBankData();
             return bank().getBankName() == "LOADED";
         }},
        {"open bank by command line",
         [&](Row)
         {
             host->setFileToOpen(loaded);
             host->openShouldOpenFile();
             return bank().getBankName() == "LOADED";
         }},
        {"new bank",
         [&](Row)
         {
             files->newBankData();
             return bank().getBankName() != "EDITED";
         }},
    };
    const Row rows[] = {Row::notModified,
                        Row::no,
                        Row::cancel,
                        Row::yesWithSavedFile,
                        Row::yesNeverSavedChooserCancelled,
                        Row::yesWriteFails,
                        Row::otherBracketHeld};
    for (const auto& operation : operations)
        for (const auto row : rows)
        {
            SCOPED_TRACE(juce::String(operation.name) + ", " + nameOf(row));
            prepare(row);
            const bool wentOn = operation.run(row);
            EXPECT_EQ(wentOn, goesOn(row));
            if (!goesOn(row))
            {
                EXPECT_EQ(bank().getBankName(), "EDITED");
                EXPECT_TRUE(dataCenter->isModified()) << "still modified";
            }
            finish(row);
        }
}
