/*
 * Puts files, links, pipes and folders of many kinds at the preferences path and checks what a
 * PreferencesData object makes of them. Its constructor finds the folder and reads the file, and
 * its destructor writes the settings back, so the tests use inner scopes or reset() to decide when
 * that write happens and look at the disk after it. KnobMode serves as the marker in many of them:
 * 2 is planted in a document, 0 is the default and 1 is set in memory, so the value found tells
 * where it came from.
 */
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/AudioEngine/AudioPreferences.h"
#include "common/Base/PreferencesFolder.h"
#include "common/Core/PreferencesData.h"
#include "library/tbx/RegularFileReader.h"
#include "tests/Core/MessageTestSupport.h"
#include "tests/support/FifoUnblocker.h"
#include "tests/support/RunAsUser.h"
#include "tests/support/ScopedAddressSpaceLimit.h"
#include "tests/support/ScopedDescriptorLimit.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/ScopedPermissionChecks.h"
#include "tests/support/ScopedUmask.h"

namespace
{
/** Each test starts without a preferences file and leaves none behind. */
class PreferencesDataTest : public testing::Test
{
protected:
    void SetUp() override { removeBothFiles(); }
    void TearDown() override { removeBothFiles(); }

    /** The preferences file and a file set aside, whatever they are. */
    static void removeBothFiles()
    {
        // Without following links: a test may have left a link to /dev/zero or to a file elsewhere
        // here, and only the link may go. The recursive form is needed because a folder can stand
        // at either path.
        for (const auto& path : {file(), PreferencesData::getSetAsideFile()})
            path.deleteRecursively(false);
    }

    static juce::File file() { return PreferencesData::getPreferencesFile(); }

    // The defaults are seven flags that are on, the numbers below and no folders. A test that
    // plants other values, such as KnobMode 2, uses this to show that nothing was taken from its
    // file.
    static void expectDefaults(const PreferencesData& p)
    {
        for (bool value : {p.m_showWaveformEditor, p.m_warningBeforeWriting, p.m_waveGraphAutoScroll,
                           p.m_sampleFileTreeAutoPreview, p.m_targetSampleAutoPlay, p.m_enableParameterChange,
                           p.m_audioPlaySelection})
            EXPECT_TRUE(value);
        EXPECT_EQ(p.m_knobMode, 0);
        EXPECT_EQ(p.m_waveGraphViewScale, 128);
        EXPECT_EQ(p.m_windowHeight, 420);
        EXPECT_EQ(p.m_windowHeightWithWaveformEditor, 540);
        EXPECT_TRUE(p.m_bankFileFolder.isEmpty());
        EXPECT_TRUE(p.m_sampleFileTreeHistories.isEmpty());
        const auto audio = p.getAudioPreferences()->createXml();
        EXPECT_TRUE(audio->hasTagName("AudioDeviceSettings"));
        EXPECT_EQ(audio->getNumChildElements(), 0);
    }

    // Only a name that is not taken yet; a test that needs the folder creates it.
    const juce::File m_scratch =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("prefs", "", false);
};
} // namespace

TEST_F(PreferencesDataTest, TheFileLivesInTheUsersConfigFolder)
{
    const auto config = juce::File(juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {}));
    ASSERT_TRUE(config.isDirectory()) << "the test main points XDG_CONFIG_HOME at a folder of its own";
    // Removed so that the call below has to make it again.
    config.getChildFile("vexaGRAINBOX").deleteRecursively();
    const auto prefsFile = PreferencesData::getPreferencesFile();
    EXPECT_EQ(prefsFile, config.getChildFile("vexaGRAINBOX/VESK vexaGRAINBOX Editor Preferences.xml"));
    EXPECT_TRUE(prefsFile.getParentDirectory().isDirectory()) << "the folder is created when missing";

    // From here to the end of the test the variable holds a path that is not absolute, so the
    // folder falls back to .config in the home folder.
    const vxtest::ScopedEnvironment relative("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(PreferencesData::getPreferencesFile(),
              juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                  .getChildFile(".config/vexaGRAINBOX/VESK vexaGRAINBOX Editor Preferences.xml"))
        << "a relative XDG_CONFIG_HOME is ignored";
}

TEST_F(PreferencesDataTest, NoFileOrAForeignFileGivesTheDefaults)
{
    {
        // The scope ends before the file is checked, because it is the destructor that writes it.
        PreferencesData prefs;
        expectDefaults(prefs);
        prefs.m_knobMode = 1;
    }
    EXPECT_TRUE(file().existsAsFile()) << "destruction writes the file";

    // The element names and values are ones the reader knows; only the root differs. If KnobMode 2
    // or the height 999 got through, the root name was not checked.
    ASSERT_TRUE(
        file().replaceWithText("<SomeOtherProgram><KnobMode Value=\"2\"/><WindowHeight Value=\"999\"/>"
                               "<ShowWaveformEditor Value=\"false\"/></SomeOtherProgram>"));
    PreferencesData foreign;
    expectDefaults(foreign);

    ASSERT_TRUE(file().replaceWithText("not xml at all <"));
    foreign.read();
    expectDefaults(foreign);
}

