/*
 * Starts the host before each test and stops it afterwards, so that a test can drive commands
 * through the real ActionManager. The environment override and the modal runner are members, so
 * they are in place before SetUp() starts the host and go only after TearDown() has stopped it.
 * The raw pointers are borrowed and must not be used once the host is stopped.
 */
#pragma once

#include <gtest/gtest.h>

#include "app/Application.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/ActionManager.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/DataCenter/DataCenter.h"
#include "tests/Core/MessageTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/StrictModalRunner.h"

namespace vxtest
{
/** The running Host on the simulated instrument, with the strict modal seam
    and a recorder of the application messages. */
class CommandFixture : public testing::Test, protected MessageRecording
{
protected:
    void SetUp() override
    {
        // On a failed start SetUp() ends here with the pointers still null. The test body is then
        // skipped, but TearDown() runs all the same.
        ASSERT_TRUE(Application::startHost());
        host = CTBXSingleton<Host>::sm_pInstance;
        actions = host->getActionManager();
        commands = host->getCommandManager();
        controller = host->getGuiController();
        dataCenter = host->getDataCenter();
        preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
        CTBXSingleton<MessageEngine>::sm_pInstance->addListener(&messages);
    }

    void TearDown() override
    {
        // Delivers what is still posted while the listener and the host exist.
        pumpPostedMessages();
        if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
            engine->removeListener(&messages);
        Application::stopHost();
    }

    juce::ApplicationCommandInfo infoOf(int id) const
    {
        juce::ApplicationCommandInfo info(id);
        actions->getCommandInfo(id, info);
        return info;
    }

    bool isEnabled(int id) const
    {
        return (infoOf(id).flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    /** Runs a command and returns what its handler made of it. */
    bool invoke(int id) const { return actions->performCommand(id); }

    ScopedEnvironment simulated{"VXGBX_INSTRUMENT", "simulated"};
    StrictModalRunner runner;
    Host* host = nullptr;
    ActionManager* actions = nullptr;
    juce::ApplicationCommandManager* commands = nullptr;
    GuiController* controller = nullptr;
    DataCenter* dataCenter = nullptr;
    PreferencesData* preferences = nullptr;
};
} // namespace vxtest
