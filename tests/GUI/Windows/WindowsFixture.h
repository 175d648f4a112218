#pragma once

#include "common/Core/PreferencesData.h"
#include "tests/Commands/CommandFixture.h"

namespace vxtest
{
/** The running Host on the simulated instrument with fresh preferences;
    commands reach the ActionManager as they do in the application. */
class WindowsFixture : public CommandFixture
{
protected:
    void SetUp() override
    {
        PreferencesData::getPreferencesFile().deleteFile();
        CommandFixture::SetUp();
        commands->setFirstCommandTarget(actions);
    }

    void TearDown() override
    {
        if (commands != nullptr)
            commands->setFirstCommandTarget(nullptr);
        CommandFixture::TearDown();
    }
};
} // namespace vxtest