TEST_F(PreferencesDataTest, WriteThenReadKeepsEveryValue)
{
    ASSERT_TRUE(m_scratch.createDirectory());
    // Creating a folder that exists succeeds, so the same call gives the path both for setting a
    // value and for checking it after the read.
    const auto folder = [this](const char* name)
    {
        const auto f = m_scratch.getChildFile(name);
        f.createDirectory();
        return f.getFullPathName();
    };
    juce::XmlElement audio("AudioDeviceSettings");
    audio.setAttribute("deviceType", "ALSA");
    audio.createNewChildElement("OUTPUTCHANNELS")->setAttribute("channels", "11");

    {
        PreferencesData prefs;
        // The flags and numbers set here differ from their defaults, for instance 512 against 128
        // and 400 against 420, so one that was not written or read back would show up as the
        // default.
        prefs.m_showWaveformEditor = false;
        prefs.m_warningBeforeWriting = false;
        prefs.m_waveGraphAutoScroll = false;
        prefs.m_sampleFileTreeAutoPreview = false;
        prefs.m_targetSampleAutoPlay = false;
        prefs.m_enableParameterChange = false;
        prefs.m_audioPlaySelection = false;
        prefs.m_knobMode = 1;
        prefs.m_waveGraphViewScale = 512;
        prefs.m_windowHeight = 400;
        prefs.m_windowHeightWithWaveformEditor = 600;
        prefs.m_sampleFileTreeLastFolder = folder("last");
        prefs.m_lastBankReceiveTargetFolder = folder("receive");
        prefs.m_backupFileFolder = folder("backup");
        prefs.m_bankFileFolder = folder("bank");
        prefs.m_sampleFileFolder = folder("sample");
        prefs.m_patternFileFolder = folder("pattern");
        prefs.m_globalFileFolder = folder("global");
        prefs.m_importableSampleFolder = folder("audio");
        // Blanks, an ampersand and angle brackets have to survive the escaping in the XML
        // attribute.
        prefs.m_importablePatternFolder = folder("midi with blanks & <marks>");
        // Not in alphabetical order, so a list that got sorted on the way would not compare equal.
        prefs.m_sampleFileTreeHistories = {folder("h3"), folder("h1"), folder("h2")};
        EXPECT_TRUE(prefs.getAudioPreferences()->fromXml(&audio));
        ASSERT_TRUE(prefs.write());
    }

    const auto written = juce::XmlDocument::parse(file());
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->getTagName(), "VexaGrainboxEditorPreferences");
    EXPECT_TRUE(file().loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    juce::StringArray order;
    for (const auto* child : written->getChildIterator())
        order.add(child->getTagName());
    // The order of the elements is part of what is tested, so a new setting needs its place in
    // this list.
    EXPECT_EQ(
        order.joinIntoString(","),
        "ShowWaveformEditor,WarningBeforeWriting,WaveGraphAutoScroll,SampleFileTreeAutoPreview,"
        "TargetSampleAutoPlay,EnableParameterChange,AudioPlaySelection,KnobMode,WaveGraphViewScale,"
        "WindowHeight,WindowHeightWithWaveformEditor,SampleFileTreeLastFolder,LastBankReceiveTargetFolder,"
        "BackupFileFolder,BankFileFolder,SampleFileFolder,PatternFileFolder,GlobalFileFolder,"
        "ImportableSampleFolder,ImportablePatternFolder,SampleFileTreeHistories,AudioDeviceSettings");
    EXPECT_EQ(written->getChildByName("ShowWaveformEditor")->getStringAttribute("Value"), "false");

    PreferencesData back;
    for (bool value : {back.m_showWaveformEditor, back.m_warningBeforeWriting, back.m_waveGraphAutoScroll,
                       back.m_sampleFileTreeAutoPreview, back.m_targetSampleAutoPlay,
                       back.m_enableParameterChange, back.m_audioPlaySelection})
        EXPECT_FALSE(value);
    EXPECT_EQ(back.m_knobMode, 1);
    EXPECT_EQ(back.m_waveGraphViewScale, 512);
    EXPECT_EQ(back.m_windowHeight, 400);
    EXPECT_EQ(back.m_windowHeightWithWaveformEditor, 600);
    EXPECT_EQ(back.m_sampleFileTreeLastFolder, folder("last"));
    EXPECT_EQ(back.m_lastBankReceiveTargetFolder, folder("receive"));
    EXPECT_EQ(back.getFilePathString(PreferencesData::backupFile), folder("backup"));
    EXPECT_EQ(back.getFilePathString(PreferencesData::bankFile), folder("bank"));
    EXPECT_EQ(back.getFilePathString(PreferencesData::sampleFile), folder("sample"));
    EXPECT_EQ(back.getFilePathString(PreferencesData::patternFile), folder("pattern"));
    EXPECT_EQ(back.getFilePathString(PreferencesData::globalFile), folder("global"));
    EXPECT_EQ(back.getFilePathString(PreferencesData::importableSampleFile), folder("audio"));
    EXPECT_EQ(back.getFilePathString(PreferencesData::importablePatternFile),
              folder("midi with blanks & <marks>"));
    EXPECT_EQ(back.m_sampleFileTreeHistories, juce::StringArray(folder("h3"), folder("h1"), folder("h2")));
    const auto audioBack = back.getAudioPreferences()->createXml();
    ASSERT_NE(audioBack, nullptr);
    // With false the order of the attributes counts as well.
    EXPECT_TRUE(audioBack->isEquivalentTo(&audio, false));
    m_scratch.deleteRecursively();
}

