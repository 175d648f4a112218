/*
 * Follows files handed to Application::openDocuments through the host's waiting list until they
 * are opened, or named in a box. Progress dialogs and boxes are answered by the runner, and those
 * answers have to be queued before the message loop runs. openAll then drives the loop until the
 * list is empty, and the tests read the outcome from the lifecycle journal, the runner's records
 * and the bank. The last test checks when the host takes such requests at all.
 */
#include <gtest/gtest.h>

#include "common/Core/LifecycleJournal.h"
#include "common/DataCenter/SampleData.h"
#include "tests/Core/FileManagerFixture.h"

namespace
{
/** The Host opening the files of open messages, with the strict modal seam. */
class OpenDocuments : public vxtest::FileManagerFixture
{
protected:
    /** A short sine written by sox. */
    juce::File tone(const juce::String& name)
    {
        const auto file = folder.getChildFile(name);
        // An empty text from runTool counts as success here, and the file has to be on disk as
        // well. At 48000 samples a second, 0.05 seconds make 2400 samples.
        EXPECT_TRUE(vxtest::runTool({"sox", "-n", "-r", "48000", "-c", "1", "-b", "16",
                                     file.getFullPathName(), "synth", "0.05", "sine", "440"})
                        .isEmpty() &&
                    file.existsAsFile())
            << "sox is needed";
        return file;
    }

    /** Delivers the open messages and everything the openings post. */
    void openAll()
    {
        // The count reaching zero does not mean that the messages posted by the last opening were
        // delivered, so the loop runs once more.
        ASSERT_TRUE(vxtest::pumpUntil([&] { return host->getNumFilesWaitingToOpen() == 0; }));
        vxtest::pumpPostedMessages();
    }

    static juce::StringArray loadedSteps()
    {
        juce::StringArray loaded;
        // A step "loaded /tmp/s00.wav" yields "/tmp/s00.wav"; other steps are skipped.
        for (const auto& step : LifecycleJournal::getSteps())
            if (step.startsWith("loaded "))
                loaded.add(step.fromFirstOccurrenceOf("loaded ", false, false));
        return loaded;
    }
};
} // namespace

// Each import runs its progress dialog's message loop; the files after it
// wait for the dialog to close instead of being refused by its bracket.
TEST_F(OpenDocuments, SeveralFilesAreOpenedOneAfterAnotherEachAsIfAlone)
{
    const juce::Array<juce::File> tones{tone("s00.wav"), tone("s01.wav"), tone("s02.wav")};
    // The journal is shared through static calls, so steps from before have to go first.
    LifecycleJournal::clear();
    for (int i = 0; i < tones.size(); ++i)
        runner.answerProgress();
    Application::openDocuments(tones);
    openAll();

    juce::StringArray expected;
    for (const auto& file : tones)
        expected.add(file.getFullPathName());
    EXPECT_EQ(loadedSteps(), expected);
    EXPECT_EQ(runner.calls().size(), 3u) << "one import dialog per file";
    // Sample 0 holds the last file, as it would had that one been opened alone.
    EXPECT_EQ(files->getSampleData(0)->getOriginalFileName(), "s02");
}

TEST_F(OpenDocuments, AFileThatArrivesWhileADialogShowsOpensOnceItCloses)
{
    const auto bankFile = writeBankFile("arrives.vxgbx_bank", "ARRIVES");
    ASSERT_TRUE(controller->openModalDialog());
    Application::openDocuments({bankFile});
    vxtest::pumpPostedMessages();
    EXPECT_NE(bank().getBankName(), "ARRIVES") << "not while the dialog shows";
    EXPECT_EQ(host->getNumFilesWaitingToOpen(), 1);

    controller->closeModalDialog();
    openAll();
    EXPECT_EQ(bank().getBankName(), "ARRIVES");
}

TEST_F(OpenDocuments, AllDataAndGlobalFilesAreNamedInABoxThatSaysWhereTheyOpen)
{
    const struct
    {
        const char* name;
        const char* key;
    } rows[] = {{"backup.vxgbx_all", "OpenDocument_AllDataFile"},
                {"settings.vxgbx_glob", "OpenDocument_GlobalFile"}};
    juce::Array<juce::File> named;
    for (const auto& row : rows)
    {
        named.add(folder.getChildFile(row.name));
        runner.answerBox(1);
    }
    Application::openDocuments(named);
    openAll();

    const auto boxes = runner.boxes();
    // An assertion, since the loop below indexes rows and named by the number of boxes.
    ASSERT_EQ(boxes.size(), std::size(rows));
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(boxes[i].key, rows[i].key);
        EXPECT_EQ(boxes[i].icon, juce::AlertWindow::InfoIcon);
        EXPECT_FALSE(boxes[i].message.isEmpty());
        EXPECT_EQ(boxes[i].detail1, named[static_cast<int>(i)].getFullPathName()) << "the file is named";
        EXPECT_EQ(boxes[i].detail2, getLocalizedString(juce::String(rows[i].key) + "_Detail2"));
        EXPECT_FALSE(boxes[i].detail2.isEmpty()) << "where it is opened";
    }
}

TEST_F(OpenDocuments, OpenRequestsAreRefusedOnceQuittingHasBegun)
{
    // Unsaved changes make the quit request ask. Answer 0 cancels it, and answer 2 lets quitting
    // go on.
    dataCenter->setModified(true);
    EXPECT_TRUE(host->canTakeOpenRequests());
    runner.answerBox(0);
    EXPECT_FALSE(host->receiveQuitRequest()) << "cancelled";
    EXPECT_TRUE(host->canTakeOpenRequests()) << "taken again once the question is cancelled";
    runner.answerBox(2);
    EXPECT_TRUE(host->receiveQuitRequest());
    EXPECT_FALSE(host->canTakeOpenRequests());
}
