#include "common/DataCenter/StoredGlobalSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/Base/Exception.h"
#include "common/Base/PreferencesFolder.h"
#include "common/DataCenter/GlobalData.h"
#include "library/tbx/RegularFileReader.h"
#include "library/tbx/SafeFileWriter.h"

namespace
{
constexpr int kReadLimit = 65536;
} // namespace

juce::File StoredGlobalSettings::getPreferencesFolder()
{
    return ::getPreferencesFolder();
}

juce::File StoredGlobalSettings::getStoredSettingsFile()
{
    return getPreferencesFolder().getChildFile("VESK vexaGRAINBOX Editor Global Settings.vxgbx_glob");
}

juce::File StoredGlobalSettings::getSetAsideFile(const juce::File& file)
{
    return file.getSiblingFile(file.getFileName() + ".unreadable");
}

bool StoredGlobalSettings::setAside(const juce::File& file)
{
    return moveAside(file, getSetAsideFile(file));
}

bool StoredGlobalSettings::readGlobalDataFromStoredSettings(GlobalData& data, const juce::File& file,
                                                            bool* notRead)
{
    preparePreferencesFolder(file.getParentDirectory());

    // The file (48 bytes when sound) is read whole, up to a limit, so that
    // a larger file, another user's file or anything but a file in its
    // place counts as a damaged file; what was refused unread is set aside,
    // so that the settings written at the end do not take its place with its
    // mode. A read that failed for a passing reason gives the defaults too,
    // and leaves the file where it is.
    juce::MemoryBlock content;
    const auto outcome = RegularFileReader::read(file, content, kReadLimit, RegularFileReader::Owner::user);
    if (notRead != nullptr)
        *notRead = outcome == RegularFileReader::Outcome::failed;
    if (outcome == RegularFileReader::Outcome::missing)
    {
        data.initialize();
        return false;
    }
    if (outcome == RegularFileReader::Outcome::refused)
        setAside(file);
    juce::MemoryInputStream stream(content, false);
    try
    {
        data.loadFromStream(&stream);
    }
    catch (const Exception&)
    {
        data.initialize();
    }
    return true;
}

bool StoredGlobalSettings::saveGlobalData(const GlobalData& data, const juce::File& file)
{
    // Never written over another user's file, which would keep its mode.
    struct stat info = {};
    if (::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && info.st_uid != ::getuid() &&
        !setAside(file))
        return false;
    GlobalData image(data);
    try
    {
        return SafeFileWriter::write(file, [&image](juce::OutputStream& stream)
                                     { return image.saveToStream(&stream); });
    }
    catch (const Exception&)
    {
        return false;
    }
}
