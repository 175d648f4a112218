/*
 * Judges a file only by the type the shared FileFormatManager reports, asking anew on each call,
 * and turns down any type outside the five listed ones.
 */
#include "common/DataCenter/SampleFileFilter.h"

#include "common/DataCenter/FileFormatManager.h"

bool SampleFileFilter::isFileSuitable(const juce::File& file) const
{
    const auto* formats = CTBXSingleton<FileFormatManager>::sm_pInstance;
    if (formats == nullptr)
        return false;
    switch (formats->getFileType(file))
    {
    case kFileTypeBankData:
    case kFileTypeSampleData:
    case kFileTypeSequenceSet:
    case kFileTypeAudioFile:
    case kFileTypeMidiFile:
        return true;
    default:
        return false;
    }
}
