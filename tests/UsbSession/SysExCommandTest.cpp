/*
 * Checks the byte-level behaviour of SysExCommand in both directions. Small helpers build a
 * command and turn its encoding into hex text, and table-driven tests compare that text, or the
 * state left after decoding, with fixed expectations. Other tests use generators with constant
 * seeds to encode random commands, decode them again, and cut messages short at each length. Each
 * test builds its own commands, so the tests share no state and can run in any order.
 */
#include <functional>

#include <gtest/gtest.h>

#include "common/UsbSession/SysExCommand.h"
#include "tests/UsbSession/Bytes.h"

using namespace usbtest;

namespace
{
// Parameters are applied in list order as index and value pairs, so a row names just the fields it
// cares about. The command is returned unencoded, which lets out-of-range inputs such as sample 40
// be judged by the bytes they produce.
SysExCommand command(int id, std::initializer_list<std::pair<int, int>> parameters = {}, int channel = 0,
                     const Bytes& payload = {})
{
    SysExCommand c(id, toBlock(payload));
    for (const auto& [index, value] : parameters)
        c.setParameter(index, value);
    c.setChannel(channel);
    return c;
}

// Going through hex text means a mismatch prints both byte strings in full. With framed set to
// false the leading F0 and closing F7 are left out.
std::string encode(const SysExCommand& c, bool framed = true)
{
    juce::MemoryBlock block;
    c.getSysExData(block, framed);
    return hex(block);
}

// One row of the encoding table. The text in what is printed on failure, since the rows run in a
// single loop and would otherwise be hard to tell apart.
struct GoldenCase
{
    const char* what;
    SysExCommand command;
    bool framed;
    const char* expected;
};
} // namespace

