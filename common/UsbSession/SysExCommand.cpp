/*
 * Translates between a command (id, parameters, channel and payload) and its SysEx bytes. One
 * descriptor row per command says which fields its message carries; writing, parsing and size
 * calculation all walk that row in the same order, so a change to the layout must be made in all
 * three. The payload follows the fields in a 7-bit packing done by convert8to7 and undone by
 * convert7to8. Device inquiry messages have a different layout and branch off to their own
 * methods. Messages may be framed by F0 and F7 or come without them.
 */
#include "common/UsbSession/SysExCommand.h"

#include "library/tbx/TBXUtilities.h"

namespace
{
constexpr juce::uint8 sysExStart = 0xF0;
constexpr juce::uint8 sysExEnd = 0xF7;
constexpr juce::uint8 universalNonRealTime = 0x7E;
constexpr juce::uint8 deviceIdAll = 0x7F;
constexpr juce::uint8 generalInformation = 0x06;
constexpr juce::uint8 identityRequest = 0x01;
constexpr juce::uint8 identityReply = 0x02;
// Shares a byte with the sample or sequence number. Those end at 35 and 15, so bit 6 is free.
constexpr juce::uint8 flagBit = 0x40;

/** The size of the bank block, the payload of both bank dumps. */
constexpr int bankBlockSize = 2420;

// Indexed by command id: the order must follow the enum, as in the descriptor table below.
const char* const commandNames[SysExCommand::NumCommandIds] = {"RequestCurrentBankData",
                                                               "RequestSampleHeader",
                                                               "RequestSequenceInfo",
                                                               "RequestBankData",
                                                               "RequestSequenceData",
                                                               "RequestSampleParameter",
                                                               "RequestEffectData",
                                                               "RequestSampleData",
                                                               "CurrentBankDataDump",
                                                               "SampleHeaderDump",
                                                               "SequenceInfoDump",
                                                               "BankDataDump",
                                                               "SequenceDataDirect",
                                                               "SampleDataDirect",
                                                               "SampleParameterDump",
                                                               "EffectDataDump",
                                                               "RequestGlobalData",
                                                               "GlobalDataDump",
                                                               "Command11",
                                                               "ParameterChange",
                                                               "LeaveBankDumpMode",
                                                               "BankDumpModeResult",
                                                               "Reply21",
                                                               "Reply22",
                                                               "Reply23",
                                                               "Reply24",
                                                               "Reply26",
                                                               "Reply27",
                                                               "Reply28",
                                                               "Reply29",
                                                               "DeviceInquiryRequest",
                                                               "DeviceInquiryReply"};

/** 14-bit values travel low seven bits first. */
void write14(juce::MemoryOutputStream& out, int value)
{
    // 300 is 2 * 128 + 44 and goes out as 0x2C 0x02. Bits above the fourteenth are dropped.
    out.writeByte(static_cast<char>(value & 0x7F));
    out.writeByte(static_cast<char>((value >> 7) & 0x7F));
}
} // namespace

