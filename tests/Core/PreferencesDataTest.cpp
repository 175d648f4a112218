#include <gtest/gtest.h>
#include <string>

#include "common/AudioEngine/AudioPreferences.h"
#include "common/Core/PreferencesData.h"
#include "tests/Core/MessageTestSupport.h"
#include "tests/support/ScopedFileSizeLimit.h"

namespace
{
/** Each test starts without a preferences file and leaves none behind. */
class PreferencesDataTest : public testing::Test
{
protected:
    void SetUp() override { PreferencesData::getPreferencesFile().deleteFile(); }
    void TearDown() override { PreferencesData::getPreferencesFile().deleteFile(); }

    static juce::File file() { return PreferencesData::getPreferencesFile(); }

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

    const juce::File m_scratch =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("prefs", "", false);
};
} // namespace

TEST_F(PreferencesDataTest, TheFileLivesInTheUsersConfigFolder)
{
    const auto config = juce::File(juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {}));
    ASSERT_TRUE(config.isDirectory()) << "the test main points XDG_CONFIG_HOME at a folder of its own";
    config.getChildFile("vexaGRAINBOX").deleteRecursively();
    const auto prefsFile = PreferencesData::getPreferencesFile();
    EXPECT_EQ(prefsFile, config.getChildFile("vexaGRAINBOX/VESK vexaGRAINBOX Editor Preferences.xml"));
    EXPECT_TRUE(prefsFile.getParentDirectory().isDirectory()) << "the folder is created when missing";

    const vxtest::ScopedEnvironment relative("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(PreferencesData::getPreferencesFile(),
              juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                  .getChildFile(".config/vexaGRAINBOX/VESK vexaGRAINBOX Editor Preferences.xml"))
        << "a relative XDG_CONFIG_HOME is ignored";
}

TEST_F(PreferencesDataTest, NoFileOrAForeignFileGivesTheDefaults)
{
    {
        PreferencesData prefs;
        expectDefaults(prefs);
        prefs.m_knobMode = 1;
    }
    EXPECT_TRUE(file().existsAsFile()) << "destruction writes the file";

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
        prefs.m_importablePatternFolder = folder("midi with blanks & <marks>");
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
    EXPECT_TRUE(audioBack->isEquivalentTo(&audio, false));
    m_scratch.deleteRecursively();
}

TEST_F(PreferencesDataTest, EmptyAndRelativeFolderStringsCountAsEmpty)
{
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
    EXPECT_EQ(prefs.getFileFromPathString("not/absolute"), patterns);
    EXPECT_EQ(prefs.getFileFromPathString(m_scratch.getChildFile("gone").getFullPathName()), patterns);
    EXPECT_EQ(prefs.getFileFromPathString(bankFile.getFullPathName()), bankFile);

    prefs.setBankFilePath(bankFile);
    EXPECT_EQ(prefs.m_bankFileFolder, bankFile.getParentDirectory().getFullPathName())
        << "a file gives its folder";
    EXPECT_EQ(prefs.getDefaultTargetFolder(), bankFile.getParentDirectory()) << "the bank folder comes first";

    prefs.setImportableSampleFilePath(m_scratch.getChildFile("not yet there"));
    EXPECT_EQ(prefs.m_importableSampleFolder, m_scratch.getChildFile("not yet there").getFullPathName());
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
    for (int i = 0; i < 100; ++i)
        prefs.m_sampleFileTreeHistories.add("/a/rather/long/folder/name/that/makes/the/file/larger/" +
                                            juce::String(i));

    // A file size limit makes the write fail as on a full disk.
    bool written = true;
    {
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

    prefs.m_sampleFileTreeHistories.clear();
}

TEST_F(PreferencesDataTest, DeeplyNestedFilesGiveTheDefaultsAndAreWrittenAnew)
{
    const auto nested = [](int depth)
    {
        std::string text = std::string("<") + PreferencesData::kRootName + "><KnobMode Value=\"2\"/>";
        for (int i = 0; i < depth - 1; ++i)
            text += "<n>";
        for (int i = 0; i < depth - 1; ++i)
            text += "</n>";
        return juce::String(text + "</" + PreferencesData::kRootName + ">");
    };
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
        rewritten.m_knobMode = 2;
        ASSERT_TRUE(rewritten.write());
        rewritten.read();
        EXPECT_EQ(rewritten.m_knobMode, 2) << "the file written anew reads back";
    }
}
