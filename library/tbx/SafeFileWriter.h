#pragma once

#include <functional>

#include <juce_core/juce_core.h>

/** Writes a file so that it is either wholly replaced or left as it was.

    The content goes to a hidden sibling file, which is flushed to disk and
    renamed over the target only when the writer and every write succeeded;
    otherwise the sibling is removed and the old file stays byte for byte.
    The sibling is always a file newly created by the write itself, never
    something already there under its name (such as a link that another user
    planted in a folder that others may write). Siblings that an earlier run
    left when it ended inside a write (a crash, a kill) are removed by the
    next write of the same file.

    A target that is a symbolic link is written through it: the sibling goes
    beside the file the link resolves to and replaces that file, and the link
    stays. In a folder that anyone but the user may change (another owner, or
    write permission for its group or others), only links of the user or of
    root are followed, whether the link is the file's own name or a folder on
    the way to it; a save through any other link is refused and writes
    nothing. The replacement takes the old file's mode, access control list
    and user attributes (and owner or group and other attributes, where the
    user may set them), or the mode of a newly created file; a file the user
    may not write is refused and left as it is. Every file of the system's
    own formats is written through it. */
class SafeFileWriter
{
public:
    /** Writes the content; false (or an exception) means it failed. */
    using ContentWriter = std::function<bool(juce::OutputStream&)>;

    static constexpr int kDefaultBufferSize = 32768;

    /** Whether the content and the rename are flushed to disk before write()
        returns. Only files that are never read after a crash (the temporary
        bank files, which every run makes anew) skip it. */
    enum class Sync
    {
        toDisk,
        none
    };

    /** What a write came to. */
    enum class Outcome
    {
        /** Target (or the file it links to) holds exactly what the writer wrote. */
        written,
        /** The file's name or a folder on the way to it is a link that may
            not be followed: another user's, in a folder that others may
            change. Nothing was written. */
        refusedLink,
        /** Anything else went wrong; the old file, if any, stays as it was. */
        failed
    };

    /** True when target (or the file it links to) now holds exactly what
        writer wrote. An exception thrown by writer passes on after the
        sibling is removed. */
    static bool write(const juce::File& target, const ContentWriter& writer,
                      int bufferSize = kDefaultBufferSize, Sync sync = Sync::toDisk);

    /** Writes as write() does, and tells a save refused for a link apart
        from the other failures, for callers that say why a save failed. */
    static Outcome writeWithOutcome(const juce::File& target, const ContentWriter& writer,
                                    int bufferSize = kDefaultBufferSize, Sync sync = Sync::toDisk);

    /** Writes the file of the given name in the open folder as
        writeWithOutcome() does, for the files of the user's own folders:
        the name is looked up in that folder, whatever has taken the
        folder's path since it was opened, and a link of another user's
        (root aside), at the name or on the way on from it, is never
        followed, whoever may change the folder it is in. */
    static Outcome writeInFolder(int folder, const juce::String& name, const ContentWriter& writer,
                                 int bufferSize = kDefaultBufferSize, Sync sync = Sync::toDisk);

    /** Puts source in target's place in one step, replacing the file that
        was there; false, with both as they were, when it cannot. Without a
        sync an existing target is exchanged with source and the old one
        then removed, so that the file system does not hurry source's data
        to disk as it does for a file renamed over another. */
    static bool replace(const juce::File& source, const juce::File& target, Sync sync);

    /** Failures injected into the writes that follow, for tests of the
        callers: the stream fails once failAfterBytes bytes were written (-1:
        never), or the final rename fails. */
    struct InjectedFaults
    {
        juce::int64 failAfterBytes = -1;
        bool failRename = false;
    };
    static void setInjectedFaults(const InjectedFaults& faults);
};
