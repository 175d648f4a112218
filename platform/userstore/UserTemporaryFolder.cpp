/*
 * Finds, creates and checks private folders that live in a temporary directory other users may
 * write to. prepare() passes the path from getPath() to prepareOwnFolder(), which reports failure
 * by returning an empty File that callers must test for.
 */
#include "platform/userstore/UserTemporaryFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

juce::File UserTemporaryFolder::getPath()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile("vexaGRAINBOX-" + juce::String(static_cast<juce::int64>(getuid())));
}

juce::File UserTemporaryFolder::prepare()
{
    return prepareOwnFolder(getPath());
}

juce::File UserTemporaryFolder::prepareOwnFolder(const juce::File& folder)
{
    if (folder == juce::File())
        return {};
    const auto* path = folder.getFullPathName().toRawUTF8();

    struct stat info = {};
    // lstat looks at a link itself, so a symbolic link is neither followed nor taken for a folder.
    if (lstat(path, &info) == 0)
    {
        if (info.st_uid != getuid())
            return {};
        if (S_ISREG(info.st_mode))
        {
            if (unlink(path) != 0)
                return {};
        }
        else if (!S_ISDIR(info.st_mode))
        {
            return {};
        }
    }
    else if (errno != ENOENT)
    {
        return {};
    }

    // EEXIST is the usual result for a folder that was there before; what it really is gets
    // decided on the descriptor below.
    if (mkdir(path, 0700) != 0 && errno != EEXIST)
        return {};

    // Checked again after the creation, and set to 0700, on the opened
    // folder itself: someone may have put something else there.
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    bool own = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid();
    if (own && (info.st_mode & 0777) != 0700)
        own = fchmod(fd, 0700) == 0;
    close(fd);
    return own ? folder : juce::File();
}

bool UserTemporaryFolder::belongsToAnotherUser(const juce::File& path)
{
    struct stat info = {};
    // A missing path gives false, as does a failed lstat.
    return path != juce::File() && lstat(path.getFullPathName().toRawUTF8(), &info) == 0 &&
           info.st_uid != getuid();
}