TEST_F(PreferencesDataTest, EmptyAndRelativeFolderStringsCountAsEmpty)
{
    // One case to an element: KnobMode is good, WindowHeight lacks its value, BankFileFolder is
    // relative and SampleFileFolder is absolute. Of the six entries in the history list only /a
    // and /b are Items with an absolute path; the empty one, the one without a value, the foreign
    // tag and the relative one are dropped.
    ASSERT_TRUE(
        file().replaceWithText("<VexaGrainboxEditorPreferences>"
                               "<KnobMode Value=\"2\"/><WindowHeight/>"
                               "<BankFileFolder Value=\"relative/folder\"/>"
                               "<SampleFileFolder Value=\"/abs/sample\"/>"
                               "<SampleFileTreeHistories><Item Value=\"/a\"/><Item Value=\"\"/><Item/>"
                               "<Other Value=\"/x\"/><Item Value=\"not/absolute\"/><Item Value=\"/b\"/>"
                               "</SampleFileTreeHistories></VexaGrainboxEditorPreferences>"));
    PreferencesData prefs;
    EXPECT_EQ(prefs.m_knobMode, 2);
    EXPECT_EQ(prefs.m_windowHeight, 420) << "an element without Value keeps the default";
    EXPECT_TRUE(prefs.m_bankFileFolder.isEmpty());
    EXPECT_EQ(prefs.m_sampleFileFolder, "/abs/sample");
    EXPECT_EQ(prefs.m_sampleFileTreeHistories, juce::StringArray("/a", "/b"));
    EXPECT_EQ(prefs.getDefaultTargetFolder(), juce::File("/abs/sample"));
}

TEST_F(PreferencesDataTest, FolderSettersAndTheDefaultTargetFolder)
{
    ASSERT_TRUE(m_scratch.createDirectory());
    const auto patterns = m_scratch.getChildFile("patterns");
    ASSERT_TRUE(patterns.createDirectory());
    const auto bankFile = m_scratch.getChildFile("banks/one.vxgbx_bank");
    ASSERT_TRUE(bankFile.create());

    PreferencesData prefs;
    EXPECT_EQ(prefs.getDefaultTargetFolder(), juce::File());
    EXPECT_EQ(prefs.getFileFromPathString(""), juce::File());

    prefs.setPatternFilePath(patterns);
    EXPECT_EQ(prefs.m_patternFileFolder, patterns.getFullPathName());
    EXPECT_EQ(prefs.getFileFromPathString(""), patterns) << "only the pattern folder is set";
    // A text that is relative, or absolute but leads to nothing, falls back to the default target
    // folder; one that leads to something is returned itself, even a file.
    EXPECT_EQ(prefs.getFileFromPathString("not/absolute"), patterns);
    EXPECT_EQ(prefs.getFileFromPathString(m_scratch.getChildFile("gone").getFullPathName()), patterns);
    EXPECT_EQ(prefs.getFileFromPathString(bankFile.getFullPathName()), bankFile);

    prefs.setBankFilePath(bankFile);
    EXPECT_EQ(prefs.m_bankFileFolder, bankFile.getParentDirectory().getFullPathName())
        << "a file gives its folder";
    EXPECT_EQ(prefs.getDefaultTargetFolder(), bankFile.getParentDirectory()) << "the bank folder comes first";

    // What does not exist is not a file whose folder could be taken, so the path is kept whole.
    prefs.setImportableSampleFilePath(m_scratch.getChildFile("not yet there"));
    EXPECT_EQ(prefs.m_importableSampleFolder, m_scratch.getChildFile("not yet there").getFullPathName());
    // The setters share a signature, so one loop covers the four not called yet; the given file
    // has to turn into its folder in each.
    for (auto setter : {&PreferencesData::setBackupFilePath, &PreferencesData::setSampleFilePath,
                        &PreferencesData::setGlobalFilePath, &PreferencesData::setImportablePatternFilePath})
        (prefs.*setter)(bankFile);
    for (int type : {0, 2, 4, 6})
        EXPECT_EQ(prefs.getFilePathString(type), bankFile.getParentDirectory().getFullPathName());
    EXPECT_EQ(prefs.getFilePathString(7), juce::String());
    m_scratch.deleteRecursively();
}

TEST_F(PreferencesDataTest, AFailedWriteLeavesTheOldFileByteIdentical)
{
    juce::MemoryBlock before;
    {
        PreferencesData prefs;
        prefs.m_sampleFileTreeHistories.add("/first");
        ASSERT_TRUE(prefs.write());
    }
    ASSERT_TRUE(file().loadFileAsData(before));
    ASSERT_GT(before.getSize(), 0u);

    PreferencesData prefs;
    // Each entry has over 50 characters, so the hundred make more than 5000 bytes, well past the
    // limit of 512 set below.
    for (int i = 0; i < 100; ++i)
        prefs.m_sampleFileTreeHistories.add("/a/rather/long/folder/name/that/makes/the/file/larger/" +
                                            juce::String(i));

    // A file size limit makes the write fail as on a full disk.
    bool written = true;
    {
        // The limit ends with the scope, so that the checks and the file reads after it run
        // without it; the result is carried out in written.
        const vxtest::ScopedFileSizeLimit limit(512);
        ASSERT_TRUE(limit.isLimited());
        written = prefs.write();
    }

    EXPECT_FALSE(written);
    juce::MemoryBlock after;
    ASSERT_TRUE(file().loadFileAsData(after));
    EXPECT_EQ(after, before);
    juce::Array<juce::File> leftovers;
    file().getParentDirectory().findChildFiles(leftovers, juce::File::findFiles, false);
    EXPECT_EQ(leftovers.size(), 1) << "no temporary file is left behind";

    // prefs writes once more when it is destroyed, now with a short list.
    prefs.m_sampleFileTreeHistories.clear();
}

