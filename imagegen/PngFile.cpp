/*
 * Encodes the image in memory first, so its bytes can be compared with the file on disk before
 * anything there is touched.
 */
#include "imagegen/PngFile.h"

namespace imagegen
{
bool writePng(const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream data;
    juce::PNGImageFormat png;
    if (!png.writeImageToStream(image, data) || !file.getParentDirectory().createDirectory())
        return false;
    if (file.existsAsFile() && file.getSize() == static_cast<juce::int64>(data.getDataSize()))
    {
        juce::MemoryBlock old;
        if (file.loadFileAsData(old) && old == data.getMemoryBlock())
            return true;
    }
    // The bytes go to a temporary file that then replaces the target, so a failed write leaves the
    // old PNG whole.
    juce::TemporaryFile temp(file);
    return temp.getFile().replaceWithData(data.getData(), data.getDataSize()) &&
           temp.overwriteTargetFileWithTemporary();
}
} // namespace imagegen