// Pins exact wire bytes. An ordinary message is F0 7D, then 30 plus the channel, then 7F, the
// command byte, the fields, the packed payload and F7; channel 12 therefore gives 3C.
TEST(SysExCommand, EncodesTheGoldenMessages)
{
    using C = SysExCommand;
    // The flag is bit 0x40 on the sample or sequence byte, so sample 3 becomes 43. Values 4 to 6
    // travel as two 7-bit bytes, low first: -24 masked to 14 bits is 0x3FE8, sent as 68 7F. Value
    // 7 takes three bytes, high first: 0xFFFF is 03 7F 7F. Payload goes in groups of seven behind
    // a byte holding their top bits: D0 and B0, at positions 0 and 4, give lead byte 11. Both
    // inquiry messages ignore the channel that was set.
    const GoldenCase cases[] = {
        {"sample 40 is sent as 35", command(C::RequestSampleHeader, {{C::Sample, 40}}), true,
         "F0 7D 30 7F 16 23 F7"},
        {"bank 9 is sent as 7", command(C::RequestBankData, {{C::Bank, 9}}), true, "F0 7D 30 7F 1C 07 F7"},
        {"sequence 20 is sent as 15", command(C::RequestSequenceInfo, {{C::Sequence, 20}}), true,
         "F0 7D 30 7F 13 0F F7"},
        {"negative numbers clamp to 0", command(C::SampleParameterDump, {{C::Sample, -3}}), true,
         "F0 7D 30 7F 44 00 F7"},
        {"flag on a sample header request", command(C::RequestSampleHeader, {{C::Sample, 3}, {C::Flag, 1}}),
         true, "F0 7D 30 7F 16 43 F7"},
        {"flag on a pattern information request",
         command(C::RequestSequenceInfo, {{C::Sequence, 3}, {C::Flag, 1}}), true, "F0 7D 30 7F 13 43 F7"},
        {"flag on a pattern information dump", command(C::SequenceInfoDump, {{C::Sequence, 3}, {C::Flag, 1}}),
         true, "F0 7D 30 7F 43 43 00 00 00 F7"},
        {"no flag on a parameter request", command(C::RequestSampleParameter, {{C::Sample, 3}, {C::Flag, 1}}),
         true, "F0 7D 30 7F 14 03 F7"},
        {"no flag on a parameter dump", command(C::SampleParameterDump, {{C::Sample, 3}, {C::Flag, 1}}), true,
         "F0 7D 30 7F 44 03 F7"},
        {"no flag on a bank request", command(C::RequestBankData, {{C::Bank, 3}, {C::Flag, 1}}), true,
         "F0 7D 30 7F 1C 03 F7"},
        {"value 7 of 0xFFFF", command(C::SequenceInfoDump, {{C::Sequence, 0}, {C::Value7, 0xFFFF}}), true,
         "F0 7D 30 7F 43 00 03 7F 7F F7"},
        {"channel 12", command(C::RequestCurrentBankData, {}, 12), true, "F0 7D 3C 7F 10 F7"},
        {"unframed", command(C::RequestCurrentBankData), false, "7D 30 7F 10"},
        {"parameter change",
         command(C::ParameterChange, {{C::Value4, 16}, {C::Value5, 27}, {C::Value6, -24}}), true,
         "F0 7D 30 7F 41 10 00 1B 00 68 7F F7"},
        {"flagged sample header dump",
         command(C::SampleHeaderDump, {{C::Sample, 3}, {C::Flag, 1}}, 0,
                 {0xD0, 0x07, 0x00, 0x00, 0xB0, 0x04, 0x00, 0xFF}),
         true, "F0 7D 30 7F 42 43 11 50 07 00 00 30 04 00 01 7F F7"},
        {"leave bank dump mode limits value 8", command(C::LeaveBankDumpMode, {{C::Value8, 5}}), true,
         "F0 7D 30 7F 1A 01 F7"},
        {"raw-data command carries a zero byte", command(C::SequenceDataDirect, {}, 0, {0x01, 0x02}), true,
         "F0 7D 30 7F 4D 00 00 01 02 F7"},
        {"payload with high bits", command(C::EffectDataDump, {}, 0, {0x80, 1, 2, 3, 4, 5, 6}), true,
         "F0 7D 30 7F 45 01 00 01 02 03 04 05 06 F7"},
        {"device inquiry", command(C::DeviceInquiryRequest, {}, 5), true, "F0 7E 7F 06 01 F7"},
        {"device inquiry, unframed", command(C::DeviceInquiryRequest), false, "7E 7F 06 01"},
        {"identity reply template ignores parameters", command(C::DeviceInquiryReply, {{C::Value4, 3}}, 4),
         true, "F0 7E 00 06 02 7D 7F 00 00 00 00 00 00 00 F7"},
        {"no id", command(C::None), true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encode(c.command, c.framed), c.expected) << c.what;
}

// Each setter treats bad input differently: an unknown id turns into None, while a bad channel or
// parameter index leaves the command as it was.
TEST(SysExCommand, ConstructionAndSettersKeepValuesInRange)
{
    SysExCommand c(40);
    EXPECT_EQ(c.getCommandId(), SysExCommand::None);
    c.setCommandId(SysExCommand::Reply29);
    EXPECT_EQ(c.getCommandId(), SysExCommand::Reply29);
    c.setCommandId(-7);
    EXPECT_EQ(c.getCommandId(), SysExCommand::None);

    // 16 and -1 are ignored rather than clamped, so the channel stays at 9 instead of moving to 15
    // or 0.
    c.setChannel(9);
    c.setChannel(16);
    c.setChannel(-1);
    EXPECT_EQ(c.getChannel(), 9);

    // Valid indices run from 0 to 8, so 9 is the first one past the end. Writing there has no
    // visible effect, and reading outside the range gives 0.
    c.setParameter(9, 5);
    EXPECT_EQ(c.getParameter(9), 0);
    EXPECT_EQ(c.getParameter(-1), 0);

    const Bytes bytes{1, 2, 3};
    // The last argument is the destination offset: three bytes written from position 2 grow the
    // data to five, and the final source byte lands at index 4.
    c.copyDataFrom(bytes.data(), 3, 2);
    EXPECT_EQ(c.getDataRef().getSize(), 5u);
    EXPECT_EQ(static_cast<const juce::uint8*>(c.getDataRef().getData())[4], 3);

    EXPECT_TRUE(SysExCommand::canSendDataDirectly(SysExCommand::SequenceDataDirect));
    EXPECT_TRUE(SysExCommand::canSendDataDirectly(SysExCommand::SampleDataDirect));
    // Starts at -1 so that a command without an id is covered too, not just the real ones.
    for (int id = -1; id < SysExCommand::NumCommandIds; ++id)
    {
        if (id != SysExCommand::SequenceDataDirect && id != SysExCommand::SampleDataDirect)
        {
            EXPECT_FALSE(SysExCommand::canSendDataDirectly(id)) << id;
        }
    }
}

TEST(SysExCommand, PacksAndUnpacksPayloadLengths)
{
    // The packed length is n plus one lead byte for each started group of seven. 7 bytes need one
    // group and take 8, while 8 bytes open a second group and take 10.
    const std::pair<int, int> sizes[] = {{0, 0}, {1, 2}, {7, 8}, {8, 10}, {14, 16}, {15, 18}};
    juce::Random random(7);
    for (const auto& [n, packed] : sizes)
    {
        const Bytes payload = randomBytes(random, n);
        juce::MemoryBlock block;
        juce::MemoryOutputStream out(block, false);
        convert8to7(payload.data(), n, out);
        // A MemoryOutputStream may reserve more room in its block than was written. Flushing trims
        // the block to the real length, which the size check below depends on.
        out.flush();
        EXPECT_EQ(static_cast<int>(block.getSize()), packed) << n;
        juce::MemoryBlock unpacked;
        convert7to8(block.getData(), unpacked, 0, static_cast<int>(block.getSize()));
        EXPECT_EQ(toBytes(unpacked), payload) << n;
    }
    // A trailing lead byte without data bytes yields nothing.
    const Bytes leadOnly{0x01, 0x10, 0x7F};
    juce::MemoryBlock unpacked;
    convert7to8(leadOnly.data(), unpacked, 0, 3);
    // Lead byte 01 has just its lowest bit set, so the first data byte 10 regains its top bit and
    // becomes 90, while 7F stays unchanged. A group with fewer than seven data bytes is still
    // unpacked.
    EXPECT_EQ(hex(unpacked), "90 7F");
}

// A framed message without fields is six bytes: F0, the four header and command bytes, and F7.
// Unframed sizes are always two less in these cases.
TEST(SysExCommand, EncodedLengths)
{
    using C = SysExCommand;
    EXPECT_EQ(C::getSysExDataSize(C::RequestCurrentBankData, 0, false, true), 6);
    EXPECT_EQ(C::getSysExDataSize(C::RequestCurrentBankData, 0, false, false), 4);
    // With the third argument set, the result is the raw data length alone, with no header or
    // packing added.
    EXPECT_EQ(C::getSysExDataSize(C::SequenceDataDirect, 1000, true, true), 1000);
    // Six bytes of frame and header, the extra zero byte that raw-data commands carry, and seven
    // data bytes packed into eight.
    EXPECT_EQ(C::getSysExDataSize(C::SampleDataDirect, 7, false, true), 6 + 1 + 8);
    EXPECT_EQ(C::getSysExDataSize(C::DeviceInquiryRequest, 0, false, true), 6);
    EXPECT_EQ(C::getSysExDataSize(C::DeviceInquiryRequest, 0, false, false), 4);
    EXPECT_EQ(C::getSysExDataSize(C::DeviceInquiryReply, 0, false, true), 15);
    EXPECT_EQ(C::getSysExDataSize(C::DeviceInquiryReply, 0, false, false), 13);
    // Six bytes plus three values of two bytes each.
    EXPECT_EQ(C::getSysExDataSize(C::ParameterChange, 0, false, true), 12);
    EXPECT_EQ(C::getSysExDataSize(C::None, 10, false, true), 0);
}

// Encodes random commands and decodes them into a fresh object. The expected values are worked out
// from the raw inputs by the same clamping and masking the wire format applies, so inputs far
// outside the legal ranges are covered as well.
TEST(SysExCommand, RoundTripsEveryDeviceMessage)
{
    using C = SysExCommand;
    juce::Random random(20261212);
    for (int round = 0; round < 40; ++round)
    {
        // Stops before ids 30 and 31, the device inquiry messages. Those send a fixed channel byte
        // and don't carry the parameters, so they could not return what was set.
        for (int id = 0; id < 30; ++id)
        {
            for (const bool framed : {true, false})
            {
                SysExCommand sent(id);
                int values[C::NumParameters];
                for (int p = 0; p < C::NumParameters; ++p)
                {
                    values[p] = random.nextInt({-70000, 70000});
                    sent.setParameter(p, values[p]);
                }
                sent.setChannel(random.nextInt(16));
                const Bytes payload = randomBytes(random, random.nextInt(301));
                sent.setDataRef(toBlock(payload));

                juce::MemoryBlock wire;
                sent.getSysExData(wire, framed);
                // An assertion that ends the test at once, because a message of the wrong length
                // would make the field checks below meaningless noise.
                ASSERT_EQ(static_cast<int>(wire.getSize()),
                          C::getSysExDataSize(id, static_cast<int>(payload.size()), false, framed))
                    << id;

                SysExCommand received(wire);
                const auto* desc = C::m_commandDescs[id];
                // A zero in the command's descriptor column means the field isn't sent, so the
                // decoder must report 0 for it whatever the sender had set.
                const auto field = [&](int column, int value) { return desc[column] != 0 ? value : 0; };
                EXPECT_EQ(received.getCommandId(), id);
                EXPECT_EQ(received.getChannel(), sent.getChannel());
                EXPECT_EQ(received.getParameter(C::Bank), field(C::DescBank, juce::jlimit(0, 7, values[0])));
                EXPECT_EQ(received.getParameter(C::Sample),
                          field(C::DescSample, juce::jlimit(0, 35, values[1])));
                EXPECT_EQ(received.getParameter(C::Sequence),
                          field(C::DescSequence, juce::jlimit(0, 15, values[2])));
                // The flag comes back only through the sample byte.
                EXPECT_EQ(received.getParameter(C::Flag),
                          desc[C::DescSample] != 0 && desc[C::DescFlag] != 0 && values[3] != 0 ? 1 : 0);
                // Masked values come back unsigned: -24 was sent as 14 bits and returns as 16360,
                // with no sign restored.
                EXPECT_EQ(received.getParameter(C::Value4), field(C::DescValue4, values[4] & 0x3FFF));
                EXPECT_EQ(received.getParameter(C::Value5), field(C::DescValue5, values[5] & 0x3FFF));
                EXPECT_EQ(received.getParameter(C::Value6), field(C::DescValue6, values[6] & 0x3FFF));
                EXPECT_EQ(received.getParameter(C::Value7), field(C::DescValue7, values[7] & 0xFFFF));
                EXPECT_EQ(received.getParameter(C::Value8),
                          field(C::DescValue8, juce::jlimit(0, 1, values[8])));
                EXPECT_EQ(toBytes(received.getDataRef()), payload) << id;

                // The constructor used above gives no success result, so the message is decoded a
                // second time to check the return value itself.
                SysExCommand again;
                EXPECT_TRUE(again.extractSysEx(wire)) << id;
            }
        }
    }
}

// The lookup needs just the header up to the command byte, framed or not, and doesn't ask for a
// closing F7. Without that byte, or with an unknown one such as 99, it gives None.
TEST(SysExCommand, LooksUpCommandIdsFromHeaders)
{
    const std::pair<Bytes, int> cases[] = {
        {{0xF0, 0x7E, 0x05, 0x06, 0x02, 0x7D}, SysExCommand::DeviceInquiryReply},
        {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, SysExCommand::DeviceInquiryRequest},
        {{0x7E, 0x7F, 0x06, 0x01}, SysExCommand::DeviceInquiryRequest},
        {{0xF0, 0x7E, 0x7F, 0x06, 0x03, 0xF7}, SysExCommand::None},
        {{0xF0, 0x7D, 0x30, 0x7F, 0x99, 0xF7}, SysExCommand::None},
        {{0xF0, 0x7D, 0x30, 0x7F, 0x00, 0xF7}, SysExCommand::DeviceInquiryRequest},
        {{0x7D, 0x30, 0x7F, 0x42}, SysExCommand::SampleHeaderDump},
        {{0xF0, 0x7D, 0x30, 0x7F, 0x4A}, SysExCommand::BankDumpModeResult},
        {{0xF0, 0x7D, 0x30, 0x7F}, SysExCommand::None},
        {{0x7D, 0x30, 0x7F}, SysExCommand::None},
    };
    for (const auto& [bytes, id] : cases)
        EXPECT_EQ(SysExCommand::getCommandIdFromSysExHeader(bytes.data(), static_cast<int>(bytes.size())), id)
            << hex(bytes);
}

// A failed decode keeps the id, channel and fields read before the error. A wrong fourth byte
// still leaves channel 12 set, whereas a wrong manufacturer byte leaves channel 0.
TEST(SysExCommand, RejectionsKeepWhatWasDecoded)
{
    struct Case
    {
        Bytes bytes;
        bool result;
        int id;
        int channel;
        // Left empty in rows that have no field values to check; the loop tests it before calling,
        // since calling an empty std::function throws.
        std::function<void(const SysExCommand&)> check;
    };
    const Case cases[] = {
        {{0xF0, 0x7D, 0x30, 0x7F, 0x10}, false, SysExCommand::None, 0, {}},
        {{0x7D, 0x30, 0x7F}, false, SysExCommand::None, 0, {}},
        {{0xF0, 0x7C, 0x30, 0x7F, 0x10, 0xF7}, false, SysExCommand::None, 0, {}},
        {{0xF0, 0x7D, 0x05, 0x7F, 0x10, 0xF7}, false, SysExCommand::None, 0, {}},
        {{0xF0, 0x7D, 0x3C, 0x00, 0x10, 0xF7}, false, SysExCommand::None, 12, {}},
        {{0xF0, 0x7D, 0x30, 0x7F, 0x99, 0xF7}, false, SysExCommand::None, 0, {}},
        {{0xF0, 0x7D, 0x31, 0x7F, 0x42, 0xF7}, false, SysExCommand::SampleHeaderDump, 1, {}},
        {{0xF0, 0x7D, 0x3C, 0x7F, 0x43, 0x45, 0x01, 0x02, 0xF7},
         false,
         SysExCommand::SequenceInfoDump,
         12,
         [](const SysExCommand& c)
         {
             // 45 holds sequence 5 plus the 0x40 bit, but the decoder doesn't report the flag from
             // a sequence byte. Decoding then fails because value 7 needs three bytes and two are
             // left.
             EXPECT_EQ(c.getParameter(SysExCommand::Sequence), 5);
             EXPECT_EQ(c.getParameter(SysExCommand::Flag), 0);
         }},
        {{0xF0, 0x7D, 0x30, 0x7F, 0x10, 0x00}, false, SysExCommand::RequestCurrentBankData, 0, {}},
        {{0xF0, 0x7D, 0x30, 0x7F, 0x42, 0x63, 0xF7},
         true,
         SysExCommand::SampleHeaderDump,
         0,
         [](const SysExCommand& c)
         {
             // 63 is 0x40 plus 0x23, so it yields the flag and sample 35, the highest sample
             // number.
             EXPECT_EQ(c.getParameter(SysExCommand::Sample), 35);
             EXPECT_EQ(c.getParameter(SysExCommand::Flag), 1);
         }},
        {{0x7D, 0x30, 0x7F, 0x00}, true, SysExCommand::DeviceInquiryRequest, 0, {}},
    };
    for (const auto& c : cases)
    {
        // Starts from a command that already has an id and a value, to show that decoding clears
        // old contents even when it is rejected.
        SysExCommand decoded(SysExCommand::Reply21);
        decoded.setParameter(SysExCommand::Value7, 99);
        EXPECT_EQ(decoded.extractSysEx(c.bytes.data(), static_cast<int>(c.bytes.size())), c.result)
            << hex(c.bytes);
        EXPECT_EQ(decoded.getCommandId(), c.id) << hex(c.bytes);
        EXPECT_EQ(decoded.getChannel(), c.channel) << hex(c.bytes);
        EXPECT_EQ(decoded.getParameter(SysExCommand::Value7), 0) << hex(c.bytes);
        if (c.check)
            c.check(decoded);
    }
}

// A full reply is 15 bytes framed or 13 unframed. Family and member are read low byte first into
// values 4 and 5, so 7F 00 gives 0x7F.
TEST(SysExCommand, DecodesTheIdentityReply)
{
    struct Case
    {
        Bytes bytes;
        bool result;
        int id;
        int channel;
        int family;
        int member;
        // Value 6 becomes 1 only when the reply is accepted and the family is 0x7F. With a bad
        // closing byte, family and member remain but this stays 0.
        int isInstrument;
    };
    const Case cases[] = {
        {{0xF0, 0x7E, 0x03, 0x06, 0x02, 0x7D, 0x7F, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0xF7},
         true,
         31,
         3,
         0x7F,
         1,
         1},
        {{0xF0, 0x7E, 0x00, 0x06, 0x02, 0x7D, 0x7E, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0xF7},
         true,
         31,
         0,
         0x7E,
         1,
         0},
        {{0xF0, 0x7E, 0x00, 0x06, 0x02, 0x7C, 0x7F, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0xF7},
         false,
         31,
         0,
         0,
         0,
         0},
        {{0xF0, 0x7E, 0x00, 0x06, 0x02, 0x7D, 0x7F, 0x00, 0x01, 0x00, 0, 0, 0, 0xF7}, false, -1, 0, 0, 0, 0},
        {{0xF0, 0x7E, 0x00, 0x06, 0x02, 0x7D, 0x7F, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0x00},
         false,
         31,
         0,
         0x7F,
         1,
         0},
        {{0x7E, 0x0A, 0x06, 0x02, 0x7D, 0x7F, 0x00, 0x02, 0x00, 0, 0, 0, 0}, true, 31, 10, 0x7F, 2, 1},
        {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, true, 30, 15, 0, 0, 0},
        {{0x7E, 0x7F, 0x06, 0x01}, true, 30, 15, 0, 0, 0},
        {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0x00}, false, 30, 15, 0, 0, 0},
        {{0xF0, 0x7E, 0x7F, 0x07, 0x01, 0xF7}, false, -1, 0, 0, 0, 0},
        {{0xF0, 0x7E, 0x7F, 0x06, 0x05, 0xF7}, false, -1, 15, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SysExCommand decoded;
        EXPECT_EQ(decoded.extractSysEx(c.bytes.data(), static_cast<int>(c.bytes.size())), c.result)
            << hex(c.bytes);
        // 30 and 31 are the inquiry request and reply, and -1 is no id. A request addressed to 7F
        // is reported as channel 15.
        EXPECT_EQ(decoded.getCommandId(), c.id) << hex(c.bytes);
        EXPECT_EQ(decoded.getChannel(), c.channel) << hex(c.bytes);
        EXPECT_EQ(decoded.getParameter(SysExCommand::Value4), c.family) << hex(c.bytes);
        EXPECT_EQ(decoded.getParameter(SysExCommand::Value5), c.member) << hex(c.bytes);
        EXPECT_EQ(decoded.getParameter(SysExCommand::Value6), c.isInstrument) << hex(c.bytes);
    }
}

// Feeds each prefix of each message, from empty to complete, to the three parsing entry points.
TEST(SysExCommand, EveryMessageCutAtEveryLengthDecodesCleanly)
{
    juce::Random random(3);
    std::vector<Bytes> messages;
    for (int id = 0; id < SysExCommand::NumCommandIds; ++id)
    {
        for (const bool framed : {true, false})
        {
            SysExCommand c(id);
            for (int p = 0; p < SysExCommand::NumParameters; ++p)
                c.setParameter(p, random.nextInt(0x10000));
            // The payload grows by three bytes per id, so the cuts fall at different places inside
            // the groups of seven.
            c.setDataRef(toBlock(randomBytes(random, id * 3)));
            juce::MemoryBlock wire;
            c.getSysExData(wire, framed);
            messages.push_back(toBytes(wire));
        }
    }
    messages.push_back({0xF0, 0x7E, 0x03, 0x06, 0x02, 0x7D, 0x7F, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0xF7});

    for (const auto& message : messages)
    {
        for (size_t length = 0; length <= message.size(); ++length)
        {
            // An exact-size heap copy, so that the sanitizer sees any read past the end.
            std::unique_ptr<juce::uint8[]> cut(new juce::uint8[juce::jmax<size_t>(1, length)]);
            std::copy(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(length), cut.get());
            const int n = static_cast<int>(length);
            SysExCommand decoded;
            const bool ok = decoded.extractSysEx(cut.get(), n);
            // The result is ignored here and in the inquiry call below; the calls matter for the
            // bytes they read.
            SysExCommand::getCommandIdFromSysExHeader(cut.get(), n);
            SysExCommand inquiry;
            inquiry.extractDeviceInquirySysEx(cut.get(), n);
            // Only framed messages must fail when cut, because the closing F7 is gone and can't
            // occur earlier among 7-bit data. An unframed prefix may be a valid message with less
            // payload. Reading the first byte relies on no message being empty, which holds
            // because the ids start at 0 and None is left out.
            if (message[0] == 0xF0 && length < message.size())
            {
                EXPECT_FALSE(ok) << hex(message) << " cut at " << length;
            }
        }
    }
}
