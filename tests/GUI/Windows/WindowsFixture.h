#pragma once

#include "common/Core/PreferencesData.h"
#include "common/GUI/Controls/CustomLookAndFeel.h"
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

/** The application's look and feel as everyone's default, as the main window
    installs it, for the photographs. */
class ScopedApplicationLook
{
public:
    ScopedApplicationLook() { juce::LookAndFeel::setDefaultLookAndFeel(&m_look); }
    ~ScopedApplicationLook() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

private:
    CustomLookAndFeel m_look;
};
} // namespace vxtest
