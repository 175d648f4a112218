// Saves in folders that other users may write: nothing another user plants
// there may lead a save to write any file but the one the user asked for.
// And what the user set on a file shared with others stays through a save.

#include <gtest/gtest.h>

#include "library/tbx/SafeFileWriter.h"
#include "tests/support/RunAsUser.h"
#include "tests/support/StartedProcess.h"
#include "tests/support/TestEnvironment.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using vxtest::runAs;

namespace
{
bool writeText(const juce::File& target, const char* text)
{
    return SafeFileWriter::write(target, [text](juce::OutputStream& out)
                                 { return out.writeText(text, false, false, nullptr); });
}

struct stat lstatOf(const juce::File& file)
{
    struct stat info
    {
    };
    if (::lstat(file.getFullPathName().toRawUTF8(), &info) != 0)
        info.st_mode = 0;
    return info;
}

/** The names in a folder, links and hidden names included, sorted. */
juce::StringArray listNames(const juce::File& folder)
{
    juce::StringArray names;
    if (DIR* dir = ::opendir(folder.getFullPathName().toRawUTF8()))
    {
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.add(juce::String::fromUTF8(entry->d_name));
        ::closedir(dir);
    }
    names.sort(false);
    return names;
}

/** The names in a folder, sorted and separated by blanks. */
juce::String namesIn(const juce::File& folder)
{
    return listNames(folder).joinIntoString(" ");
}

/** A new, empty folder of this test's own. */
juce::File makeFolder(const juce::String& name)
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile(name, "");
    EXPECT_TRUE(folder.createDirectory());
    return folder;
}

/** What a program prints, or nothing when it cannot be run or fails. */
juce::String output(const juce::StringArray& command)
{
    juce::String text;
    return vxtest::StartedProcess::run(command, 60000, &text, vxtest::StartedProcess::Kept::outputOnly) == 0
               ? text
               : juce::String();
}

/** Runs a program; true when it ended with status 0. */
bool run(const juce::StringArray& command)
{
    return vxtest::StartedProcess::run(command, 60000) == 0;
}

/** Writes the text as a save's content. */
SafeFileWriter::ContentWriter writing(const char* text)
{
    return [text](juce::OutputStream& out) { return out.writeText(text, false, false, nullptr); };
}

/** What a save came to: empty when it wrote, "refused link" when the link
    rule refused it, else "failed". */
std::string outcomeText(SafeFileWriter::Outcome outcome)
{
    switch (outcome)
    {
    case SafeFileWriter::Outcome::written:
        return {};
    case SafeFileWriter::Outcome::refusedLink:
        return "refused link";
    case SafeFileWriter::Outcome::failed:
        break;
    }
    return "failed";
}
} // namespace