// clang-format off
const juce::uint8 SysExCommand::m_commandDescs[NumCommandIds][NumDescColumns] = {
    // function, bank, sample, sequence, flag, value 4, value 5, value 6, value 7, value 8
    {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // RequestCurrentBankData
    {0x16, 0, 1, 0, 1, 0, 0, 0, 0, 0}, // RequestSampleHeader
    {0x13, 0, 0, 1, 1, 0, 0, 0, 0, 0}, // RequestSequenceInfo
    {0x1C, 1, 0, 0, 0, 0, 0, 0, 0, 0}, // RequestBankData
    {0x1D, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // RequestSequenceData
    {0x14, 0, 1, 0, 0, 0, 0, 0, 0, 0}, // RequestSampleParameter
    {0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // RequestEffectData
    {0x1F, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // RequestSampleData
    {0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // CurrentBankDataDump
    {0x42, 0, 1, 0, 1, 0, 0, 0, 0, 0}, // SampleHeaderDump
    {0x43, 0, 0, 1, 1, 0, 0, 0, 1, 0}, // SequenceInfoDump
    {0x4C, 1, 0, 0, 0, 0, 0, 0, 0, 0}, // BankDataDump
    {0x4D, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // SequenceDataDirect
    {0x4F, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // SampleDataDirect
    {0x44, 0, 1, 0, 0, 0, 0, 0, 0, 0}, // SampleParameterDump
    {0x45, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // EffectDataDump
    {0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // RequestGlobalData
    {0x51, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // GlobalDataDump
    {0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Command11
    {0x41, 0, 0, 0, 0, 1, 1, 1, 0, 0}, // ParameterChange
    {0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 1}, // LeaveBankDumpMode
    {0x4A, 1, 0, 0, 0, 0, 0, 0, 0, 0}, // BankDumpModeResult
    {0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Reply21
    {0x22, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Reply22
    {0x23, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Reply23
    {0x24, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Reply24
    {0x26, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Reply26
    {0x27, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Reply27
    {0x28, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Reply28
    {0x29, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // Reply29
    {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // DeviceInquiryRequest (universal message)
    {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // DeviceInquiryReply (universal message)
};
// clang-format on

bool SysExCommand::answersOneKindOfRequest(int commandId)
{
    // The range test relies on the dump ids lying next to each other in the enum. An id inserted
    // between them would count as an answer too.
    return (commandId >= CurrentBankDataDump && commandId <= EffectDataDump) || commandId == GlobalDataDump ||
           commandId == BankDumpModeResult || commandId == DeviceInquiryReply;
}

bool SysExCommand::isShortReply(int commandId)
{
    // Relies on the reply ids being contiguous in the enum.
    return commandId >= Reply21 && commandId <= Reply29;
}

bool SysExCommand::hasParameter(int commandId, int parameter)
{
    // Parameter indices run in the same order as the columns from DescBank on, so adding the two
    // finds the column. For SequenceInfoDump, Value7 gives 1 and Bank gives 0.
    return commandId >= 0 && commandId < NumCommandIds && parameter >= 0 && parameter < NumParameters &&
           m_commandDescs[commandId][DescBank + parameter] != 0;
}

SysExCommand::SysExCommand(int commandId)
{
    setCommandId(commandId);
}

SysExCommand::SysExCommand(int commandId, const juce::MemoryBlock& payload) : m_data(payload)
{
    // Only the id is checked; the payload is kept whatever its size.
    setCommandId(commandId);
}

SysExCommand::SysExCommand(const juce::MemoryBlock& bytes)
{
    // The parse result is not passed on. Input that is too short or has an unknown function code
    // leaves the id at None, which callers can test.
    extractSysEx(bytes);
}

SysExCommand::SysExCommand(const void* bytes, int length)
{
    extractSysEx(bytes, length);
}

SysExCommand& SysExCommand::operator=(const SysExCommand& other)
{
    if (this != &other)
    {
        m_commandId = other.m_commandId;
        std::copy(std::begin(other.m_parameters), std::end(other.m_parameters), std::begin(m_parameters));
        m_channel = other.m_channel;
        // Goes through setDataRef because a plain assignment of an empty block is what that method
        // avoids.
        setDataRef(other.m_data);
    }
    return *this;
}

void SysExCommand::setDataRef(const juce::MemoryBlock& data)
{
    // Copy-assigning an empty block would hand memcpy a null pointer.
    if (data.isEmpty())
        m_data.reset();
    else if (&data != &m_data)
        m_data = data;
}

void SysExCommand::setCommandId(int commandId)
{
    // Unknown ids are stored as None, for which getSysExData yields an empty block.
    m_commandId = isValidId(commandId) ? commandId : None;
}

void SysExCommand::setParameter(int index, int value)
{
    // A bad index is ignored. The value is stored as given; limits are applied only when the
    // message is written.
    if (index >= 0 && index < NumParameters)
        m_parameters[index] = value;
}

int SysExCommand::getParameter(int index) const
{
    return index >= 0 && index < NumParameters ? m_parameters[index] : 0;
}

void SysExCommand::setChannel(int channel)
{
    // An invalid channel leaves the old one in place. getSysExData relies on the range, since it
    // ORs the channel into the low four bits of a byte.
    if (channel >= 0 && channel <= 15)
        m_channel = channel;
}

void SysExCommand::copyDataFrom(const void* source, int count, int offset)
{
    count = juce::jmax(0, count);
    offset = juce::jmax(0, offset);
    // The block becomes exactly offset + count long. Bytes before offset are kept and anything
    // beyond the new part is cut: 4 bytes copied to offset 2 of a 10-byte block leave 6.
    m_data.setSize(static_cast<size_t>(offset + count), false);
    if (count > 0)
        m_data.copyFrom(source, offset, static_cast<size_t>(count));
}

bool SysExCommand::canSendDataDirectly(int commandId)
{
    return commandId == SequenceDataDirect || commandId == SampleDataDirect;
}

bool SysExCommand::announcesRawData() const
{
    // The announced image size decides: a pattern of size 0 is followed by no data.
    if (m_commandId == SequenceInfoDump)
        return getParameter(Value7) > 0;
    if (m_commandId != SampleHeaderDump || m_data.getSize() < 4)
        return false;
    const auto* size = static_cast<const juce::uint8*>(m_data.getData());
    // The first four payload bytes hold the size. ORing them tells zero from non-zero without
    // regard to byte order.
    return (size[0] | size[1] | size[2] | size[3]) != 0;
}

void SysExCommand::reset()
{
    m_commandId = None;
    std::fill(std::begin(m_parameters), std::end(m_parameters), 0);
    m_channel = 0;
    m_data.reset();
}

void SysExCommand::getSysExData(juce::MemoryBlock& block, bool framed) const
{
    // Emptied first, so that an invalid id gives an empty block and not the caller's old content.
    block.reset();
    if (!isValidId(m_commandId))
        return;
    if (m_commandId == DeviceInquiryRequest || m_commandId == DeviceInquiryReply)
    {
        getDeviceInquirySysExData(block, framed);
        return;
    }

    const juce::uint8* desc = m_commandDescs[m_commandId];
    // The flag has no byte of its own; it is merged into the sample or sequence byte below.
    const bool flagged = desc[DescFlag] != 0 && m_parameters[Flag] != 0;
    juce::MemoryOutputStream out(block, false);
    if (framed)
        out.writeByte(static_cast<char>(sysExStart));
    out.writeByte(static_cast<char>(manufacturerId));
    // The high half is fixed at 3 and the low half is the channel: channel 5 gives 0x35.
    out.writeByte(static_cast<char>(0x30 | m_channel));
    out.writeByte(static_cast<char>(0x7F));
    out.writeByte(static_cast<char>(desc[DescFunction]));
    // Clipping keeps the value in range and also below 0x80, as every byte between F0 and F7 must
    // be.
    if (desc[DescBank] != 0)
        out.writeByte(static_cast<char>(clipInt(m_parameters[Bank], 0, 7)));
    // Sample 5 with the flag set goes out as 0x45, without it as 0x05.
    if (desc[DescSample] != 0)
        out.writeByte(static_cast<char>(clipInt(m_parameters[Sample], 0, 35) | (flagged ? flagBit : 0)));
    if (desc[DescSequence] != 0)
        out.writeByte(static_cast<char>(clipInt(m_parameters[Sequence], 0, 15) | (flagged ? flagBit : 0)));
    if (desc[DescValue4] != 0)
        write14(out, m_parameters[Value4]);
    if (desc[DescValue5] != 0)
        write14(out, m_parameters[Value5]);
    if (desc[DescValue6] != 0)
        write14(out, m_parameters[Value6]);
    // Value 8 comes before value 7 on the wire, unlike in the table; extractSysEx reads them in
    // this same order.
    if (desc[DescValue8] != 0)
        out.writeByte(static_cast<char>(clipInt(m_parameters[Value8], 0, 1)));
    // A fixed zero byte ahead of the data, which extractSysEx skips and getSysExDataSize counts.
    if (canSendDataDirectly(m_commandId))
        out.writeByte(0);
    if (desc[DescValue7] != 0)
    {
        // 16 bits, highest part first, unlike write14. 20000 is 1 * 16384 + 28 * 128 + 32 and goes
        // out as 0x01 0x1C 0x20.
        const int v = m_parameters[Value7];
        out.writeByte(static_cast<char>((v >> 14) & 0x03));
        out.writeByte(static_cast<char>((v >> 7) & 0x7F));
        out.writeByte(static_cast<char>(v & 0x7F));
    }
    convert8to7(m_data.getData(), static_cast<int>(m_data.getSize()), out);
    if (framed)
        out.writeByte(static_cast<char>(sysExEnd));
    // Trims the block to the bytes written; the stream may have grown it further.
    out.flush();
}

bool SysExCommand::extractSysEx(const juce::MemoryBlock& block)
{
    return extractSysEx(block.getData(), static_cast<int>(block.getSize()));
}

bool SysExCommand::extractSysEx(const void* data, int length)
{
    // Old content goes first, so a rejected message leaves no parameters or payload from an
    // earlier one.
    reset();
    const auto* bytes = static_cast<const juce::uint8*>(data);
    // The shortest unframed message is manufacturer, channel, 0x7F and function. F0 and F7 add two
    // bytes, hence the limit of 6 below. These limits also cover the header reads that follow,
    // which have no checks of their own.
    if (bytes == nullptr || length < 4)
        return false;
    const bool framed = bytes[0] == sysExStart;
    if (framed && length < 6)
        return false;
    // End of the fields and payload: the last byte of a framed message is left out, so that F7 is
    // not decoded as data.
    const int usableEnd = framed ? length - 1 : length;
    int pos = framed ? 1 : 0;

    // Must come before the manufacturer test, which a universal message would fail.
    if (bytes[pos] == universalNonRealTime)
        return extractDeviceInquirySysEx(bytes, length);
    if (bytes[pos] != manufacturerId)
        return false;
    ++pos;

    const juce::uint8 channelByte = bytes[pos++];
    if ((channelByte & 0x30) != 0x30)
        return false;
    m_channel = channelByte & 0x0F;
    if (bytes[pos++] != 0x7F)
        return false;

    // The whole message is passed, not pos, as the lookup finds the function byte by itself in
    // either form.
    const int id = getCommandIdFromSysExHeader(bytes, length);
    if (!isValidId(id))
        return false;
    m_commandId = id;
    ++pos; // the function byte

    const juce::uint8* desc = m_commandDescs[id];
    // Captures pos by reference, so each call tests against the current position. Every field is
    // checked before it is read, and a message cut short returns false.
    const auto has = [&](int n) { return pos + n <= usableEnd; };

    if (desc[DescBank] != 0)
    {
        if (!has(1))
            return false;
        m_parameters[Bank] = clipInt(bytes[pos++], 0, 7);
    }
    if (desc[DescSample] != 0)
    {
        if (!has(1))
            return false;
        const juce::uint8 b = bytes[pos++];
        // The mask removes the flag bit before clipping: 0x45 gives sample 5.
        m_parameters[Sample] = clipInt(b & 0x3F, 0, 35);
        if (desc[DescFlag] != 0)
            m_parameters[Flag] = (b & flagBit) != 0 ? 1 : 0;
    }
    if (desc[DescSequence] != 0)
    {
        if (!has(1))
            return false;
        m_parameters[Sequence] = clipInt(bytes[pos++] & 0x3F, 0, 15);
    }
    // These columns and the parameters Value4 to Value6 are both consecutive, so one offset serves
    // for both.
    for (int column = DescValue4; column <= DescValue6; ++column)
    {
        if (desc[column] == 0)
            continue;
        if (!has(2))
            return false;
        // Low seven bits first, the reverse of write14: 0x2C 0x02 gives 44 + 2 * 128 = 300.
        m_parameters[Value4 + (column - DescValue4)] = (bytes[pos] & 0x7F) | ((bytes[pos + 1] & 0x7F) << 7);
        pos += 2;
    }
    if (desc[DescValue8] != 0)
    {
        if (!has(1))
            return false;
        m_parameters[Value8] = clipInt(bytes[pos++], 0, 1);
    }
    if (canSendDataDirectly(id))
    {
        if (!has(1))
            return false;
        // The byte is passed over without testing its value.
        ++pos;
    }
    if (desc[DescValue7] != 0)
    {
        if (!has(3))
            return false;
        m_parameters[Value7] =
            ((bytes[pos] & 0x03) << 14) | ((bytes[pos + 1] & 0x7F) << 7) | (bytes[pos + 2] & 0x7F);
        pos += 3;
    }

    // With no bytes left the payload stays empty from the reset above.
    if (usableEnd > pos)
        convert7to8(bytes, m_data, pos, usableEnd - pos);

    // Tested last, so the fields are already filled in when a framed message without F7 returns
    // false.
    return !framed || bytes[length - 1] == sysExEnd;
}

void SysExCommand::getDeviceInquirySysExData(juce::MemoryBlock& block, bool framed) const
{
    static const juce::uint8 request[] = {sysExStart,         universalNonRealTime, deviceIdAll,
                                          generalInformation, identityRequest,      sysExEnd};
    static const juce::uint8 reply[] = {sysExStart,    universalNonRealTime,
                                        0x00,          generalInformation,
                                        identityReply, manufacturerId,
                                        0x7F,          0x00,
                                        0x00,          0x00,
                                        0x00,          0x00,
                                        0x00,          0x00,
                                        sysExEnd};
    block.reset();
    const juce::uint8* bytes = nullptr;
    size_t size = 0;
    if (m_commandId == DeviceInquiryRequest)
    {
        bytes = request;
        size = sizeof(request);
    }
    else if (m_commandId == DeviceInquiryReply)
    {
        bytes = reply;
        size = sizeof(reply);
    }
    if (bytes == nullptr)
        return;
    // The unframed form is the same table without its first and last byte.
    if (framed)
        block.append(bytes, size);
    else
        block.append(bytes + 1, size - 2);
}

bool SysExCommand::extractDeviceInquirySysEx(const void* data, int length)
{
    reset();
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (bytes == nullptr || length < 1)
        return false;
    // The unframed form lacks the leading F0: every position is one lower.
    const bool framed = bytes[0] == sysExStart;
    const int shift = framed ? 0 : -1;
    // Lets the code below use framed positions for both forms: at(3) reads bytes[3] when framed
    // and bytes[2] when not.
    const auto at = [&](int framedPosition) { return bytes[framedPosition + shift]; };

    // At least 6 bytes framed or 4 unframed, which covers at(4), and at(5) where the request's F7
    // is expected.
    if (length <= (framed ? 5 : 3) || at(3) != generalInformation)
        return false;
    // Only the low four bits are kept, so the device id 0x7F sent in our own request reads as
    // channel 15.
    m_channel = at(2) & 0x0F;

    if (at(4) == identityRequest)
    {
        m_commandId = DeviceInquiryRequest;
        return !framed || at(5) == sysExEnd;
    }
    if (at(4) != identityReply)
        return false;
    // A reply needs 15 bytes framed or 13 unframed, the sizes getSysExDataSize gives.
    if (length <= (framed ? 14 : 12))
        return false;
    m_commandId = DeviceInquiryReply;
    if (at(5) != manufacturerId)
        return false;
    // Two bytes, low one first: 0x7F 0x00, as in the reply table above, gives 127.
    m_parameters[Value4] = at(6) | (at(7) << 8);
    m_parameters[Value5] = at(8) | (at(9) << 8);
    if (framed && bytes[length - 1] != sysExEnd)
        return false;
    // Not read from the message: Value6 is 1 when the family code is the expected one, else 0.
    // Another instrument's reply with the right manufacturer byte still returns true, so callers
    // must look at Value6.
    m_parameters[Value6] = m_parameters[Value4] == instrumentFamilyCode ? 1 : 0;
    return true;
}

int SysExCommand::getSysExDataSize(int commandId, int payloadSize, bool sendDirectly, bool framed)
{
    if (!isValidId(commandId))
        return 0;
    if (commandId == DeviceInquiryRequest)
        return framed ? 6 : 4;
    if (commandId == DeviceInquiryReply)
        return framed ? 15 : 13;
    const int n = juce::jmax(0, payloadSize);
    // Sent directly, the data travels as plain bytes without header, packing or frame, so framed
    // has no effect.
    if (canSendDataDirectly(commandId) && sendDirectly)
        return n;

    const juce::uint8* desc = m_commandDescs[commandId];
    // Manufacturer, channel, 0x7F and function.
    int size = 4;
    // The table entries are 0 or 1 and so serve as byte counts. The flag column is left out
    // because the flag shares a byte with the number.
    size += desc[DescBank] + desc[DescSample] + desc[DescSequence] + desc[DescValue8];
    size += 2 * (desc[DescValue4] + desc[DescValue5] + desc[DescValue6]);
    size += 3 * desc[DescValue7];
    if (canSendDataDirectly(commandId))
        size += 1;
    // One lead byte per started group of seven. A bank block of 2420 bytes needs 346 of them, 2766
    // in all; with header, bank number and frame, BankDataDump comes to 2773.
    if (n > 0)
        size += n + (n + 6) / 7;
    if (framed)
        size += 2;
    return size;
}

int SysExCommand::getCommandIdFromSysExHeader(const void* data, int length)
{
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (bytes == nullptr || length < 4)
        return None;
    // The length test above covers the unframed position 3; the framed position 4 needs the second
    // test.
    const int functionPosition = bytes[0] == sysExStart ? 4 : 3;
    if (length <= functionPosition)
        return None;
    const juce::uint8 function = bytes[functionPosition];

    // In a universal message the byte at this position is the inquiry's sub-type, so it must not
    // be looked up in the table.
    if (bytes[functionPosition - 3] == universalNonRealTime)
    {
        if (function == identityRequest)
            return DeviceInquiryRequest;
        if (function == identityReply)
            return DeviceInquiryReply;
        return None;
    }
    // The row index is the command id, so the result is right only while the table follows the
    // enum's order.
    for (int id = 0; id < NumCommandIds; ++id)
        if (m_commandDescs[id][DescFunction] == function)
            return id;
    return None;
}

int SysExCommand::getFixedPayloadSize(int commandId)
{
    switch (commandId)
    {
    case CurrentBankDataDump:
    case BankDataDump:
        return bankBlockSize;
    case SampleHeaderDump:
        return 8;
    case SampleParameterDump:
        return 64;
    case EffectDataDump:
        return 36;
    case GlobalDataDump:
        return 16;
    // 0 means that no fixed size is known here, not that the command carries no payload:
    // SequenceDataDirect varies with the pattern.
    default:
        return 0;
    }
}

juce::String SysExCommand::getCommandName(int commandId)
{
    return isValidId(commandId) ? juce::String(commandNames[commandId]) : juce::String("None");
}

void convert7to8(const void* source, juce::MemoryBlock& destination, int offset, int count)
{
    // Each started group of eight loses its lead byte: 10 bytes are two groups and yield 8. A
    // single byte yields nothing.
    const int size = count - (count + 7) / 8;
    destination.setSize(static_cast<size_t>(juce::jmax(0, size)), true);
    // The block is already sized and zeroed here, so a null source gives zeros, not old content.
    if (size <= 0 || source == nullptr)
        return;
    const auto* in = static_cast<const juce::uint8*>(source) + offset;
    auto* out = static_cast<juce::uint8*>(destination.getData());
    int written = 0;
    for (int group = 0; group < count && written < size; group += 8)
    {
        const juce::uint8 lead = in[group];
        // Bit j - 1 of the lead byte is the top bit of the group's byte j. Lead 0x02 followed by
        // 0x01 0x05 gives 0x01 0x85.
        for (int j = 1; j < 8 && group + j < count && written < size; ++j)
            out[written++] = static_cast<juce::uint8>(in[group + j] | (((lead >> (j - 1)) & 1) << 7));
    }
}

void convert8to7(const void* source, int count, juce::MemoryOutputStream& destination)
{
    const auto* in = static_cast<const juce::uint8*>(source);
    for (int start = 0; start < count; start += 7)
    {
        // The last group may be shorter and is not padded; its unused lead bits stay 0.
        const int groupSize = juce::jmin(7, count - start);
        juce::uint8 lead = 0;
        // Collects the top bits, first byte in bit 0. For 0x80 0x01 0xFF the lead is 0x05,
        // followed by 0x00 0x01 0x7F.
        for (int k = 0; k < groupSize; ++k)
            lead |= static_cast<juce::uint8>(((in[start + k] >> 7) & 1) << k);
        destination.writeByte(static_cast<char>(lead));
        for (int k = 0; k < groupSize; ++k)
            destination.writeByte(static_cast<char>(in[start + k] & 0x7F));
    }
}
