#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/Application.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/FileManager.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/GUI/Main/EditorWindowFactory.h"
#include "library/tbx/SafeFileWriter.h"
#include "tests/Core/MessageTestSupport.h"
#include "tests/support/StartedProcess.h"
#include "tests/support/StrictModalRunner.h"

namespace vxtest
{
/** Runs a command line tool; its standard output, trimmed. */
inline juce::String runTool(const juce::StringArray& command)
{
    juce::String output;
    return StartedProcess::run(command, 60000, &output, StartedProcess::Kept::outputOnly) == 0
               ? output.trim()
               : juce::String();
}

/** The running Host with the strict modal seam, the editor's window factory
    for the dialogs' contents, a folder of files of its own, and a recorder of
    the application messages. */
class FileManagerFixture : public testing::Test, protected MessageRecording
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Application::startHost());
        host = CTBXSingleton<Host>::sm_pInstance;
        files = host->getFileManager();
        dataCenter = host->getDataCenter();
        controller = host->getGuiController();
        preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
        folder =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("files", "");
        ASSERT_TRUE(folder.createDirectory().wasOk());
        CTBXSingleton<MessageEngine>::sm_pInstance->addListener(&messages);
    }

    void TearDown() override
    {
        SafeFileWriter::setInjectedFaults({});
        pumpPostedMessages();
        if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
            engine->removeListener(&messages);
        Application::stopHost();
        folder.deleteRecursively();
    }

    BankData& bank() { return *dataCenter->getCurrentBank(); }

    /** Writes a bank of that name to a file, as the system writes banks. */
    juce::File writeBankFile(const juce::String& fileName, const juce::String& bankName)
    {
        BankData data;
        data.setBankName(bankName);
        const auto file = folder.getChildFile(fileName);
        EXPECT_TRUE(
            SafeFileWriter::write(file, [&](juce::OutputStream& s) { return data.saveToStream(&s); }));
        return file;
    }

    /** Hidden siblings a failed write could have left behind. */
    int temporaryFilesLeft() const { return folder.getNumberOfChildFiles(juce::File::findFiles, ".*"); }

    juce::MemoryBlock bytesOf(const juce::File& file) const
    {
        juce::MemoryBlock block;
        file.loadFileAsData(block);
        return block;
    }

    EditorWindowFactory windows;
    ScopedWindowFactory installWindows{&windows};
    StrictModalRunner runner;
    Host* host = nullptr;
    FileManager* files = nullptr;
    DataCenter* dataCenter = nullptr;
    GuiController* controller = nullptr;
    PreferencesData* preferences = nullptr;
    juce::File folder;
};
} // namespace vxtest