TEST(SafeFileWriter, ASiblingNameAlreadyTakenIsNeverOpened)
{
    const auto folder = makeFolder("taken");
    const auto elsewhere = makeFolder("elsewhere");
    const auto target = folder.getChildFile("doc.txt");
    const auto sibling = folder.getChildFile(".doc.txt.tmp");
    const auto existing = elsewhere.getChildFile("existing.txt");
    const auto missing = elsewhere.getChildFile("missing.txt");
    const struct
    {
        const char* name;
        std::function<bool()> plant;
    } cases[] = {
        {"a link to no file",
         [&] {
             return ::symlink(missing.getFullPathName().toRawUTF8(), sibling.getFullPathName().toRawUTF8()) ==
                    0;
         }},
        {"a link to a file",
         [&] {
             return ::symlink(existing.getFullPathName().toRawUTF8(),
                              sibling.getFullPathName().toRawUTF8()) == 0;
         }},
        {"a file", [&] { return sibling.replaceWithText("planted"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(existing.replaceWithText("planted"));
        for (const bool oldFile : {false, true})
        {
            if (oldFile)
            {
                ASSERT_TRUE(target.replaceWithText("old"));
            }
            ASSERT_TRUE(c.plant());
            const auto planted = lstatOf(sibling);

            EXPECT_TRUE(writeText(target, "new"));
            EXPECT_TRUE(S_ISREG(lstatOf(target).st_mode));
            EXPECT_EQ(target.loadFileAsString(), "new");
            EXPECT_EQ(lstatOf(sibling).st_ino, planted.st_ino) << "what was planted stays";
            EXPECT_EQ(existing.loadFileAsString(), "planted");
            EXPECT_FALSE(missing.exists());
            EXPECT_EQ(namesIn(folder), ".doc.txt.tmp doc.txt") << "no sibling is left";
            ASSERT_TRUE(sibling.deleteFile());
            ASSERT_TRUE(target.deleteFile());
        }
    }
    folder.deleteRecursively();
    elsewhere.deleteRecursively();
}

TEST(SafeFileWriter, ANewFileGetsTheModeTheFileCreationMaskLeaves)
{
    const auto folder = makeFolder("modes");
    const auto target = folder.getChildFile("new.txt");
    for (const mode_t mask : {022u, 077u, 002u})
    {
        const mode_t old = ::umask(mask);
        const bool written = writeText(target, "new");
        ::umask(old);
        EXPECT_TRUE(written);
        EXPECT_EQ(lstatOf(target).st_mode & 07777, 0666u & ~mask) << std::oct << mask;
        ASSERT_TRUE(target.deleteFile());
    }
    folder.deleteRecursively();
}

/** A folder tree with folders that others may write (sticky ones of root
    and of another user, one that everybody may write, one that the user's
    group may write) and the user's own, for a user and another user who
    plants links; both are in the group. Needs root, who makes them. */
class SharedFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as two users";
        const auto ids = vxtest::unusedIds(3);
        if (ids.size() < 3)
            GTEST_SKIP() << "no three unused user numbers";
        m_user = ids[0];
        m_other = ids[1];
        m_group = ids[2];
        m_root = makeFolder("shared-save");
        m_shared = m_root.getChildFile("shared");
        m_theirs = m_root.getChildFile("theirs");
        m_open = m_root.getChildFile("open");
        m_team = m_root.getChildFile("team");
        m_mine = m_root.getChildFile("mine");
        m_home = m_root.getChildFile("home");
        if (const auto stop = vxtest::letOthersPassTo(m_root); stop.isNotEmpty())
            GTEST_SKIP() << "other users cannot enter " << stop;
        ASSERT_TRUE(make(m_root, 0, 0755));
        ASSERT_TRUE(make(m_shared, 0, 01777));
        ASSERT_TRUE(make(m_theirs, m_other, 01777));
        ASSERT_TRUE(make(m_open, 0, 0777));
        ASSERT_TRUE(make(m_team, m_user, 0770, m_group));
        ASSERT_TRUE(make(m_mine, m_user, 0755));
        ASSERT_TRUE(make(m_home, m_user, 0700));
    }

    void TearDown() override
    {
        if (m_root != juce::File())
            m_root.deleteRecursively();
    }

    /** Makes (or sets) a folder with the given owner, mode and group (by
        default that of the owner's number). */
    static bool make(const juce::File& folder, uid_t owner, mode_t mode, gid_t group = gid_t(-1))
    {
        const auto path = folder.getFullPathName().toRawUTF8();
        return folder.createDirectory() && ::chown(path, owner, group == gid_t(-1) ? owner : group) == 0 &&
               ::chmod(path, mode) == 0;
    }

    /** Makes a symbolic link at link, to destination, owned by owner (where
        the owner may write the folder, as the owner would make it). */
    static std::string plantLink(uid_t owner, const juce::File& link, const juce::File& destination)
    {
        const auto path = link.getFullPathName().toRawUTF8();
        return ::symlink(destination.getFullPathName().toRawUTF8(), path) == 0 &&
                       ::lchown(path, owner, owner) == 0
                   ? std::string()
                   : "symlink failed";
    }

    /** Saves text into target as the user; empty when the save succeeded,
        "refused link" when the link rule refused it, else "failed". */
    std::string save(const juce::File& target, const char* text)
    {
        return runAs(m_user,
                     [&] { return outcomeText(SafeFileWriter::writeWithOutcome(target, writing(text))); },
                     {m_group});
    }

    /** Every name in the user's own folder, with the file's content. */
    juce::String homeFiles() const
    {
        juce::String files;
        for (const auto& name : listNames(m_home))
            files << name << ": " << m_home.getChildFile(name).loadFileAsString() << "\n";
        return files;
    }

    /** Makes the user's file secret.txt anew. */
    std::string makeSecret()
    {
        return runAs(m_user,
                     [&] {
                         return m_home.getChildFile("secret.txt").replaceWithText("secret") ? std::string()
                                                                                            : "no file";
                     });
    }

    uid_t m_user = 0;
    uid_t m_other = 0;
    gid_t m_group = 0;
    juce::File m_root;
    juce::File m_shared;
    juce::File m_theirs;
    juce::File m_open;
    juce::File m_team;
    juce::File m_mine;
    juce::File m_home;
};

// Whatever the kernel's own rule for links in sticky folders is set to.
// Where the user owns the sticky folder, the user may also rename the planted
// link over the file; elsewhere only its creation through the link can harm.
TEST_F(SharedFolder, ALinkPlantedAsTheSiblingLeadsNoSaveAstray)
{
    const auto target = m_shared.getChildFile("doc.txt");
    const auto planted = m_shared.getChildFile(".doc.txt.tmp");
    for (const uid_t folderOwner : {uid_t(0), m_user})
    {
        SCOPED_TRACE(folderOwner == 0 ? "root's folder" : "the user's folder");
        ASSERT_TRUE(make(m_shared, folderOwner, 01777));
        target.deleteFile();
        planted.deleteFile();
        ASSERT_EQ(plantLink(m_other, planted, m_home.getChildFile("created.txt")), "");
        ASSERT_EQ(runAs(m_user, [&] { return target.replaceWithText("old") ? std::string() : "no file"; }),
                  "");

        // The second save goes through what the first one left.
        for (const char* text : {"first", "second"})
        {
            SCOPED_TRACE(text);
            EXPECT_EQ(save(target, text), "");
            const auto info = lstatOf(target);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(info.st_uid, m_user);
            EXPECT_EQ(target.loadFileAsString(), text);
            EXPECT_TRUE(S_ISLNK(lstatOf(planted).st_mode));
            EXPECT_EQ(homeFiles(), "");
            EXPECT_EQ(namesIn(m_shared), ".doc.txt.tmp doc.txt") << "no sibling is left";
        }
        m_home.getChildFile("created.txt").deleteFile();
    }
}

TEST_F(SharedFolder, WhereOthersMayChangeTheFolderOnlyLinksOfTheUserOrRootAreFollowed)
{
    const struct
    {
        const char* name;
        juce::File folder;
        bool othersFollowed;
    } folders[] = {
        {"root's sticky folder that all may write", m_shared, false},
        {"the other user's sticky folder that all may write", m_theirs, false},
        {"a folder that all may write", m_open, false},
        {"the user's folder that the group may write", m_team, false},
        {"the user's folder that nobody else may write", m_mine, true},
    };
    const struct
    {
        const char* name;
        uid_t owner;
    } owners[] = {{"the user's link", m_user}, {"root's link", 0}, {"the other user's link", m_other}};
    // The link is the file's own name, to a file there or not yet there, or
    // a folder on the way to the file.
    const struct
    {
        const char* linkName;
        const char* destination;
        const char* saved;
    } links[] = {
        {"secret.link", "secret.txt", "secret.link"},
        {"new.link", "new.txt", "new.link"},
        {"way.link", "", "way.link/secret.txt"},
    };
    for (const auto& f : folders)
        for (const auto& o : owners)
            for (const auto& l : links)
            {
                SCOPED_TRACE(juce::String(o.name) + " " + l.linkName + " in " + f.name);
                ASSERT_EQ(makeSecret(), "");
                m_home.getChildFile("new.txt").deleteFile();
                const auto link = f.folder.getChildFile(l.linkName);
                link.deleteFile();
                ASSERT_EQ(plantLink(o.owner, link, m_home.getChildFile(l.destination)), "");
                const auto folderBefore = namesIn(f.folder);
                const bool followed = o.owner != m_other || f.othersFollowed;

                EXPECT_EQ(save(f.folder.getChildFile(l.saved), "saved"), followed ? "" : "refused link");
                const bool toNewFile = juce::String(l.destination) == "new.txt";
                const juce::String expected = !followed   ? "secret.txt: secret\n"
                                              : toNewFile ? "new.txt: saved\nsecret.txt: secret\n"
                                                          : "secret.txt: saved\n";
                EXPECT_EQ(homeFiles(), expected) << "no sibling is left, and a refused save writes nothing";
                EXPECT_TRUE(S_ISLNK(lstatOf(link).st_mode));
                EXPECT_EQ(namesIn(f.folder), folderBefore) << "no sibling is left";
                link.deleteFile();
            }
}

// A write by name in an open folder of the user's (the preferences folder,
// held from the start) follows the links of the user and of root alone,
// though nobody else may change that folder now: a link that another user
// planted while they could is never followed. And it goes into the folder
// that was opened, also when another user has since renamed that folder
// away and made one of their own at its path.
TEST_F(SharedFolder, AWriteInAnOpenFolderStaysThereAndFollowsNoLinkOfAnotherUser)
{
    const auto prefs = m_open.getChildFile("prefs");
    ASSERT_TRUE(make(prefs, m_user, 0700));
    const int opened = ::open(prefs.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    const auto saveInFolder = [&](const char* name, const char* text)
    {
        return runAs(m_user,
                     [&] { return outcomeText(SafeFileWriter::writeInFolder(opened, name, writing(text))); });
    };
    const struct
    {
        const char* name;
        uid_t owner;
    } owners[] = {{"the user's link", m_user}, {"root's link", 0}, {"the other user's link", m_other}};
    for (const auto& o : owners)
        for (const auto* destination : {"secret.txt", "new.txt"})
        {
            SCOPED_TRACE(juce::String(o.name) + " to " + destination);
            ASSERT_EQ(makeSecret(), "");
            m_home.getChildFile("new.txt").deleteFile();
            const auto link = prefs.getChildFile("settings.xml");
            ASSERT_EQ(plantLink(o.owner, link, m_home.getChildFile(destination)), "");
            const bool followed = o.owner != m_other;
            EXPECT_EQ(saveInFolder("settings.xml", "saved"), followed ? "" : "refused link");
            const juce::String expected = !followed ? "secret.txt: secret\n"
                                          : juce::String(destination) == "new.txt"
                                              ? "new.txt: saved\nsecret.txt: secret\n"
                                              : "secret.txt: saved\n";
            EXPECT_EQ(homeFiles(), expected);
            EXPECT_TRUE(S_ISLNK(lstatOf(link).st_mode));
            EXPECT_EQ(namesIn(prefs), "settings.xml") << "no sibling is left";
            link.deleteFile();
        }

    // The other user renames the folder away (the folder above is open to
    // all) and makes their own in its place.
    const auto movedAway = m_open.getChildFile("moved");
    ASSERT_EQ(runAs(m_other,
                    [&]
                    {
                        return prefs.moveFileTo(movedAway) && prefs.createDirectory()
                                   ? std::string()
                                   : std::string("not moved");
                    }),
              "");
    EXPECT_EQ(saveInFolder("settings.xml", "the user's"), "");
    EXPECT_EQ(movedAway.getChildFile("settings.xml").loadFileAsString(), "the user's");
    EXPECT_EQ(namesIn(prefs), "") << "nothing written into the other user's folder";
    for (const auto* name : {"", "..", "a/b"})
        EXPECT_EQ(saveInFolder(name, "out"), "failed") << "'" << name << "' is no name in the folder";
    ::close(opened);
}

/** The user's file that the user shares with the other user through an
    access control list, with a user attribute. */
class SharedFile : public SharedFolder
{
protected:
    void SetUp() override
    {
        SharedFolder::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto probe = m_home.getChildFile("probe");
        ASSERT_TRUE(probe.create());
        if (!run({"setfacl", "-m", "u:" + juce::String(m_other) + ":r", probe.getFullPathName()}))
            GTEST_SKIP() << "setfacl cannot set an access control list in " << m_home.getFullPathName();
        if (::setxattr(probe.getFullPathName().toRawUTF8(), "user.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "the file system of " << m_home.getFullPathName() << " keeps no user attributes";
        ASSERT_TRUE(probe.deleteFile());
    }

    /** The file's access control list and mode as getfacl shows them. */
    static juce::String accessList(const juce::File& file)
    {
        return output({"getfacl", "-n", file.getFullPathName()});
    }

    /** The value of a user attribute, or "none". */
    static std::string attribute(const juce::File& file, const char* name)
    {
        char value[64];
        const auto length = ::getxattr(file.getFullPathName().toRawUTF8(), name, value, sizeof value);
        return length < 0 ? "none" : std::string(value, static_cast<size_t>(length));
    }

    juce::String other() const { return "u:" + juce::String(m_other); }
};

// Without its list, the other user could no longer read the file and the
// group's bits would be the mask the list had.
TEST_F(SharedFile, ASaveKeepsTheFileAccessControlListAndUserAttributes)
{
    const auto file = m_home.getChildFile("shared.txt");
    const struct
    {
        const char* name;
        juce::String folderDefault;
        juce::String fileList;
    } cases[] = {
        {"a named user's entry", "", other() + ":rw"},
        {"no list, in a folder with a default list", other() + ":rwx", ""},
        {"a list other than the folder's default", other() + ":r",
         other() + ":rw,g:" + juce::String(m_group) + ":r"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run({"setfacl", "-b", "-k", m_home.getFullPathName()}));
        if (c.folderDefault.isNotEmpty())
        {
            ASSERT_TRUE(run({"setfacl", "-d", "-m", c.folderDefault, m_home.getFullPathName()}));
        }
        file.deleteFile();
        ASSERT_EQ(runAs(m_user, [&] { return writeText(file, "old") ? std::string() : "no file"; }), "");
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0640), 0);
        ASSERT_TRUE(c.fileList.isEmpty() ? run({"setfacl", "-b", file.getFullPathName()})
                                         : run({"setfacl", "-m", c.fileList, file.getFullPathName()}));
        ASSERT_EQ(::setxattr(file.getFullPathName().toRawUTF8(), "user.origin", "kept", 4, 0), 0);
        const auto before = accessList(file);
        ASSERT_TRUE(before.contains("user::rw-")) << before;

        EXPECT_EQ(save(file, "saved"), "");
        EXPECT_EQ(file.loadFileAsString(), "saved");
        EXPECT_EQ(accessList(file), before);
        EXPECT_EQ(attribute(file, "user.origin"), "kept");
        EXPECT_EQ(lstatOf(file).st_uid, m_user);
    }
}
