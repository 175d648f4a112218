/*
 * Drives the main window's close button through every answer to the save question and checks
 * whether the application was told to quit. Answers are queued before the close that uses them up,
 * and the host runs from startHost to stopHost within the one test.
 */
#include <gtest/gtest.h>

#include "app/Application.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/GUI/Main/MainWindow.h"
#include "library/tbx/SafeFileWriter.h"
#include "tests/support/StrictModalRunner.h"

TEST(WindowClose, AsksBeforeDiscardingAndQuitsOnlyWhenAllowed)
{
    vxtest::StrictModalRunner runner;
    ASSERT_TRUE(Application::startHost());
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    ASSERT_TRUE(host->createMainWindow(juce::File()));
    auto* window = host->getGuiController()->getMainWindow();
    auto* dataCenter = host->getDataCenter();
    auto* manager = juce::MessageManager::getInstance();
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("window close");
    folder.createDirectory();

    // Every answer that stays: the window stays and nothing quits.
    dataCenter->setModified(true);
    runner.answerBox(0); // Cancel
    window->closeButtonPressed();
    runner.answerBox(1); // Yes, never saved: the chooser opens and is cancelled
    runner.answerChooser({});
    window->closeButtonPressed();
    // With a saved file set, Yes writes straight to it and no chooser opens.
    dataCenter->setSavedFile(folder.getChildFile("saved.vxgbx_bank"));
    SafeFileWriter::setInjectedFaults({-1, true});
    runner.answerBox(1); // Yes, and the write fails
    // Answers the box that reports the failed write.
    runner.answerBox(1);
    window->closeButtonPressed();
    SafeFileWriter::setInjectedFaults({});
    ASSERT_TRUE(host->getGuiController()->openModalDialog());
    window->closeButtonPressed(); // another bracket held: no question
    host->getGuiController()->closeModalDialog();
    EXPECT_FALSE(manager->hasStopMessageBeenSent());
    EXPECT_TRUE(dataCenter->isModified());
    // One box for Cancel, one for Yes with the chooser, two for the failed write; the close under
    // the modal flag adds none.
    EXPECT_EQ(runner.boxes().size(), 4u);

    // No: the application quits, without saving.
    runner.answerBox(2);
    window->closeButtonPressed();
    EXPECT_TRUE(manager->hasStopMessageBeenSent());
    // The earlier write failed and No saves nothing, so the file must not exist.
    EXPECT_FALSE(folder.getChildFile("saved.vxgbx_bank").exists());

    Application::stopHost();
    folder.deleteRecursively();
}
