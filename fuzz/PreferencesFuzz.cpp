// The preferences file as the program reads it at start-up: the input is
// written as the preferences file and read. What was read must survive a
// write and a read unchanged, so that a strange file never turns into a
// different one on the next start.

#include <cstdlib>

#include "common/Core/PreferencesData.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vxfuzz::initialise();
    static PreferencesData* preferences = CTBXSingleton<PreferencesData>::CreateInstance();
    if (!vxfuzz::writeFile(PreferencesData::getPreferencesFile(), data, size))
        return 0;
    preferences->read();

    const auto written = preferences->createXml();
    preferences->fromXml(written.get());
    const auto again = preferences->createXml();
    if (!written->isEquivalentTo(again.get(), false))
        std::abort();
    for (int kind = PreferencesData::backupFile; kind <= PreferencesData::importablePatternFile; ++kind)
        preferences->getFileFromPathString(preferences->getFilePathString(kind));
    return 0;
}
