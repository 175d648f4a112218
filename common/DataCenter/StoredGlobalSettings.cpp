#include "common/DataCenter/StoredGlobalSettings.h"

#include "common/Base/Exception.h"
#include "common/Base/PreferencesFolder.h"
#include "common/DataCenter/GlobalData.h"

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
    return getPreferencesFolder().getChildFile(kFileName);
}

juce::File StoredGlobalSettings::getSetAsideFile(const juce::File& file)
{
    return file.getSiblingFile(PreferencesFolder::getSetAsideName(file.getFileName()));
}

bool StoredGlobalSettings::readGlobalDataFromStoredSettings(GlobalData& data, const juce::File& file,
                                                            bool* notRead)
{
    const PreferencesFolder folder(file.getParentDirectory());
    return readGlobalDataFromStoredSettings(data, folder, file.getFileName(), notRead);
}

bool StoredGlobalSettings::readGlobalDataFromStoredSettings(GlobalData& data, const PreferencesFolder& folder,
                                                            const juce::String& name, bool* notRead)
{
    // The file (48 bytes when sound) is read whole, up to a limit, so that
    // a larger file, another user's file or link or anything but a file in
    // its place counts as a damaged file; what was refused unread is set
    // aside, so that the settings written at the end do not take its place
    // with its mode. A read that failed for a passing reason gives the
    // defaults too, and leaves the file where it is.
    juce::MemoryBlock content;
    const auto outcome = folder.read(name, content, kReadLimit);
    if (notRead != nullptr)
        *notRead = outcome == RegularFileReader::Outcome::failed;
    if (outcome == RegularFileReader::Outcome::missing)
    {
        data.initialize();
        return false;
    }
    if (outcome == RegularFileReader::Outcome::refused)
        folder.setAside(name);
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
    const PreferencesFolder folder(file.getParentDirectory(), PreferencesFolder::Preparation::openAsItIs);
    return saveGlobalData(data, folder, file.getFileName());
}

bool StoredGlobalSettings::saveGlobalData(const GlobalData& data, const PreferencesFolder& folder,
                                          const juce::String& name)
{
    // Never written over another user's file, which would keep its mode,
    // nor through a link of theirs.
    if (!folder.isUsable() || (folder.holdsOthersEntry(name) && !folder.setAside(name)))
        return false;
    GlobalData image(data);
    try
    {
        return folder.write(name, [&image](juce::OutputStream& stream)
                            { return image.saveToStream(&stream); }) == SafeFileWriter::Outcome::written;
    }
    catch (const Exception&)
    {
        return false;
    }
}
