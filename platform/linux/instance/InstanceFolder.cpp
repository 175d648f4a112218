#include "platform/linux/instance/InstanceFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/userstore/UserTemporaryFolder.h"

juce::File InstanceFolder::prepare()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
    if (juce::File::isAbsolutePath(runtime) && isPrivateFolder(juce::File(runtime)))
        return juce::File(runtime);
    return UserTemporaryFolder::prepare();
}

bool InstanceFolder::isPrivateFolder(const juce::File& folder)
{
    struct stat info = {};
    if (lstat(folder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