TEST_F(PreferencesDataTest, DeeplyNestedFilesGiveTheDefaultsAndAreWrittenAnew)
{
    // Builds a document of the given depth, the root counting as the first level: nested(60) has
    // 59 elements n inside it. KnobMode stands before the nesting, so a reader that gave up
    // halfway but kept what it had would show 2.
    const auto nested = [](int depth)
    {
        std::string text = std::string("<") + PreferencesData::kRootName + "><KnobMode Value=\"2\"/>";
        for (int i = 0; i < depth - 1; ++i)
            text += "<n>";
        for (int i = 0; i < depth - 1; ++i)
            text += "</n>";
        return juce::String(text + "</" + PreferencesData::kRootName + ">");
    };
    // At this depth the document takes about 140000 bytes, 7 for each of the 19999 pairs of tags,
    // which is why a size below 10000 afterwards proves that it was replaced.
    ASSERT_TRUE(file().replaceWithText(nested(20000)));
    {
        PreferencesData deep;
        expectDefaults(deep);
    }
    PreferencesData rewritten;
    expectDefaults(rewritten);
    EXPECT_LT(file().getSize(), 10000) << "destruction wrote the defaults in the file's place";

    ASSERT_TRUE(file().replaceWithText(nested(60)));
    rewritten.read();
    EXPECT_EQ(rewritten.m_knobMode, 2);
}

