#pragma once

#include <juce_core/juce_core.h>

/** The per-user private folder in the temporary directory:
    <TMPDIR or /tmp>/vexaGRAINBOX-<uid>, mode 0700. It holds the folders of
    the running editors' stored bank files and the clipboard. */
class UserTemporaryFolder
{
public:
    /** The folder's path, whether or not it exists. */
    static juce::File getPath();

    /** Makes the folder usable and returns it; the nonexistent file when it
        cannot be made safe. A missing folder is created; an existing one must
        be a real folder (not a symbolic link) owned by the user and is set to
        0700; a plain file of the user's at that path is replaced by the
        folder. */
    static juce::File prepare();

    /** The same for any folder of the user's own (the clipboard's folder
        inside this one): the folder, or the nonexistent file when it cannot
        be made safe. */
    static juce::File prepareOwnFolder(const juce::File& folder);

    /** Whether something of another user's (a folder, a file or a symbolic
        link) is at the path. */
    static bool belongsToAnotherUser(const juce::File& path);
};
