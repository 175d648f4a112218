// Export of pattern images to Standard MIDI Files: a pattern image can come
// from a file, the clipboard or the instrument, whatever bytes it holds. The
// first byte names the two channels, the rest is the image. It is converted
// into a buffer of the exporter's size and into one a byte too small, and a
// file that comes out is read back by the importer.

#include <cstdlib>
#include <vector>

#include "common/DataCenter/SmfExportConverter.h"
#include "common/DataCenter/SmfImportConverter.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vxfuzz::InputReader input(data, size);
    const int channels = input.takeByte();
    std::size_t taken = 0;
    const auto* image = input.takeRest(taken);
    if (taken > 65535)
        return 0;
    const int globalChannel = channels & 0x0F;
    const int keyboardChannel = channels >> 4;

    // The exact size the image needs, so that reads past it are caught.
    std::vector<std::uint8_t> copy(image, image + taken);
    std::vector<std::uint8_t> smf(65536);
    const int smfSize = ConvertToSmf(copy.data(), static_cast<int>(copy.size()), globalChannel,
                                     keyboardChannel, smf.data(), static_cast<int>(smf.size()));
    if (smfSize < SmfExportConverter::kMinFileSize)
        return 0;
    if (smfSize > static_cast<int>(smf.size()))
        std::abort();

    std::vector<std::uint8_t> tight(static_cast<size_t>(smfSize - 1));
    const int tightSize = ConvertToSmf(copy.data(), static_cast<int>(copy.size()), globalChannel,
                                       keyboardChannel, tight.data(), static_cast<int>(tight.size()));
    if (tightSize >= SmfExportConverter::kMinFileSize)
        std::abort(); // a file that does not fit is an error, never a cut file

    SmfImportConverter importer(globalChannel, keyboardChannel);
    importer.convert(smf.data(), static_cast<size_t>(smfSize));
    return 0;
}