TEST_F(PreferencesDataTest, FilesWithAnEntityThatRefersToItselfGiveTheDefaultsAndAreWrittenAnew)
{
    const juce::String root = PreferencesData::kRootName;
    const auto prolog =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE " + root + " [<!ENTITY a \"&xa;\">]>\n";
    // The entity stands in an attribute of the root in the first body and in the root's text in
    // the second; KnobMode 2 is in both and may not be taken from either.
    for (const auto& body : {"<" + root + " v=\"&a;\"><KnobMode Value=\"2\"/></" + root + ">\n",
                             "<" + root + "><KnobMode Value=\"2\"/>&a;</" + root + ">\n"})
    {
        ASSERT_TRUE(file().replaceWithText(prolog + body));
        {
            PreferencesData refused;
            expectDefaults(refused);
        }
        EXPECT_FALSE(file().loadFileAsString().contains("ENTITY")) << "destruction wrote the defaults anew";
        PreferencesData rewritten;
        expectDefaults(rewritten);
        // A value other than the default, so that finding it after the read proves the new file is
        // accepted and not refused like the one before.
        rewritten.m_knobMode = 2;
        ASSERT_TRUE(rewritten.write());
        rewritten.read();
        EXPECT_EQ(rewritten.m_knobMode, 2) << "the file written anew reads back";
    }
}

namespace
{
/** The type of what is at the path, the path itself and not what a link there leads to. */
mode_t typeAt(const juce::File& path)
{
    struct stat info
    {
    };
    // Masked down to the type bits, so that results compare with S_IFREG and the like whatever the
    // permissions. 0 is returned when lstat fails, which the tests take as nothing being at the
    // path.
    return ::lstat(path.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

juce::String linkTarget(const juce::File& path)
{
    char target[256] = {};
    // readlink adds no terminating zero, so its length is what counts. One byte less than the
    // buffer is offered: a target longer than 255 bytes comes back cut. For anything that is not a
    // link it fails and the result is empty.
    const auto length = ::readlink(path.getFullPathName().toRawUTF8(), target, sizeof(target) - 1);
    return length > 0 ? juce::String::fromUTF8(target, static_cast<int>(length)) : juce::String();
}
} // namespace

// Whatever is at the preferences path, the settings are read without waiting
// on it. What gives no settings is set aside under the name ".unreadable"
// (replacing an earlier one), the name itself: a link is moved, never
// followed, read or copied. The defaults written at the end then take its
// place as a regular file.
TEST_F(PreferencesDataTest, WhatGivesNoSettingsIsSetAsideWithoutWaitingOnIt)
{
    ASSERT_TRUE(m_scratch.createDirectory());
    const juce::String document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VexaGrainboxEditorPreferences>"
        "<KnobMode Value=\"2\"/></VexaGrainboxEditorPreferences>\n";
    const auto elsewhere = m_scratch.getChildFile("kept elsewhere.xml");
    // Gives back a function that writes the text, for the make column below. The text is captured
    // by value because the returned function outlives this call. With no byte order mark added and
    // the line ends left alone (the null pointer), the file holds exactly the given text.
    const auto put = [](const juce::String& text)
    { return [text](const juce::File& f) { return f.replaceWithText(text, false, false, nullptr); }; };
    // One row for each kind of thing at the path. knobMode is what the settings hold after the
    // start: 2 when the document was read, 0 for the default. The oversized row is a good document
    // followed by as many spaces as the limit counts, so its size is the only reason to refuse it.
    // An empty file gives the defaults but is not set aside.
    const struct
    {
        const char* name;
        std::function<bool(const juce::File&)> make;
        int knobMode;
        mode_t setAside; // 0: nothing is set aside
    } cases[] = {
        {"a named pipe",
         [](const juce::File& f) { return ::mkfifo(f.getFullPathName().toRawUTF8(), 0600) == 0; }, 0,
         S_IFIFO},
        {"a link to /dev/zero",
         [](const juce::File& f) { return juce::File("/dev/zero").createSymbolicLink(f, true); }, 0, S_IFLNK},
        {"a folder", [](const juce::File& f) { return f.createDirectory().wasOk(); }, 0, S_IFDIR},
        {"a document beyond the size limit",
         put(document +
             juce::String::repeatedString(" ", static_cast<int>(RegularFileReader::kDefaultLimit))),
         0, S_IFREG},
        {"no XML", put("not xml at all <"), 0, S_IFREG},
        {"another program's document", put("<SomeOtherProgram><KnobMode Value=\"2\"/></SomeOtherProgram>"), 0,
         S_IFREG},
        {"a document after a UTF-8 byte order mark", put(juce::String::fromUTF8("\xEF\xBB\xBF") + document),
         2, 0},
        {"an empty file", put(""), 0, 0},
        {"a link to a document elsewhere",
         [&](const juce::File& f)
         { return put(document)(elsewhere) && elsewhere.createSymbolicLink(f, true); },
         2, 0},
    };
    for (const auto& c : cases)
    {
        removeBothFiles();
        // Removed before each row, so the check of this file after the loop holds only while the
        // row that links to it is the last.
        elsewhere.deleteFile();
        const auto aside = PreferencesData::getSetAsideFile();
        // An earlier set-aside file shows both outcomes: it is replaced when this row's thing is
        // moved there, and keeps its text when nothing is.
        ASSERT_TRUE(aside.replaceWithText("earlier")) << c.name;
        ASSERT_TRUE(c.make(file())) << c.name;
        const auto before = file().getSize();
        {
            // Both guards are declared before prefs and so outlive it: they cover the read in the
            // constructor and the write in the destructor.
            const vxtest::ScopedAddressSpaceLimit memory;
            const vxtest::FifoUnblocker unblocker(file());
            PreferencesData prefs;
            EXPECT_FALSE(unblocker.hadToFree()) << c.name << ": the start waited on the pipe";
            EXPECT_EQ(prefs.m_knobMode, c.knobMode) << c.name;
            if (c.setAside == 0)
            {
                EXPECT_EQ(aside.loadFileAsString(), "earlier") << c.name << ": an earlier one stays";
            }
            else
            {
                EXPECT_EQ(typeAt(aside), c.setAside) << c.name;
                // Checked while prefs still lives, so it is the start and not the final write that
                // cleared the path.
                EXPECT_EQ(typeAt(file()), 0u) << c.name << ": the path is free from the start";
            }
        }
        // Written at the end, through a link to a regular file.
        const auto written = juce::XmlDocument::parse(file());
        ASSERT_TRUE(written != nullptr && written->hasTagName(PreferencesData::kRootName)) << c.name;
        EXPECT_EQ(written->getChildByName("KnobMode")->getIntAttribute("Value"), c.knobMode) << c.name;
        // For the row with the link to a document, the link itself stays and its target is
        // written; the other rows end with a regular file, even where a pipe or a folder stood.
        EXPECT_TRUE(typeAt(file()) == S_IFREG || linkTarget(file()) == elsewhere.getFullPathName()) << c.name;
        if (c.setAside == S_IFLNK)
        {
            EXPECT_EQ(linkTarget(aside), "/dev/zero") << c.name;
            // The device itself has to be untouched: only the link to it was moved, and nothing
            // was put in its place.
            EXPECT_EQ(typeAt(juce::File("/dev/zero")), static_cast<mode_t>(S_IFCHR));
        }
        if (c.setAside == S_IFREG)
        {
            EXPECT_EQ(aside.getSize(), before) << c.name << ": the file is set aside whole";
        }
    }
    EXPECT_EQ(elsewhere.loadFileAsString().contains("KnobMode Value=\"2\""), true)
        << "a document a link leads to is written through the link";
    m_scratch.deleteRecursively();
}

// Where the refused file cannot be set aside, nothing is written over it;
// a later write tries again.
TEST_F(PreferencesDataTest, ARefusedFileThatCannotBeSetAsideIsNotWrittenOver)
{
    const auto aside = PreferencesData::getSetAsideFile();
    // A folder with something in it stands where the refused file should go, so the file cannot be
    // moved there.
    ASSERT_TRUE(aside.getChildFile("in the way").create().wasOk());
    // An element that is never closed, so there is no document to read.
    ASSERT_TRUE(file().replaceWithText("<KnobMode Value=\"2\""));
    {
        PreferencesData prefs;
        EXPECT_FALSE(prefs.write());
        EXPECT_EQ(file().loadFileAsString(), "<KnobMode Value=\"2\"");

        ASSERT_TRUE(aside.deleteRecursively());
        EXPECT_TRUE(prefs.write());
    }
    EXPECT_EQ(aside.loadFileAsString(), "<KnobMode Value=\"2\"");
    PreferencesData back;
    expectDefaults(back);
    EXPECT_EQ(aside.loadFileAsString(), "<KnobMode Value=\"2\"") << "a file that reads stays where it is";
}

// A file that could not be read for a reason that may pass (an input/output
// error, no descriptor free at start) may well hold the user's settings: it
// stays where it is, and nothing is written over it, at exit or before. A
// file the user may not read is set aside like anything else that gives no
// settings, and the defaults take its place at exit.
TEST_F(PreferencesDataTest, AFileThatCouldNotBeReadThisTimeStaysAndIsNotWrittenOver)
{
    const juce::String document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VexaGrainboxEditorPreferences>"
        "<KnobMode Value=\"2\"/></VexaGrainboxEditorPreferences>\n";
    const auto put = [&document](const juce::File& f)
    { return f.replaceWithText(document, false, false, nullptr); };
    using Start = std::function<std::unique_ptr<PreferencesData>()>;
    // A start holds its condition, if it has one, only while the object is constructed. The later
    // writes run without it, so a refusal to write comes from what the constructor found and not
    // from the condition still lasting.
    const Start asItIs = [] { return std::make_unique<PreferencesData>(); };
    const Start underPermissionChecks = []
    {
        // The returned object is made before this guard is destroyed, so the read happens under
        // it. Without it a run as root would read the file in spite of its mode 0.
        const vxtest::ScopedPermissionChecks checks;
        EXPECT_TRUE(checks.isActive());
        return std::make_unique<PreferencesData>();
    };
    const Start withNoDescriptorFree = []
    {
        const vxtest::ScopedDescriptorLimit limit;
        EXPECT_TRUE(limit.isLimited());
        return std::make_unique<PreferencesData>();
    };
    const struct
    {
        const char* name;
        std::function<bool(const juce::File&)> make;
        Start start;
        bool setAside;
    } cases[] = {
        {"a document the user may not read",
         [&](const juce::File& f) { return put(f) && ::chmod(f.getFullPathName().toRawUTF8(), 0) == 0; },
         underPermissionChecks, true},
        {"a document while no descriptor is free", put, withNoDescriptorFree, false},
        {"a link to a file whose read fails with an input/output error",
         [](const juce::File& f) { return juce::File("/proc/self/mem").createSymbolicLink(f, true); }, asItIs,
         false},
    };
    for (const auto& c : cases)
    {
        removeBothFiles();
        ASSERT_TRUE(c.make(file())) << c.name;
        // Type, bytes and link target together pin down the state before the start; a row whose
        // file stays put has to show all three again at the end.
        const auto type = typeAt(file());
        // As text: a link whose read fails gives no bytes, and JUCE's compare
        // of two empty blocks hands memcmp a null pointer.
        const auto bytesAt = [](const juce::File& f)
        {
            juce::MemoryBlock bytes;
            f.loadFileAsData(bytes);
            return std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
        };
        const auto before = bytesAt(file());
        const auto target = linkTarget(file());

        // Held by pointer so that the write at exit can be run by reset() in the middle of the
        // row.
        auto prefs = c.start();
        expectDefaults(*prefs);
        const auto aside = PreferencesData::getSetAsideFile();
        if (c.setAside)
        {
            EXPECT_EQ(typeAt(aside), type) << c.name;
            EXPECT_EQ(aside.loadFileAsString(), document) << c.name;
            EXPECT_EQ(typeAt(file()), 0u) << c.name << ": the path is free from the start";
            prefs.reset();
            const auto written = juce::XmlDocument::parse(file());
            EXPECT_TRUE(written != nullptr && written->hasTagName(PreferencesData::kRootName))
                << c.name << ": the defaults take its place at exit";
            continue;
        }
        EXPECT_EQ(typeAt(aside), 0u) << c.name << ": nothing is set aside";
        // A changed setting gives both the explicit write and the one in the destructor something
        // to save; neither may touch the file.
        prefs->m_knobMode = 1;
        EXPECT_FALSE(prefs->write()) << c.name;
        prefs.reset();
        EXPECT_EQ(typeAt(file()), type) << c.name;
        EXPECT_EQ(linkTarget(file()), target) << c.name;
        EXPECT_EQ(bytesAt(file()), before) << c.name << ": nothing was written over it";
        juce::Array<juce::File> names;
        file().getParentDirectory().findChildFiles(names, juce::File::findFiles, false);
        EXPECT_EQ(names.size(), 1) << c.name << ": no temporary file and nothing set aside";
    }
}

// The preferences folder is the user's alone before anything there is read:
// made 0700 under a mask that lets the group write, and a folder that lets
// the group or others write loses that before the file is read.
TEST_F(PreferencesDataTest, TheFolderIsTheUsersAloneWhateverTheMask)
{
    // Under this mask alone a new folder would get 0777 less 002, that is 0775, which lets the
    // group write. The 0700 expected below therefore has to come from the code that makes the
    // folder.
    const vxtest::ScopedUmask mask(002);
    const auto folder = file().getParentDirectory();
    // With 07777 the set-id and sticky bits are compared as well; 0 means that stat failed, as for
    // a missing folder.
    const auto modeOf = [&folder]
    {
        struct stat info
        {
        };
        return ::stat(folder.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    ASSERT_TRUE(folder.deleteRecursively());
    EXPECT_EQ(PreferencesData::getPreferencesFile().getParentDirectory(), folder);
    EXPECT_EQ(modeOf(), 0700u) << "made by the editor";

    // chmod is not subject to the mask, so the folder really gets 0777. Taking the write bits from
    // group and others, 022, leaves 0755; reading and entering stay allowed.
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0777), 0);
    {
        PreferencesData prefs;
        EXPECT_EQ(modeOf(), 0755u) << "mended before the read";
    }
    // SetUp and TearDown remove files but not this folder, so its mode is put back for the tests
    // that follow.
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0700), 0);
}

// A preferences file that another user owns (left there while others could
// write the folder) is never read: its folders for the choosers and its
// settings are not taken, it is set aside, and the file written at the end
// is the user's own, with the mode of a new file.
TEST_F(PreferencesDataTest, AFileOfAnotherUserIsSetAsideUnread)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const juce::String planted = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VexaGrainboxEditorPreferences>"
                                 "<KnobMode Value=\"2\"/><WarningBeforeWriting Value=\"false\"/>"
                                 "<BankFileFolder Value=\"/their/banks\"/></VexaGrainboxEditorPreferences>\n";
    ASSERT_TRUE(file().replaceWithText(planted, false, false, nullptr));
    ASSERT_EQ(::chown(file().getFullPathName().toRawUTF8(), 65534, 65534), 0);
    // Open to all, so that the owner is the only ground for not reading it.
    ASSERT_EQ(::chmod(file().getFullPathName().toRawUTF8(), 0666), 0);
    {
        PreferencesData prefs;
        expectDefaults(prefs);
        EXPECT_FALSE(file().exists()) << "set aside at once";
    }
    const auto aside = PreferencesData::getSetAsideFile();
    EXPECT_EQ(aside.loadFileAsString(), planted);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(file().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_uid, ::getuid());
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With the
    // usual mask 022 the expected mode is 0644 and not the planted 0666.
    const auto mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask) << "not the other user's mode";
    PreferencesData back;
    expectDefaults(back);
}

