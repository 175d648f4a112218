/*
 * Checks how the global settings are found, read and saved on disk, mostly with files in a fresh
 * folder per test. A read has three outcomes to tell apart: the return value says whether
 * something was at the path, the data holds either the file's values or the defaults, and an
 * optional flag marks a file that could not be read for now. The tests start from changed
 * settings, so that a fall back to the defaults is visible. Saves are judged by the bytes, owner
 * and mode of the file and by what else is left in the folder. Some tests change the environment,
 * the mask or limits of the whole process and put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/StoredGlobalSettings.h"
#include "library/tbx/SafeFileWriter.h"
#include "tests/DataCenter/ChunkTestSupport.h"
#include "tests/support/FifoUnblocker.h"
#include "tests/support/ScopedAddressSpaceLimit.h"
#include "tests/support/ScopedDescriptorLimit.h"
#include "tests/support/ScopedUmask.h"

using namespace chunktest;

namespace
{
/** A fresh folder per test under the isolated temporary folder. */
class StoredGlobalSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The false only affects the form of the number added when the name is taken: it is
        // appended without brackets.
        m_folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                       .getNonexistentChildFile("stored-settings", "", false);
        ASSERT_TRUE(m_folder.createDirectory());
    }
    void TearDown() override { m_folder.deleteRecursively(); }

    juce::File m_folder;
};

// Settings to tell apart from the defaults. Tests also pass them in as the target of a read, where
// values left over would show that the defaults were not set.
GlobalData changedSettings()
{
    GlobalData data;
    data.setParameter(GlobalData::kGlobalMidiChannel, 9);
    data.setParameter(GlobalData::kMetronome, 4);
    return data;
}

juce::MemoryBlock contentOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}
} // namespace

TEST_F(StoredGlobalSettingsTest, LivesInTheXdgConfigFolder)
{
    // The test needs the variable to be set by whoever runs it. The value is kept, since the test
    // overwrites it for the whole process and the tests that follow rely on it.
    const auto configHome = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    ASSERT_TRUE(configHome.isNotEmpty());
    EXPECT_EQ(StoredGlobalSettings::getStoredSettingsFile(),
              juce::File(configHome)
                  .getChildFile("vexaGRAINBOX/VESK vexaGRAINBOX Editor Global Settings.vxgbx_glob"));

    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    // An empty or relative value counts as not set, as the XDG rules have it, and the folder falls
    // back to .config in the home folder.
    for (const char* value : {"", "relative/path"})
    {
        setenv("XDG_CONFIG_HOME", value, 1);
        EXPECT_EQ(StoredGlobalSettings::getPreferencesFolder(), home.getChildFile(".config/vexaGRAINBOX"))
            << value;
    }
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(StoredGlobalSettings::getPreferencesFolder(), home.getChildFile(".config/vexaGRAINBOX"));
    setenv("XDG_CONFIG_HOME", configHome.toRawUTF8(), 1);
}

TEST_F(StoredGlobalSettingsTest, MissingFileGivesDefaultsAndFalseAndMakesTheFolder)
{
    // Preferences does not exist yet; the read itself has to make it, although there is no file to
    // read.
    const auto file = m_folder.getChildFile("Preferences/settings.vxgbx_glob");
    auto data = changedSettings();
    EXPECT_FALSE(StoredGlobalSettings::readGlobalDataFromStoredSettings(data, file));
    GlobalData defaults;
    EXPECT_EQ(saveToBytes(data), saveToBytes(defaults));
    EXPECT_TRUE(file.getParentDirectory().isDirectory());
}

TEST_F(StoredGlobalSettingsTest, DamagedFileGivesDefaultsAndTrue)
{
    GlobalData defaults;
    auto changed = changedSettings();
    const auto good = saveToBytes(changed);
    // A sound file is 48 bytes, so the first case breaks off 8 bytes before its end. The others
    // are 4 bytes that are no settings and an empty file.
    const Bytes damaged[] = {Bytes(good.begin(), good.begin() + 40), fromHex("00 01 02 03"), Bytes()};
    for (const auto& bytes : damaged)
    {
        const auto file = m_folder.getChildFile("damaged.vxgbx_glob");
        // appendData() adds to what is there, so the previous case has to go first.
        file.deleteFile();
        ASSERT_TRUE(file.create());
        ASSERT_TRUE(file.appendData(bytes.data(), bytes.size()));
        auto data = changedSettings();
        EXPECT_TRUE(StoredGlobalSettings::readGlobalDataFromStoredSettings(data, file));
        EXPECT_EQ(saveToBytes(data), saveToBytes(defaults));
    }

    auto data = changedSettings();
    const auto folder = m_folder.getChildFile("a folder, not a file");
    ASSERT_TRUE(folder.createDirectory());
    // A folder counts as something found, so the result is true. It is moved out of the way, which
    // leaves the path free for a later save.
    EXPECT_TRUE(StoredGlobalSettings::readGlobalDataFromStoredSettings(data, folder));
    EXPECT_EQ(saveToBytes(data), saveToBytes(defaults));
    EXPECT_TRUE(StoredGlobalSettings::getSetAsideFile(folder).isDirectory()) << "set aside";
}

