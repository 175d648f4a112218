// Standard MIDI File import: the input is written as a .mid file and imported
// into a pattern through the importer, once on channels 1 and 2 and once on
// the channels the file's last byte names. An imported pattern is exported
// again, as the user may do next.

#include <cstdlib>
#include <vector>

#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceDataImporter.h"
#include "common/DataCenter/SmfExportConverter.h"
#include "fuzz/FuzzSupport.h"

namespace
{
void importOnce(const juce::File& file, int globalChannel, int keyboardChannel)
{
    SequenceData pattern;
    const SequenceData initial;
    SequenceDataImporter importer;
    const int result = importer.execute(&pattern, file, globalChannel, keyboardChannel);
    if (importer.getLastErrorString().isEmpty())
        std::abort(); // every result has its message key
    if (result == 0)
    {
        if (pattern != initial)
            std::abort(); // a failed import leaves the pattern as it was
        return;
    }
    std::vector<std::uint8_t> smf(65536);
    ConvertToSmf(static_cast<const std::uint8_t*>(pattern.getData()), pattern.getDataSize(), globalChannel,
                 keyboardChannel, smf.data(), static_cast<int>(smf.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vxfuzz::initialise();
    const auto file = vxfuzz::getScratchFolder().getChildFile("input.mid");
    if (!vxfuzz::writeFile(file, data, size))
        return 0;
    importOnce(file, 0, 1);
    if (size > 0)
        importOnce(file, data[size - 1] & 0x0F, data[size - 1] >> 4);
    return 0;
}