// In the preferences folder a link is judged by its own owner: one that
// another user planted while others could write the folder (a link to a file
// of the user's that is missing or empty) is set aside unfollowed, and the
// file it names is neither created nor written over at exit. The user's own
// link (a dotfiles manager's, to a file of the user's elsewhere) is read and
// written through, and stays a link.
TEST_F(PreferencesDataTest, ALinkThereIsJudgedByItsOwnOwner)
{
    ASSERT_TRUE(m_scratch.createDirectory());
    const juce::String document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VexaGrainboxEditorPreferences>"
        "<KnobMode Value=\"2\"/></VexaGrainboxEditorPreferences>\n";
    const bool root = ::geteuid() == 0;
    const struct
    {
        const char* name;
        const char* content; ///< what the file the link names holds; null: missing
        bool others;         ///< the link is another user's
    } cases[] = {
        {"another user's link to a missing file of the user's", nullptr, true},
        {"another user's link to an empty file of the user's", "", true},
        {"the user's own link to a file of the user's", document.toRawUTF8(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.others && !root)
        {
            std::cout << "Not run but as root, who alone can give a link to another user: " << c.name
                      << std::endl;
            continue;
        }
        removeBothFiles();
        const auto named = m_scratch.getChildFile("dotfiles.xml");
        named.deleteFile();
        // A null content leaves the named file missing, an empty one creates a file of no bytes;
        // the link is made in either case and dangles in the first.
        if (c.content != nullptr)
        {
            ASSERT_TRUE(named.replaceWithText(c.content, false, false, nullptr));
        }
        ASSERT_TRUE(named.createSymbolicLink(file(), true));
        if (c.others)
        {
            // lchown changes the link itself; chown would follow it to the user's file.
            ASSERT_EQ(::lchown(file().getFullPathName().toRawUTF8(), 65534, 65534), 0);
        }
        {
            PreferencesData prefs;
            // For another user's link the 0 alone would not prove much, as the files named there
            // hold no settings; what counts is the state of the disk afterwards.
            EXPECT_EQ(prefs.m_knobMode, c.others ? 0 : 2);
            // Differs from both values read, so the write at the end of the scope leaves its mark
            // wherever it goes.
            prefs.m_knobMode = 1;
        }
        if (c.others)
        {
            EXPECT_EQ(typeAt(named), static_cast<mode_t>(c.content != nullptr ? S_IFREG : 0))
                << "the file the link names is not created";
            if (c.content != nullptr)
            {
                EXPECT_EQ(named.loadFileAsString(), c.content) << "nor written over";
            }
            // The target is read from the moved link, so it was set aside as a link and not as a
            // copy of what it names.
            EXPECT_EQ(linkTarget(PreferencesData::getSetAsideFile()), named.getFullPathName()) << "set aside";
            EXPECT_EQ(typeAt(file()), static_cast<mode_t>(S_IFREG)) << "the user's own file written anew";
            continue;
        }
        EXPECT_EQ(linkTarget(file()), named.getFullPathName()) << "the link stays";
        EXPECT_EQ(typeAt(PreferencesData::getSetAsideFile()), 0u);
        const auto written = juce::XmlDocument::parse(named);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->getChildByName("KnobMode")->getIntAttribute("Value"), 1) << "written through it";
    }
}

