#pragma once

#include <juce_core/juce_core.h>

/** One device message: a command id, its channel, nine integer parameters and a
    byte payload.

    It encodes itself into the instrument's SysEx layout (or, for the two
    raw-data commands, plain bytes) and decodes itself from received bytes. One
    table, m_commandDescs, says for every command id which function byte it
    carries and which parameter fields stand in it; encoder, decoder, length
    calculation and header lookup all read that table. The universal device
    inquiry and its identity reply are handled here as well. */
class SysExCommand
{
public:
    /** The rows of the command table; None for no or an unknown command. */
    enum CommandId
    {
        None = -1,
        RequestCurrentBankData = 0,
        RequestSampleHeader = 1,
        RequestSequenceInfo = 2,
        RequestBankData = 3,
        RequestSequenceData = 4,
        RequestSampleParameter = 5,
        RequestEffectData = 6,
        RequestSampleData = 7,
        CurrentBankDataDump = 8,
        SampleHeaderDump = 9,
        SequenceInfoDump = 10,
        BankDataDump = 11,
        SequenceDataDirect = 12,
        SampleDataDirect = 13,
        SampleParameterDump = 14,
        EffectDataDump = 15,
        RequestGlobalData = 16,
        GlobalDataDump = 17,
        Command11 = 18,
        ParameterChange = 19,
        LeaveBankDumpMode = 20,
        BankDumpModeResult = 21,
        Reply21 = 22,
        Reply22 = 23,
        Reply23 = 24,
        Reply24 = 25,
        Reply26 = 26,
        Reply27 = 27,
        Reply28 = 28,
        Reply29 = 29,
        DeviceInquiryRequest = 30,
        DeviceInquiryReply = 31,
        NumCommandIds = 32
    };

    /** Indexes of the nine parameters. */
    enum ParameterId
    {
        Bank = 0,
        Sample = 1,
        Sequence = 2,
        Flag = 3,
        Value4 = 4,
        Value5 = 5,
        Value6 = 6,
        Value7 = 7,
        Value8 = 8,
        NumParameters = 9
    };

    /** Columns of one row of m_commandDescs. */
    enum DescColumn
    {
        DescFunction = 0,
        DescBank,
        DescSample,
        DescSequence,
        DescFlag,
        DescValue4,
        DescValue5,
        DescValue6,
        DescValue7,
        DescValue8,
        NumDescColumns
    };

    static const juce::uint8 m_commandDescs[NumCommandIds][NumDescColumns];

    /** The manufacturer byte of the instrument's own messages. */
    static constexpr juce::uint8 manufacturerId = 0x7D;
    /** The family code an identity reply carries when it names the instrument. */
    static constexpr int instrumentFamilyCode = 0x007F;

    explicit SysExCommand(int commandId = None);
    SysExCommand(int commandId, const juce::MemoryBlock& payload);
    explicit SysExCommand(const juce::MemoryBlock& bytes);
    SysExCommand(const void* bytes, int length);

    SysExCommand(const SysExCommand&) = default;
    SysExCommand& operator=(const SysExCommand& other);
    ~SysExCommand() = default;

    void setCommandId(int commandId);
    int getCommandId() const { return m_commandId; }

    void setParameter(int index, int value);
    int getParameter(int index) const;

    /** Ignored unless 0-15. */
    void setChannel(int channel);
    int getChannel() const { return m_channel; }

    void setDataRef(const juce::MemoryBlock& data);
    const juce::MemoryBlock& getDataRef() const { return m_data; }
    juce::MemoryBlock& getDataRef() { return m_data; }
    /** Sizes the payload to offset + count and copies count bytes to offset. */
    void copyDataFrom(const void* source, int count, int offset);

    /** Whether messages of that id are what the instrument sends in answer to
        one kind of request only (a dump, the bank dump mode result, the
        identity reply), so that one that is not awaited answers an earlier
        request. The short replies (21 to 29) answer requests of any kind. */
    static bool answersOneKindOfRequest(int commandId);

    /** Whether messages of that id are short replies (21 to 29): the
        instrument's acceptance or refusal of a request, with no item number,
        so that nothing in one tells which request it answers. */
    static bool isShortReply(int commandId);

    /** Whether messages of that id carry the parameter (of ParameterId). */
    static bool hasParameter(int commandId, int parameter);

    static bool canSendDataDirectly(int commandId);
    bool canSendDataDirectly() const { return canSendDataDirectly(m_commandId); }

    /** Whether the message tells the instrument that raw data follow (a sample
        header or pattern information announcing more than 0 bytes): once it
        accepts it, the instrument takes the next bytes it gets as that data. */
    bool announcesRawData() const;

    /** Encodes the message into block (replacing its contents); framed adds F0 and F7. */
    void getSysExData(juce::MemoryBlock& block, bool framed) const;

    /** Decodes; true when the message is complete and well formed. What was decoded
        before a failure stays in the object. */
    bool extractSysEx(const void* bytes, int length);
    bool extractSysEx(const juce::MemoryBlock& block);

    void getDeviceInquirySysExData(juce::MemoryBlock& block, bool framed) const;
    bool extractDeviceInquirySysEx(const void* bytes, int length);

    /** The encoded length of a message of that id with a payload of payloadSize bytes. */
    static int getSysExDataSize(int commandId, int payloadSize, bool sendDirectly, bool framed);

    /** The command id of a message from its first bytes; None when unknown. */
    static int getCommandIdFromSysExHeader(const void* bytes, int length);

    /** The payload size that the device images fix for messages of that id (the bank
        block, the sample header and parameters, the effect, the global settings);
        0 when the payload size is not fixed. */
    static int getFixedPayloadSize(int commandId);

    /** The name of a command id, "None" outside the table. */
    static juce::String getCommandName(int commandId);

private:
    static bool isValidId(int commandId) { return commandId >= 0 && commandId < NumCommandIds; }
    void reset();

    int m_commandId = None;
    int m_parameters[NumParameters] = {};
    int m_channel = 0;
    juce::MemoryBlock m_data;
};

/** Unpacks count 7-bit bytes from source + offset into destination (replacing it):
    each group of eight bytes is a lead byte holding bit 7 of the seven bytes after it.
    The caller guarantees that source holds offset + count bytes. */
void convert7to8(const void* source, juce::MemoryBlock& destination, int offset, int count);

/** Packs 8-bit bytes into 7-bit groups (the payload form of a device message),
    appending them to destination. */
void convert8to7(const void* source, int count, juce::MemoryOutputStream& destination);
