#pragma once

#include <juce_core/juce_core.h>

/** Reads a whole file that the program reads on its own, unasked: its
    settings, its resources and the stores it keeps between runs.

    Such a path may hold anything (a named pipe, a link to a device, a
    folder), so the file is opened without waiting (a named pipe opens at
    once, where a plain open waits for a writer for ever) and read only when
    the opened file itself is a regular file of at most the given size, as
    fstat finds it: nothing can take its place between the check and the
    read. Anything else is refused and never read. A link is followed, to a
    regular file as to anything else, except where only the user's own file
    is to be read: a link of another user's (root aside) at the file's name
    is then refused unfollowed, as their file would be, whatever it leads to.

    An error that says nothing about the file (an input/output error, no
    descriptor or memory free) is told apart from a refusal: the file may
    well hold what the caller wants, so it must not be taken for damaged.
    An open or read that a signal interrupts is tried again. */
class RegularFileReader
{
public:
    /** Larger than any settings file or resource the system reads. */
    static constexpr juce::int64 kDefaultLimit = 16 * 1024 * 1024;

    /** Whose file is read: anyone's, or only one the user owns (a file of
        the user's own folders, where one of another user's is refused, and
        so is a link of another user's at its name). */
    enum class Owner
    {
        anyone,
        user
    };

    enum class Outcome
    {
        /** The bytes hold the whole file. */
        read,
        /** Nothing is at the path, or a link there leads nowhere. */
        missing,
        /** Something is there that is not to be read: not a regular file,
            larger than the limit, or not open to this user. */
        refused,
        /** The file could not be read this time, for a reason that may pass
            (an input/output error, no descriptor or memory free): what it
            holds is unknown, and it may be read later. */
        failed
    };

    /** Reads the file into bytes, which stay empty unless the whole file was
        read. A file that grows past the limit while it is read is refused,
        and so is one of another user's when the owner must be the user. */
    static Outcome read(const juce::File& file, juce::MemoryBlock& bytes, juce::int64 limit = kDefaultLimit,
                        Owner owner = Owner::anyone);

    /** Reads the file of the given name in the open folder as read() does:
        the name is looked up in that folder, whatever has taken the
        folder's path since it was opened. */
    static Outcome readInFolder(int folder, const juce::String& name, juce::MemoryBlock& bytes,
                                juce::int64 limit = kDefaultLimit, Owner owner = Owner::anyone);
};
