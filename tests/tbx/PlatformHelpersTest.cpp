/*
 * Checks the text, path, preference and log helpers against real folders and environment
 * variables. HelpersFixture gives each of its tests a new temporary folder, and ScopedEnv points
 * variables such as HOME at it, so that user paths resolve inside it. The environment and the
 * injected write faults belong to the whole process, so each is put back before a test ends.
 */
#include <gtest/gtest.h>

#include "library/tbx/CTBXLog.h"
#include "library/tbx/CTBXPath.h"
#include "library/tbx/CTBXPreferences.h"
#include "library/tbx/CTBXStringAssistance.h"
#include "library/tbx/CTBXTranslateString.h"
#include "library/tbx/SafeFileWriter.h"

#include <cstdlib>
#include <sys/stat.h>

namespace
{
/** Sets an environment variable for a scope and puts the old value back. */
class ScopedEnv
{
public:
    // Keeps the name pointer without copying the text, so the name must outlive the object; a
    // string literal does.
    ScopedEnv(const char* name, const juce::String& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = std::string(old);
        ::setenv(name, value.toRawUTF8(), 1);
    }
    ~ScopedEnv()
    {
        // An unset variable differs from an empty one: without an old value it is removed, not set
        // to "".
        if (m_old.has_value())
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

struct HelpersFixture : ::testing::Test
{
    juce::TemporaryFile folderName;
    // Initialized from folderName, so it must stay declared after it.
    juce::File root = folderName.getFile();
    HelpersFixture() { root.createDirectory(); }
    // Runs before folderName is destroyed, so the folder and its contents are already gone by
    // then.
    ~HelpersFixture() override { root.deleteRecursively(); }
};
} // namespace

TEST(CTBXStringAssistance, SplitsTrimsAndDropsEmptyParts)
{
    // The pieces are " 1 ", " 0 ", "" and " 1 "; trimming gives the numbers and the empty piece is
    // dropped.
    EXPECT_EQ(CTBXStringAssistance::split(" 1 . 0 .. 1 ", "."), juce::StringArray({"1", "0", "1"}));
    EXPECT_EQ(CTBXStringAssistance::split("aXbxc", "x"), juce::StringArray({"a", "b", "c"}));
    EXPECT_EQ(CTBXStringAssistance::split("one", "."), juce::StringArray({"one"}));
    EXPECT_EQ(CTBXStringAssistance::split("", "."), juce::StringArray());
    // An empty separator splits nothing and gives the whole text as one part.
    EXPECT_EQ(CTBXStringAssistance::split("a.b", ""), juce::StringArray({"a.b"}));
}

TEST_F(HelpersFixture, NumbersNamesAndMakesFolders)
{
    root.getChildFile("tempBank_1").create();
    root.getChildFile("tempBank_2").create();
    EXPECT_EQ(CTBXPath::GetUniqueNameByNumbering(root.getFullPathName(), "tempBank_", "", 1), "tempBank_3");
    // The ending counts as part of the name: tempBank_1 exists but tempBank_1.tmp does not, so 1
    // is free.
    EXPECT_EQ(CTBXPath::GetUniqueNameByNumbering(root.getFullPathName(), "tempBank_", ".tmp", 1),
              "tempBank_1.tmp");

    const auto path = root.getFullPathName() + "/a/b/c/";
    // umask() can be read only by setting it, so the old mask is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // Success is the length of the whole path, the closing slash included.
    EXPECT_EQ(CTBXPath::MakeDirectoryRecursively(path), path.length());
    for (const char* level : {"a", "a/b", "a/b/c"})
    {
        const auto folder = root.getChildFile(level);
        EXPECT_TRUE(folder.isDirectory()) << level;
        struct stat info
        {
        };
        ASSERT_EQ(::stat(folder.getFullPathName().toRawUTF8(), &info), 0);
        // With a mask of 022 this expects 0755, with 077 it expects 0700.
        EXPECT_EQ(info.st_mode & 0777, 0755u & ~mask) << level;
    }
    EXPECT_EQ(CTBXPath::MakeDirectoryRecursively(path), path.length()) << "existing folders are no error";
}

TEST_F(HelpersFixture, BuildsPathsFromTheEnvironment)
{
    const ScopedEnv home("HOME", root.getFullPathName());
    {
        const ScopedEnv data("XDG_DATA_HOME", root.getFullPathName() + "/data");
        EXPECT_EQ(CTBXPath::GetApplicationDataPath(true, true, "Maker", "App"),
                  root.getFullPathName() + "/data/Maker/App");
        EXPECT_TRUE(root.getChildFile("data/Maker/App").isDirectory());
    }
    {
        // An empty value counts as unset, so the path falls back to .local/share under HOME.
        const ScopedEnv data("XDG_DATA_HOME", "");
        EXPECT_EQ(CTBXPath::GetApplicationDataPath(true, false, "", "App"),
                  root.getFullPathName() + "/.local/share/App");
    }
    EXPECT_EQ(CTBXPath::GetApplicationDataPath(false, false, "Maker", ""), "/usr/local/share/Maker");
    EXPECT_EQ(CTBXPath::GetMusicFolderPath(true, "One", "Two"), root.getFullPathName() + "/Music/One/Two");
    EXPECT_TRUE(root.getChildFile("Music/One/Two").isDirectory());
    EXPECT_FALSE(GetUserName().isEmpty());
}

TEST_F(HelpersFixture, KeepsPreferencesAcrossObjectsAndFailedWrites)
{
    const ScopedEnv config("XDG_CONFIG_HOME", root.getFullPathName());
    {
        CTBXPreferences preferences("com.example.tbx");
        EXPECT_TRUE(preferences.writeInteger("Count", -42));
        EXPECT_TRUE(preferences.writeString("Name", juce::String::fromUTF8("K\xc3\xa4se <&>")));
        EXPECT_EQ(preferences.readInteger("Missing", 7), 7);
    }
    // The first object has ended here, so the next one can get its values only from what was
    // stored.
    const auto file = root.getChildFile("vexaGRAINBOX/com.example.tbx.xml");
    ASSERT_TRUE(file.existsAsFile());
    {
        CTBXPreferences preferences("com.example.tbx");
        EXPECT_EQ(preferences.readInteger("Count", 0), -42);
        EXPECT_EQ(preferences.readString("Name", {}), juce::String::fromUTF8("K\xc3\xa4se <&>"));
        // A value read as the other type gives the default: Count holds -42, yet reads as "none".
        EXPECT_EQ(preferences.readString("Count", "none"), "none");
        EXPECT_EQ(preferences.readInteger("Name", 5), 5);
    }
    const auto before = file.loadFileAsString();
    // Set only after the good content is loaded, and cleared after the object below has ended, so
    // that a write during its destruction would meet the faults too.
    SafeFileWriter::setInjectedFaults({-1, true});
    {
        CTBXPreferences preferences("com.example.tbx");
        preferences.writeInteger("Count", 1);
        EXPECT_FALSE(preferences.synchronize());
    }
    SafeFileWriter::setInjectedFaults({});
    EXPECT_EQ(file.loadFileAsString(), before);
}

TEST(CTBXTranslateString, DecodesFileUrlsOnly)
{
    // %C3%A4 are the two UTF-8 bytes of one letter, %25 becomes a percent sign, and the plus stays
    // a plus.
    EXPECT_EQ(CTBXTranslateString::removeSchemeFromURL("file:///tmp/K%C3%A4se%20a+b/x%25.wav"),
              juce::String::fromUTF8("/tmp/K\xc3\xa4se a+b/x%.wav"));
    EXPECT_EQ(CTBXTranslateString::removeSchemeFromURL("http://example.invalid/a"), "");
    EXPECT_EQ(CTBXTranslateString::removeSchemeFromURL("/plain/path"), "");
}

TEST(CTBXLog, WritesNothingWithoutAPath)
{
    auto* log = CTBXLog::CreateInstance();
    EXPECT_TRUE(log->GetPath().isEmpty());
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Entries are counted before and after the write, so a log file made under whatever name in
    // the working folder would show.
    const int before = cwd.getNumberOfChildFiles(juce::File::findFilesAndDirectories);
    log->Write("text");
    EXPECT_EQ(cwd.getNumberOfChildFiles(juce::File::findFilesAndDirectories), before);
    CTBXLog::DestroyInstance();
}
