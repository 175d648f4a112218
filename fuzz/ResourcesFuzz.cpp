// The resource files as the program reads them at start-up: the input is
// written as the text table, the parameter strings and the font table of a
// resource folder of its own, which the resource reader, the string table
// and the font manager then read and look up.

#include "common/Base/StringTable.h"
#include "common/Core/FontManager.h"
#include "fuzz/FuzzSupport.h"
#include "library/tbx/CTBXResource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vxfuzz::initialise();
    static const juce::File folder = []
    {
        auto made = vxfuzz::getScratchFolder().getChildFile("Resources");
        made.createDirectory();
        setenv(CTBXResource::kEnvironmentVariable, made.getFullPathName().toRawUTF8(), 1);
        return made;
    }();
    for (const auto* name : {"LocalizableStrings.xml", "ParameterStrings.xml", "FontInformations_MacOSX.xml"})
        if (!vxfuzz::writeFile(folder.getChildFile(name), data, size))
            return 0;

    CTBXSingleton<CTBXResource>::DestroyInstance();
    auto* resource = CTBXSingleton<CTBXResource>::CreateInstance();
    for (const auto* key : {"Common_Language", "Error_FileFailedToOpen", "Item_0", ""})
    {
        resource->GetLocalizedString(key);
        resource->hasLocalizedString(key);
    }

    const StringTable table("ParameterStrings");
    for (const auto& key : table.getKeys())
    {
        const int count = table.getNumStrings(key);
        for (int i = 0; i <= juce::jmin(count, 4); ++i)
            table.getString(key, static_cast<unsigned int>(i));
    }

    FontManager fonts;
    if (const auto root = resource->LoadXml("FontInformations_MacOSX", "xml"))
        for (const auto* element : root->getChildIterator())
            fonts.getFont(element->getTagName());
    return 0;
}
