#pragma once

#include <juce_core/juce_core.h>

/** True for an existing folder other than the root folder that the user may write. */
inline bool isWritableFolder(const juce::File& folder)
{
    return folder.isDirectory() && !folder.isRoot() && folder.hasWriteAccess();
}

/** Where the user's files go when no folder of theirs is known: the documents
    folder when it is a writable folder, else the home folder. */
inline juce::File getUserDocumentsFolder()
{
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    if (isWritableFolder(documents))
        return documents;
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}
