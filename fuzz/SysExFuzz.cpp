// The device message decoder: the header lookup, the decoder of the
// instrument's messages and of the identity reply, fed whatever bytes a
// device sends. A message that decodes is encoded again, and its encoding
// must be as long as the length calculation says.

#include <cstdlib>

#include "common/UsbSession/SysExCommand.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1 << 20))
        return 0;
    const int length = static_cast<int>(size);
    // Copied to a block of the exact size, so that reads past it are caught.
    const juce::MemoryBlock bytes(data, size);

    SysExCommand::getCommandIdFromSysExHeader(bytes.getData(), length);

    SysExCommand command;
    if (command.extractSysEx(bytes.getData(), length))
    {
        const int id = command.getCommandId();
        for (const bool framed : {false, true})
        {
            juce::MemoryBlock encoded;
            command.getSysExData(encoded, framed);
            const int expected = SysExCommand::getSysExDataSize(
                id, static_cast<int>(command.getDataRef().getSize()), false, framed);
            if (static_cast<int>(encoded.getSize()) != expected)
                std::abort();
        }
        SysExCommand copy(command);
        copy = command;
    }

    SysExCommand identity;
    if (identity.extractDeviceInquirySysEx(bytes.getData(), length))
    {
        juce::MemoryBlock encoded;
        identity.getDeviceInquirySysExData(encoded, true);
    }
    return 0;
}
