#include "common/Base/PreferencesFolder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Makes the folder and the missing ones above it, each with mode 0700. */
bool makeFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    const auto parent = folder.getParentDirectory();
    if (parent != folder && !makeFolder(parent))
        return false;
    return ::mkdir(folder.getFullPathName().toRawUTF8(), 0700) == 0 || errno == EEXIST;
}
} // namespace

juce::File preparePreferencesFolder(const juce::File& folder)
{
    if (folder == juce::File() || !makeFolder(folder))
        return {};
    // Checked and changed on the opened folder: nothing can take its place
    // between the two.
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info = {};
    bool own = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
    constexpr mode_t othersWrite = S_IWGRP | S_IWOTH;
    if (own && (info.st_mode & othersWrite) != 0)
        own = ::fchmod(fd, info.st_mode & 07777 & ~othersWrite) == 0;
    ::close(fd);
    return own ? folder : juce::File();
}

bool moveAside(const juce::File& from, const juce::File& aside)
{
    const auto source = from.getFullPathName();
    const auto target = aside.getFullPathName();
    bool moved = ::rename(source.toRawUTF8(), target.toRawUTF8()) == 0;
    if (!moved && (errno == ENOTDIR || errno == EISDIR) &&
        (::unlink(target.toRawUTF8()) == 0 || ::rmdir(target.toRawUTF8()) == 0))
        moved = ::rename(source.toRawUTF8(), target.toRawUTF8()) == 0;
    return moved || errno == ENOENT;
}
