#include "common/DataCenter/StoredGlobalSettings.h"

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

bool StoredGlobalSettings::readGlobalDataFromStoredSettings(GlobalData& data, const juce::File& file,
                                                            bool* notRead)
{
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory())
        folder.createDirectory();

    // The file (48 bytes when sound) is read whole, up to a limit, so that
    // a larger file or anything but a file in its place counts as a damaged
    // file. A read that failed for a passing reason gives the defaults too.
    juce::MemoryBlock content;
    const auto outcome = RegularFileReader::read(file, content, kReadLimit);
    if (notRead != nullptr)
        *notRead = outcome == RegularFileReader::Outcome::failed;
    if (outcome == RegularFileReader::Outcome::missing)
    {
        data.initialize();
        return false;
    }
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
