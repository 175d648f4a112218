#include "platform/userstore/ClipboardFileStore.h"

#include <limits>
#include <sys/stat.h>

#include "library/tbx/RegularFileReader.h"
#include "library/tbx/SafeFileWriter.h"
#include "platform/userstore/UserTemporaryFolder.h"

namespace
{
/** A block is one chunk of the system's files, whose length is an int. */
constexpr juce::int64 kLargestBlock = std::numeric_limits<int>::max();
} // namespace

juce::File ClipboardFileStore::prepareFolder()
{
    const auto parent = UserTemporaryFolder::prepare();
    if (parent == juce::File())
        return {};
    // Checked as the per-user folder is: a folder of another user's, or a
    // link, turns the clipboard off rather than being written into.
    return UserTemporaryFolder::prepareOwnFolder(parent.getChildFile("Clipboard"));
}

juce::File ClipboardFileStore::fileFor(const juce::String& name)
{
    if (name.isEmpty() || name.containsChar('/') || name.startsWithChar('.') || name.length() > 255)
        return {};
    const auto folder = prepareFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile(name);
}

bool ClipboardFileStore::clear()
{
    const auto folder = prepareFolder();
    if (folder == juce::File())
        return false;
    bool cleared = true;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles,
                                                           juce::File::FollowSymlinks::no))
        cleared = entry.getFile().deleteFile() && cleared;
    return cleared;
}

bool ClipboardFileStore::put(const juce::String& name, const juce::MemoryBlock& block)
{
    const auto file = fileFor(name);
    if (file == juce::File())
        return false;
    return SafeFileWriter::write(
        file, [&block](juce::OutputStream& out)
        { return block.getSize() == 0 || out.write(block.getData(), block.getSize()); });
}

bool ClipboardFileStore::get(const juce::String& name, juce::MemoryBlock& block)
{
    // A pipe or a device under the name must not hold up a paste.
    const auto file = fileFor(name);
    juce::MemoryBlock content;
    if (file == juce::File() ||
        RegularFileReader::read(file, content, kLargestBlock) != RegularFileReader::Outcome::read)
        return false;
    block.swapWith(content);
    return true;
}

bool ClipboardFileStore::exists(const juce::String& name)
{
    return fileFor(name).existsAsFile();
}