// The file is read at start: what is not a regular file within the limit
// gives the defaults at once, never a wait on a pipe or a read without end.
TEST_F(StoredGlobalSettingsTest, APipeADeviceOrALargeFileGivesTheDefaultsWithoutWaiting)
{
    GlobalData defaults;
    auto changed = changedSettings();
    const auto good = saveToBytes(changed);
    const auto file = m_folder.getChildFile("settings.vxgbx_glob");
    const struct
    {
        const char* name;
        std::function<bool()> make;
    } cases[] = {
        {"a named pipe", [&] { return ::mkfifo(file.getFullPathName().toRawUTF8(), 0600) == 0; }},
        {"a link to /dev/zero", [&] { return juce::File("/dev/zero").createSymbolicLink(file, true); }},
        {"a sound chunk followed by 64 KB",
         [&]
         {
             Bytes large(good);
             // The front of the file is sound settings, and what follows is zeros. A reader that
             // looked at the front alone would accept it, so the defaults show that the size was
             // judged.
             large.resize(good.size() + 65536, 0);
             return file.replaceWithData(large.data(), large.size());
         }},
    };
    for (const auto& c : cases)
    {
        // The false keeps the removal from following a link, so the link to /dev/zero goes and not
        // its target. It has to succeed on the first turn too, when nothing is there yet.
        ASSERT_TRUE(file.deleteRecursively(false));
        ASSERT_TRUE(c.make()) << c.name;
        auto data = changedSettings();
        // Bounds the memory for the read, so that reading /dev/zero without end would fail the
        // case instead of filling the machine.
        const vxtest::ScopedAddressSpaceLimit memory;
        // Lives through the read and tells afterwards whether it had to release a reader stuck on
        // the pipe. A wait thus ends as a failed expectation and not as a hung test.
        const vxtest::FifoUnblocker unblocker(file);
        EXPECT_TRUE(StoredGlobalSettings::readGlobalDataFromStoredSettings(data, file)) << c.name;
        EXPECT_FALSE(unblocker.hadToFree()) << c.name << ": waited on the pipe";
        EXPECT_EQ(saveToBytes(data), saveToBytes(defaults)) << c.name;
    }
}