// A preferences folder that is not the user's is neither read nor written:
// the defaults are used, the folder is named as another user's or as one
// that cannot be used, and nothing is written there at exit. The write at
// exit goes into the folder found at the start, never into one that took its
// path since.
TEST_F(PreferencesDataTest, AFolderThatIsNotTheUsersIsNeitherReadNorWritten)
{
    ASSERT_TRUE(m_scratch.createDirectory());
    const juce::String planted = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VexaGrainboxEditorPreferences>"
                                 "<KnobMode Value=\"2\"/></VexaGrainboxEditorPreferences>\n";
    const bool root = ::geteuid() == 0;
    const auto config = m_scratch.getChildFile("config");
    const auto folder = config.getChildFile(PreferencesData::kFolderName);
    const auto theirs = m_scratch.getChildFile("theirs");
    // make builds the row's folder and tells whether each step worked; state is what the object
    // has to report. The second row makes the folder outside the config folder and links to it, so
    // the owner has to be looked up behind the link.
    const struct
    {
        const char* name;
        bool needsRoot;
        std::function<bool()> make;
        PreferencesFolder::State state;
    } cases[] = {
        {"another user's folder, open to all", true,
         [&]
         {
             return folder.createDirectory().wasOk() &&
                    ::chown(folder.getFullPathName().toRawUTF8(), 65534, 65534) == 0 &&
                    ::chmod(folder.getFullPathName().toRawUTF8(), 0777) == 0;
         },
         PreferencesFolder::State::anotherUsers},
        {"a link to another user's folder", true,
         [&]
         {
             return theirs.createDirectory().wasOk() &&
                    ::chown(theirs.getFullPathName().toRawUTF8(), 65534, 65534) == 0 &&
                    ::chmod(theirs.getFullPathName().toRawUTF8(), 0777) == 0 &&
                    theirs.createSymbolicLink(folder, true);
         },
         PreferencesFolder::State::anotherUsers},
        {"another user's folder that only they may enter", true,
         [&]
         {
             return folder.createDirectory().wasOk() &&
                    ::chown(folder.getFullPathName().toRawUTF8(), 65534, 65534) == 0 &&
                    ::chmod(folder.getFullPathName().toRawUTF8(), 0700) == 0;
         },
         PreferencesFolder::State::anotherUsers},
        {"a file in the folder's place", false,
         [&] { return folder.replaceWithText(planted, false, false, nullptr); },
         PreferencesFolder::State::unusable},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
        {
            std::cout << "Not run but as root, who alone can give a folder to another user: " << c.name
                      << std::endl;
            continue;
        }
        config.deleteRecursively();
        // Deleting config removes only the link in the second row, so the folder behind it is
        // deleted on its own.
        theirs.deleteRecursively();
        ASSERT_TRUE(config.createDirectory().wasOk());
        ASSERT_TRUE(c.make());
        const auto settings = folder.getChildFile(PreferencesData::kFileName);
        if (c.state == PreferencesFolder::State::anotherUsers)
        {
            // This file belongs to the user running the test and holds a valid document, so it is
            // the owner of the folder that keeps it from being read.
            ASSERT_TRUE(settings.replaceWithText(planted, false, false, nullptr));
        }
        // getLinkedTarget gives the folder itself when it is no link, so one listing serves
        // folders and links alike. Comparing the full listing later also catches stray files next
        // to the settings, such as a temporary or a set-aside one.
        const auto before = juce::File(folder.getLinkedTarget())
                                .findChildFiles(juce::File::findFilesAndDirectories, true, "*",
                                                juce::File::FollowSymlinks::no);
        {
            // Declared before prefs, so the variable still points here when the destructor runs.
            const vxtest::ScopedEnvironment configHome("XDG_CONFIG_HOME", config.getFullPathName());
            PreferencesData prefs;
            expectDefaults(prefs);
            ASSERT_NE(prefs.getFolder(), nullptr);
            EXPECT_EQ(prefs.getFolder()->getState(), c.state);
            EXPECT_EQ(prefs.getFolder()->getPath(), folder);
            if (c.state == PreferencesFolder::State::anotherUsers)
            {
                EXPECT_EQ(prefs.getFolder()->getOwner(), 65534u);
            }
            prefs.m_knobMode = 1;
            EXPECT_FALSE(prefs.write());
        }
        if (c.state == PreferencesFolder::State::anotherUsers)
        {
            EXPECT_EQ(settings.loadFileAsString(), planted) << "neither written over nor set aside";
            EXPECT_EQ(juce::File(folder.getLinkedTarget())
                          .findChildFiles(juce::File::findFilesAndDirectories, true, "*",
                                          juce::File::FollowSymlinks::no),
                      before)
                << "nothing written there";
        }
        else
        {
            EXPECT_EQ(folder.loadFileAsString(), planted);
        }
    }
    config.deleteRecursively();
    theirs.deleteRecursively();

    // The user's folder, renamed away while the editor runs, with another
    // folder made at its path.
    const auto movedAway = config.getChildFile("moved");
    {
        const vxtest::ScopedEnvironment configHome("XDG_CONFIG_HOME", config.getFullPathName());
        // config was deleted above, so this object makes the folder itself and finds it usable.
        PreferencesData prefs;
        EXPECT_TRUE(prefs.getFolder()->isUsable());
        prefs.m_knobMode = 1;
        // Both steps happen before prefs is destroyed. A write that looked the path up again would
        // land in the new empty folder; the checks below want it in the one renamed to moved.
        ASSERT_TRUE(folder.moveFileTo(movedAway));
        ASSERT_TRUE(folder.createDirectory().wasOk());
    }
    EXPECT_EQ(
        folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 0)
        << "nothing written into the folder that took its path";
    const auto written = juce::XmlDocument::parse(movedAway.getChildFile(PreferencesData::kFileName));
    ASSERT_NE(written, nullptr) << "written into the folder found at the start";
    EXPECT_EQ(written->getChildByName("KnobMode")->getIntAttribute("Value"), 1);
    config.deleteRecursively();
}

