#include "common/DataCenter/AllData.h"

#include <sys/stat.h>
#include <unistd.h>

juce::File AllData::getTemporaryFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile("vexaGRAINBOX-" + juce::String(static_cast<int>(getuid())));
}

bool AllData::isReady() const
{
    const auto folder = getTemporaryFolder();
    if (!folder.isDirectory() && !folder.createDirectory())
        return false;
    struct stat info = {};
    if (lstat(folder.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid())
        return false;
    return chmod(folder.getFullPathName().toRawUTF8(), 0700) == 0;
}
