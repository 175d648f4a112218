#pragma once

#include <string>

namespace vxtest
{
/** Points HOME, XDG_CONFIG_HOME, TMPDIR and XDG_RUNTIME_DIR at a fresh
    folder of this test process, so that no test reads or writes the user's own preferences; reads
    resources from the build's copy and keeps the audio device closed. */
void isolateUserFolders();

/** Removes the folder that isolateUserFolders() made. */
void removeUserFolders();

/** The folder that isolateUserFolders() made for this process. */
std::string isolatedRoot();
} // namespace vxtest
