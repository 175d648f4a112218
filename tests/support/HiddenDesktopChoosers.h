#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <string>
#include <utility>
#include <vector>

namespace vxtest
{
/** Hides the desktop's choosers (zenity, kdialog) from the test process:
    the framework looks for them once per process, through PATH, and shows
    its own chooser only when it finds neither. PATH then names one folder
    with links to the programs the tests run, and nothing else. Registered
    as a global test environment, it holds before any test asks. */
class HiddenDesktopChoosers : public testing::Environment
{
public:
    explicit HiddenDesktopChoosers(std::vector<std::string> programs) : m_programs(std::move(programs)) {}

    void SetUp() override
    {
        m_path = juce::SystemStats::getEnvironmentVariable("PATH", {}).toStdString();
        m_folder =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("bin", "");
        ASSERT_TRUE(m_folder.createDirectory().wasOk());
        juce::StringArray folders;
        folders.addTokens(juce::String(m_path), ":", {});
        for (const auto& program : m_programs)
            for (const auto& folder : folders)
                if (const auto found = juce::File(folder).getChildFile(program); found.existsAsFile())
                {
                    ASSERT_TRUE(found.createSymbolicLink(m_folder.getChildFile(program), true));
                    break;
                }
        setenv("PATH", m_folder.getFullPathName().toRawUTF8(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_path.c_str(), 1);
        m_folder.deleteRecursively();
    }

private:
    // No type of the framework's that counts its objects: the environment
    // outlives the framework's leak check.
    std::vector<std::string> m_programs;
    std::string m_path;
    juce::File m_folder;
};
} // namespace vxtest
