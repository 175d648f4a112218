#include "common/Base/PreferencesFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/tbx/TBXUtilities.h"
#include <vector>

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

constexpr mode_t othersWrite = S_IWGRP | S_IWOTH;
} // namespace

juce::File preparePreferencesFolder(const juce::File& folder)
{
    const PreferencesFolder prepared(folder);
    return prepared.isUsable() && !prepared.othersMayWrite() ? folder : juce::File();
}

PreferencesFolder::PreferencesFolder(const juce::File& path, Preparation preparation) : m_path(path)
{
    if (path == juce::File() || (preparation == Preparation::makeReady && !makeFolder(path)))
        return;
    const auto name = path.getFullPathName();
    m_descriptor = ::open(name.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int openError = m_descriptor >= 0 ? 0 : errno;
    struct stat info = {};
    // A folder that cannot be opened is still told as another user's when it
    // is theirs (one that only they may enter, say).
    const bool found = m_descriptor >= 0 ? ::fstat(m_descriptor, &info) == 0
                                         : ::stat(name.toRawUTF8(), &info) == 0 && S_ISDIR(info.st_mode);
    if (found)
        m_owner = info.st_uid;
    if (found && info.st_uid != ::getuid())
        m_state = State::anotherUsers;
    else if (found && m_descriptor >= 0)
        m_state = State::usable;
    if (m_state != State::usable)
    {
        m_notOpenedForNow =
            found && m_state == State::unusable &&
            (openError == EMFILE || openError == ENFILE || openError == ENOMEM || openError == EIO);
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
        return;
    }
    // Changed on the opened folder: nothing can take its place between the
    // check and the change. Where the mode cannot be changed, others may
    // still write the folder; what is read and written there is then guarded
    // by the owners of the files and links alone.
    m_othersMayWrite = (info.st_mode & othersWrite) != 0;
    if (m_othersMayWrite && preparation == Preparation::makeReady &&
        ::fchmod(m_descriptor, info.st_mode & 07777 & ~othersWrite) == 0)
        m_othersMayWrite = false;
}

PreferencesFolder::~PreferencesFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

juce::String PreferencesFolder::getOwnerName() const
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(m_owner, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && found->pw_name[0] != '\0')
        return juce::String::fromUTF8(found->pw_name);
    return juce::String(static_cast<juce::int64>(m_owner));
}

RegularFileReader::Outcome PreferencesFolder::read(const juce::String& name, juce::MemoryBlock& bytes,
                                                   juce::int64 limit) const
{
    if (!isUsable())
    {
        bytes.reset();
        return m_notOpenedForNow ? RegularFileReader::Outcome::failed : RegularFileReader::Outcome::missing;
    }
    return RegularFileReader::readInFolder(m_descriptor, name, bytes, limit, RegularFileReader::Owner::user);
}

SafeFileWriter::Outcome PreferencesFolder::write(const juce::String& name,
                                                 const SafeFileWriter::ContentWriter& writer) const
{
    if (!isUsable())
        return SafeFileWriter::Outcome::failed;
    return SafeFileWriter::writeInFolder(m_descriptor, name, writer);
}

bool PreferencesFolder::holdsOthersEntry(const juce::String& name) const
{
    struct stat info = {};
    if (!isUsable() || !isNameInFolder(name) ||
        ::fstatat(m_descriptor, name.toRawUTF8(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return info.st_uid != ::getuid() && !(S_ISLNK(info.st_mode) && info.st_uid == 0);
}

juce::String PreferencesFolder::getSetAsideName(const juce::String& name)
{
    return name + ".unreadable";
}

bool PreferencesFolder::setAside(const juce::String& name) const
{
    if (!isUsable() || !isNameInFolder(name))
        return false;
    // The name itself is moved: a link is moved, not followed. A folder
    // cannot take the place of an earlier file, nor a file that of an
    // earlier folder: that one goes first, a folder only when it is empty.
    const auto from = name.toRawUTF8();
    const auto asideName = getSetAsideName(name);
    const auto aside = asideName.toRawUTF8();
    bool moved = ::renameat(m_descriptor, from, m_descriptor, aside) == 0;
    if (!moved && (errno == ENOTDIR || errno == EISDIR) &&
        (::unlinkat(m_descriptor, aside, 0) == 0 || ::unlinkat(m_descriptor, aside, AT_REMOVEDIR) == 0))
        moved = ::renameat(m_descriptor, from, m_descriptor, aside) == 0;
    return moved || errno == ENOENT;
}