TEST_F(StoredGlobalSettingsTest, RoundTripsThroughTheFile)
{
    const auto file = m_folder.getChildFile("settings.vxgbx_glob");
    const auto saved = changedSettings();
    ASSERT_TRUE(StoredGlobalSettings::saveGlobalData(saved, file));
    EXPECT_EQ(file.getSize(), 48);
    // The first save creates the file and this one replaces it, which is a different path when the
    // file is swapped in.
    ASSERT_TRUE(StoredGlobalSettings::saveGlobalData(saved, file)); // over an existing file

    GlobalData read;
    EXPECT_TRUE(StoredGlobalSettings::readGlobalDataFromStoredSettings(read, file));
    EXPECT_EQ(read.getParameter(GlobalData::kGlobalMidiChannel), 9);
    EXPECT_EQ(read.getParameter(GlobalData::kMetronome), 4);
    // Counted without and then with hidden files: a temporary file left by the save would raise
    // the second count even if its name hides it.
    EXPECT_EQ(
        m_folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles),
        1);
    EXPECT_EQ(m_folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST_F(StoredGlobalSettingsTest, AFailedWriteLeavesTheOldFileByteIdentical)
{
    const auto file = m_folder.getChildFile("settings.vxgbx_glob");
    ASSERT_TRUE(StoredGlobalSettings::saveGlobalData(GlobalData(), file));
    const auto before = contentOf(file);

    // The stream refuses the image after the header, as a full disk would.
    auto changed = changedSettings();
    bool threw = false;
    try
    {
        // The settings take 48 bytes and the stream is limited to 40, so the save fails partway.
        // The exception has to come out through write(), and the target must not have been touched
        // by then.
        SafeFileWriter::write(file,
                              [&changed](juce::OutputStream& stream)
                              {
                                  FailingOutputStream refusing(40, &stream);
                                  return changed.saveToStream(&refusing);
                              });
    }
    catch (const Exception& e)
    {
        // An exception with another key leaves threw false, so the test checks the reason as well
        // as the failure.
        threw = e.getMessageKey() == "Error_FileFailedToWriteGlobalData";
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(contentOf(file), before);

    // The other way to fail: the callback writes 4 bytes and returns false without throwing.
    // write() passes the false on and discards what was written.
    EXPECT_FALSE(SafeFileWriter::write(file,
                                       [](juce::OutputStream& stream)
                                       {
                                           stream.writeInt(7);
                                           return false;
                                       }));
    EXPECT_EQ(contentOf(file), before);
    EXPECT_EQ(m_folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories),
              1); // no sibling left behind

    // A folder in the file's place cannot be replaced: false, and it stays.
    const auto occupied = m_folder.getChildFile("occupied.vxgbx_glob");
    // create() makes the missing parent folder as well, so occupied becomes a folder that is not
    // empty and cannot be replaced by a file.
    ASSERT_TRUE(occupied.getChildFile("inside").create());
    EXPECT_FALSE(StoredGlobalSettings::saveGlobalData(changed, occupied));
    EXPECT_TRUE(occupied.getChildFile("inside").existsAsFile());
    // Unlike a read, a save does not make a missing folder but returns false.
    EXPECT_FALSE(
        StoredGlobalSettings::saveGlobalData(changed, m_folder.getChildFile("missing/settings.vxgbx_glob")));
}

// Only a file that could not be read for a reason that may pass is marked
// as not read, so that it is not written over; a missing, sound or damaged
// file is not, nor anything else in its place.
TEST_F(StoredGlobalSettingsTest, AReadThatMayPassIsToldApart)
{
    GlobalData defaults;
    auto changed = changedSettings();
    const auto good = saveToBytes(changed);
    const auto file = m_folder.getChildFile("settings.vxgbx_glob");
    const auto put = [&file](const Bytes& bytes) { return file.replaceWithData(bytes.data(), bytes.size()); };
    // The limit lasts just for the call, so that making the file before it and the checks after it
    // can open files as usual.
    const auto noDescriptorFree = [](const std::function<bool()>& read)
    {
        const vxtest::ScopedDescriptorLimit limit;
        EXPECT_TRUE(limit.isLimited());
        return read();
    };
    const auto asItIs = [](const std::function<bool()>& read) { return read(); };
    // Each row makes what is at the path, runs the read under a circumstance and lists the return
    // value, the flag and the channel expected. The flag is independent of the return value:
    // damaged settings give true and false, a passing failure true and true. For the last row,
    // /proc/self/mem opens normally, but a read at its start fails because nothing is mapped at
    // address 0.
    const struct
    {
        const char* name;
        std::function<bool()> make;
        std::function<bool(const std::function<bool()>&)> circumstance;
        bool found;
        bool notRead;
        int channel;
    } cases[] = {
        {"nothing", [] { return true; }, asItIs, false, false,
         defaults.getParameter(GlobalData::kGlobalMidiChannel)},
        {"sound settings", [&] { return put(good); }, asItIs, true, false, 9},
        {"damaged settings", [&] { return put(fromHex("00 01 02 03")); }, asItIs, true, false,
         defaults.getParameter(GlobalData::kGlobalMidiChannel)},
        {"a named pipe", [&] { return ::mkfifo(file.getFullPathName().toRawUTF8(), 0600) == 0; }, asItIs,
         true, false, defaults.getParameter(GlobalData::kGlobalMidiChannel)},
        {"sound settings while no descriptor is free", [&] { return put(good); }, noDescriptorFree, true,
         true, defaults.getParameter(GlobalData::kGlobalMidiChannel)},
        {"a link to a file whose read fails with an input/output error",
         [&] { return juce::File("/proc/self/mem").createSymbolicLink(file, true); }, asItIs, true, true,
         defaults.getParameter(GlobalData::kGlobalMidiChannel)},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(file.deleteRecursively(false));
        ASSERT_TRUE(c.make()) << c.name;
        auto data = changedSettings();
        // 3 is neither the 9 of the sound file nor what a row expects by name, so a 9 afterwards
        // must have come from the file and not from the starting data.
        data.setParameter(GlobalData::kGlobalMidiChannel, 3);
        // Starts as the opposite of what is expected, so the read has to set the flag in both
        // directions; one left untouched fails the row.
        bool notRead = !c.notRead;
        const vxtest::FifoUnblocker unblocker(file);
        const bool found = c.circumstance(
            [&] { return StoredGlobalSettings::readGlobalDataFromStoredSettings(data, file, &notRead); });
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(notRead, c.notRead) << c.name;
        EXPECT_EQ(data.getParameter(GlobalData::kGlobalMidiChannel), c.channel) << c.name;
    }
}

// The folder is the user's alone: made 0700 under a mask that lets the group
// write, and one that lets others write loses that before the file is read.
TEST_F(StoredGlobalSettingsTest, TheFolderIsTheUsersAloneWhateverTheMask)
{
    // With this mask a plain creation with mode 0777 would give 0775, so 0700 shows that the mode
    // is set on purpose.
    const vxtest::ScopedUmask mask(002);
    const auto folder = m_folder.getChildFile("Preferences");
    const auto file = folder.getChildFile("settings.vxgbx_glob");
    // The mask 07777 keeps the special bits in the comparison as well. A folder that is missing
    // gives 0, which matches none of the expected modes.
    const auto modeOf = [&folder]
    {
        struct stat info
        {
        };
        return ::stat(folder.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    GlobalData data;
    StoredGlobalSettings::readGlobalDataFromStoredSettings(data, file);
    EXPECT_EQ(modeOf(), 0700u) << "made by the editor";
    ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 0777), 0);
    StoredGlobalSettings::readGlobalDataFromStoredSettings(data, file);
    // An existing folder loses just the write bits of group and others: 0777 without 022 is 0755.
    // It is not narrowed to the 0700 of a new one, so read access the user has granted stays.
    EXPECT_EQ(modeOf(), 0755u) << "mended before the read";
}

// Stored settings that another user owns are never read, but set aside; a
// file of theirs found at the end is set aside too rather than written over
// with its mode, and the settings written are the user's own file.
TEST_F(StoredGlobalSettingsTest, AFileOfAnotherUserIsSetAsideUnreadAndNotWrittenOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const auto file = m_folder.getChildFile("settings.vxgbx_glob");
    const auto aside = StoredGlobalSettings::getSetAsideFile(file);
    auto changed = changedSettings();
    const auto planted = saveToBytes(changed);
    // The file holds sound settings and is open to everyone, so neither damage nor missing
    // permission can explain a refusal; the owner is what differs. It is a lambda because the file
    // is needed once for the read and once for the save.
    const auto plant = [&]
    {
        return file.replaceWithData(planted.data(), planted.size()) &&
               ::chown(file.getFullPathName().toRawUTF8(), 65534, 65534) == 0 &&
               ::chmod(file.getFullPathName().toRawUTF8(), 0666) == 0;
    };
    GlobalData defaults;
    ASSERT_TRUE(plant());
    auto data = changedSettings();
    // The planted file has 4 here, so a read that took it, one that left the data alone and one
    // that set the defaults can be told apart.
    data.setParameter(GlobalData::kMetronome, 1);
    EXPECT_TRUE(StoredGlobalSettings::readGlobalDataFromStoredSettings(data, file));
    EXPECT_EQ(saveToBytes(data), saveToBytes(defaults)) << "not read";
    EXPECT_FALSE(file.exists());
    // The file is moved whole, so its owner's content is not lost.
    EXPECT_EQ(contentOf(aside), juce::MemoryBlock(planted.data(), planted.size()));

    // Removes the result of the read, so that the file found here after the save can only have
    // been put there by the save.
    ASSERT_TRUE(aside.deleteFile());
    ASSERT_TRUE(plant());
    ASSERT_TRUE(StoredGlobalSettings::saveGlobalData(defaults, file));
    EXPECT_EQ(contentOf(aside), juce::MemoryBlock(planted.data(), planted.size()));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_uid, ::getuid());
    // The mask can be learnt only by setting another, so it is set to 0 and restored at once. With
    // a mask of 022 the mode expected is 0644, which differs from the planted 0666; with a mask of
    // 0 the two are equal and the owner check above carries the test.
    const auto mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask) << "not the other user's mode";
    const auto written = saveToBytes(defaults);
    EXPECT_EQ(contentOf(file), juce::MemoryBlock(written.data(), written.size()));
}