// After a run with sudo the preferences folder may be root's, and only root
// may enter it: for the user it is another user's folder all the same (the
// owner is told, though the folder cannot be opened), and nothing is read
// or written.
TEST_F(PreferencesDataTest, AFolderOnlyItsOwnerMayEnterIsToldAsTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a folder of root's and run as another user";
    const auto ids = vxtest::unusedIds(1);
    ASSERT_FALSE(ids.empty()) << "no unused user number";
    const auto config = m_scratch.getChildFile("config");
    const auto folder = config.getChildFile(PreferencesData::kFolderName);
    ASSERT_TRUE(folder.createDirectory().wasOk());
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0700), 0);
    // An empty text means success here. Without a way through the parent folders, the other user
    // would fail before reaching the folder under test.
    ASSERT_EQ(vxtest::letOthersPassTo(folder), "");
    // The body runs under the other user's number and reports back as text: empty when all went as
    // expected, otherwise what went wrong. No test assertion is used inside; the answer is checked
    // afterwards.
    const auto answer =
        vxtest::runAs(ids[0],
                      [&]() -> std::string
                      {
                          ::setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
                          PreferencesData prefs;
                          const auto* found = prefs.getFolder();
                          if (found->getState() != PreferencesFolder::State::anotherUsers)
                              return "not told as another user's folder";
                          if (found->getOwner() != 0 || found->getOwnerName() != "root")
                              return "the owner told is " + found->getOwnerName().toStdString();
                          prefs.m_knobMode = 1;
                          // A refused write gives the empty answer. prefs is destroyed on return,
                          // so its write at exit is also over before the folder's entries are
                          // counted.
                          return prefs.write() ? "written" : "";
                      });
    EXPECT_EQ(answer, "");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    m_scratch.deleteRecursively();
}
