// Saves in folders that other users may write: nothing another user plants
// there may lead a save to write any file but the one the user asked for.

#include <gtest/gtest.h>

#include "library/tbx/SafeFileWriter.h"
#include "tests/support/TestEnvironment.h"

#include <cstring>
#include <dirent.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

/** Runs what in a child process as the given user (and group of the same
    number); what answers an empty text on success, else what went wrong. */
std::string runAs(uid_t user, const std::function<std::string()>& what)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        const auto answer = ::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0
                                ? what()
                                : std::string("could not become user ") + std::to_string(user);
        const bool sent =
            ::write(fds[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child process failed: " + answer;
    return answer;
}

/** Two user and group numbers that no account on this machine has. */
std::vector<uid_t> unusedIds()
{
    std::vector<uid_t> ids;
    for (uid_t id = 65530; id > 65000 && ids.size() < 2; --id)
        if (::getpwuid(id) == nullptr && ::getgrgid(id) == nullptr)
            ids.push_back(id);
    return ids;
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

/** A folder tree with a sticky folder that everybody may write, for a user
    and another user who plants links in it. Needs root, who makes both. */
class SharedFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as two users";
        const auto ids = unusedIds();
        if (ids.size() < 2)
            GTEST_SKIP() << "no two unused user numbers";
        m_user = ids[0];
        m_other = ids[1];
        m_root = makeFolder("shared-save");
        m_shared = m_root.getChildFile("shared");
        m_open = m_root.getChildFile("open");
        m_home = m_root.getChildFile("home");
        // This process's own temporary folders are opened to passing through;
        // the others must be so already.
        const juce::File isolated(vxtest::isolatedRoot());
        for (auto folder = m_root.getParentDirectory(); !folder.isRoot();
             folder = folder.getParentDirectory())
        {
            const auto mode = lstatOf(folder).st_mode;
            if ((folder == isolated || folder.isAChildOf(isolated)) && isolated != juce::File())
                ASSERT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), (mode & 07777) | S_IXOTH), 0);
            else if ((mode & S_IXOTH) == 0)
                GTEST_SKIP() << "other users cannot enter " << folder.getFullPathName();
        }
        ASSERT_TRUE(make(m_root, 0, 0755));
        ASSERT_TRUE(make(m_shared, 0, 01777));
        ASSERT_TRUE(make(m_open, 0, 0777));
        ASSERT_TRUE(make(m_home, m_user, 0700));
    }

    void TearDown() override
    {
        if (m_root != juce::File())
            m_root.deleteRecursively();
    }

    /** Makes (or sets) a folder with the given owner and mode. */
    static bool make(const juce::File& folder, uid_t owner, mode_t mode)
    {
        const auto path = folder.getFullPathName().toRawUTF8();
        return folder.createDirectory() && ::chown(path, owner, owner) == 0 && ::chmod(path, mode) == 0;
    }

    /** Makes a symbolic link at link, to destination, owned by owner. */
    std::string plantLink(uid_t owner, const juce::File& link, const juce::File& destination)
    {
        return runAs(owner,
                     [&]
                     {
                         return ::symlink(destination.getFullPathName().toRawUTF8(),
                                          link.getFullPathName().toRawUTF8()) == 0
                                    ? std::string()
                                    : "symlink failed";
                     });
    }

    /** Saves text into target as the user; empty when the save succeeded. */
    std::string save(const juce::File& target, const char* text)
    {
        return runAs(m_user, [&] { return writeText(target, text) ? std::string() : "refused"; });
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
    juce::File m_root;
    juce::File m_shared;
    juce::File m_open;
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

TEST_F(SharedFolder, OnlyLinksOfTheUserOrTheFolderOwnerAreFollowedInAStickyFolder)
{
    const struct
    {
        const char* name;
        juce::File folder;
        uid_t owner;
        bool followed;
    } cases[] = {
        {"the user's link", m_shared, m_user, true},
        {"the folder owner's link", m_shared, 0, true},
        {"another user's link", m_shared, m_other, false},
        {"another user's link where nobody else may write", m_open, m_other, true},
    };
    for (const auto& c : cases)
        for (const char* destination : {"secret.txt", "new.txt"})
        {
            SCOPED_TRACE(juce::String(c.name) + " to " + destination);
            ASSERT_EQ(makeSecret(), "");
            m_home.getChildFile("new.txt").deleteFile();
            const auto link = c.folder.getChildFile(juce::String(destination) + ".link");
            link.deleteFile();
            ASSERT_EQ(plantLink(c.owner, link, m_home.getChildFile(destination)), "");
            const auto folderBefore = namesIn(c.folder);

            EXPECT_EQ(save(link, "saved"), c.followed ? "" : "refused");
            const bool toNewFile = juce::String(destination) == "new.txt";
            const juce::String expected = !c.followed ? "secret.txt: secret\n"
                                          : toNewFile ? "new.txt: saved\nsecret.txt: secret\n"
                                                      : "secret.txt: saved\n";
            EXPECT_EQ(homeFiles(), expected) << "no sibling is left, and a refused save writes nothing";
            EXPECT_TRUE(S_ISLNK(lstatOf(link).st_mode));
            EXPECT_EQ(namesIn(c.folder), folderBefore) << "no sibling is left";
        }
}
