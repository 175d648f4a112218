/*
 * Drives a simulated instrument through a transport and checks the outcome as parsed commands, as
 * bytes in the wire log and as the instrument's memory. The fixture's helpers wrap one request and
 * its reply: arm the receive, send, wait, stop. The selected item, the open dump session and the
 * raw bytes still owed live in the instrument and carry over between exchanges, so the order of
 * requests within a test matters. Two tests outside the fixture cover the choice of transport by
 * environment variable and the agreement of two image factories.
 */
#include <cstdlib>
#include <functional>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/UsbAccessFactory.h"
#include "platform/linux/usb/DirectUsbAccess.h"
#include "platform/simulated/ModelInstrumentImageFactory.h"
#include "platform/simulated/SimulatedUsbAccess.h"
#include "tests/UsbSession/Bytes.h"

using namespace usbtest;

namespace
{
using Ids = std::vector<SysExCommand::CommandId>;

// The bytes of a command as a complete message, in the form SysExCollector stores, so that an
// expected command and a logged one can be compared as hex.
Bytes wireOf(const SysExCommand& command)
{
    juce::MemoryBlock block;
    command.getSysExData(block, true);
    return toBytes(block);
}

using Parameters = std::vector<std::pair<int, int>>;

// Builds a command in one expression for the tables below. Each pair is a parameter index and its
// value, applied in the order given, so a repeated index would keep the later value if setting
// simply overwrites.
SysExCommand make(int id, const Parameters& parameters = {}, const juce::MemoryBlock& payload = {})
{
    SysExCommand c(id, payload);
    for (const auto& [index, value] : parameters)
        c.setParameter(index, value);
    return c;
}

/** Collects complete SysEx messages from event packets. */
struct SysExCollector : UsbMidiInterpreterCallback
{
    void midiMessageParsed(const juce::MidiMessage&, int) override {}
    int getSysExBlockSize() override { return 0; }
    // A call with complete false is dropped, not gathered, so a stored message is whole only when
    // the parser hands it over in a single call.
    void partialSysExParsed(const juce::uint8* data, int size, bool complete, int) override
    {
        if (complete)
            messages.push_back(Bytes(data, data + size));
    }
    std::vector<Bytes> messages;
};

// Keeps the progress values in the order they are reported. The lock covers reports made from the
// thread that receives; the test reads the values without it, after receiveRaw has stopped the
// receive.
struct ProgressRecorder : UsbAccessCallback
{
    void commandProgressUpdated(UsbAccess*, int, double progress, bool) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        values.push_back(progress);
    }
    std::mutex mutex;
    std::vector<double> values;
};

/** The time-out of a wait that is meant to time out. */
constexpr int shortTimeOutMs = 100;

/** The simulated instrument driven through the real transport: short pauses,
    the production time-outs. */
class SimulatedInstrumentTest : public ::testing::Test
{
protected:
    // Besides running before each test, this is called again by the table tests to swap in a fresh
    // instrument and transport for each case. The time-out belongs to the transport, so a newly
    // built one has to be given it again.
    void SetUp() override
    {
        instrument = std::make_shared<SimulatedInstrument>();
        access = std::make_unique<SimulatedUsbAccess>(instrument, UsbTiming{0.02});
        ASSERT_EQ(access->open(), 0);
        access->setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
    }

    void TearDown() override
    {
        // The log is printed only after a failure, and before the transport is closed, so it ends
        // with the exchange that failed.
        if (HasFailure())
            std::cout << "Wire log:\n" << instrument->getWireLog().toString() << std::endl;
        access.reset();
    }

    // One request and its reply, or null when the wait times out or the receive ends first. The
    // awaited ids are no filter: a message outside the list can come back too, as
    // InjectedBytesReachTheHost shows, so callers check the id of what they get.
    std::unique_ptr<SysExCommand> exchange(SysExCommand request, const Ids& awaited)
    {
        juce::Array<SysExCommand::CommandId> ids;
        for (const auto id : awaited)
            ids.add(id);
        // The receive is armed before the request goes out, so a reply that comes at once finds
        // someone waiting for it.
        access->startReceiveSpecificCommand(ids, nullptr);
        // A failed send is recorded but does not return early; the wait still follows and lasts
        // until the time-out or the end of the receive.
        EXPECT_TRUE(access->sendCommand(request, 0, nullptr));
        auto reply = access->waitCommand();
        access->stopReceiveCommand();
        return reply;
    }

    // Like exchange(), for an answer that is raw bytes. The receive has to know the size
    // beforehand, which is why tests read the header or the pattern information first; an answer
    // that stops short of size ends in null. Progress is reported for the receive, not for the
    // request.
    std::unique_ptr<SysExCommand> receiveRaw(SysExCommand request, SysExCommand::CommandId id, int size,
                                             UsbAccessCallback* progress = nullptr)
    {
        access->startReceiveSpecificCommand(id, size, progress);
        EXPECT_TRUE(access->sendCommand(request, 0, nullptr));
        auto reply = access->waitCommand();
        access->stopReceiveCommand();
        return reply;
    }

    // Sends raw bytes and waits for the instrument's verdict. It needs a header or pattern
    // information accepted just before, since the instrument logs raw bytes it is not owed as a
    // violation.
    std::unique_ptr<SysExCommand> sendRaw(SysExCommand::CommandId id, const Bytes& data, const Ids& awaited)
    {
        SysExCommand raw(id, toBlock(data));
        juce::Array<SysExCommand::CommandId> ids;
        for (const auto a : awaited)
            ids.add(a);
        access->startReceiveSpecificCommand(ids, nullptr);
        // The data goes out in blocks of rawReadSize, so 40000 bytes at 16384 a block make two
        // full blocks and one of 7232.
        EXPECT_TRUE(access->sendCommand(raw, DirectUsbAccessBase::rawReadSize, nullptr));
        auto reply = access->waitCommand();
        access->stopReceiveCommand();
        return reply;
    }

    /** The bytes the instrument sent since event index from, as they went over the pipe. */
    Bytes inBytesSince(size_t from) const
    {
        Bytes bytes;
        const auto events = instrument->getWireLog().getEvents();
        // Events with nothing recorded are skipped, and so is the host's own traffic; the rest is
        // joined in log order, across the borders of single reads.
        for (size_t i = from; i < events.size(); ++i)
            if (events[i].direction == SimulatedWireLog::Direction::toHost && events[i].headSize > 0)
            {
                const auto b = toBytes(events[i].getBytes());
                bytes.insert(bytes.end(), b.begin(), b.end());
            }
        return bytes;
    }

    // Turns the logged packets back into messages. Joining the bytes first keeps a message whole
    // when its packets were spread over several reads. It suits replies sent as packets; raw data
    // in the range would be parsed as packets as well.
    std::vector<Bytes> inSysExSince(size_t from) const
    {
        SysExCollector collector;
        UsbMidiInterpreter interpreter(&collector);
        const Bytes bytes = inBytesSince(from);
        interpreter.parsePackets(bytes.data(), static_cast<int>(bytes.size()));
        return collector.messages;
    }

    // Taken before an exchange, this is the index from which inBytesSince() and inSysExSince() see
    // only that exchange.
    size_t eventCount() const { return instrument->getWireLog().getEvents().size(); }

    // Declared before the transport so that it is destroyed after it.
    std::shared_ptr<SimulatedInstrument> instrument;
    std::unique_ptr<SimulatedUsbAccess> access;
};
} // namespace

TEST_F(SimulatedInstrumentTest, AnswersTheDeviceInquiry)
{
    auto reply =
        exchange(SysExCommand(SysExCommand::DeviceInquiryRequest), {SysExCommand::DeviceInquiryReply});
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->getCommandId(), SysExCommand::DeviceInquiryReply);
    EXPECT_EQ(reply->getChannel(), 0);
    EXPECT_EQ(reply->getParameter(SysExCommand::Value4), SysExCommand::instrumentFamilyCode);
    EXPECT_EQ(reply->getParameter(SysExCommand::Value5), SimulatedInstrument::memberCode);
    EXPECT_EQ(reply->getParameter(SysExCommand::Value6), 1);
    // Five USB MIDI packets of four bytes. The high digit of each first byte is the cable, 1; the
    // low digit is 4 while the message goes on and 7 when it ends with three bytes. Without those
    // first bytes, 15 message bytes remain, F0 to F7.
    EXPECT_EQ(hex(inBytesSince(0)), "14 F0 7E 00 14 06 02 7D 14 7F 00 01 14 00 00 00 17 00 00 F7");
    EXPECT_EQ(instrument->getWireLog().getExchanges(), ">DeviceInquiryRequest <DeviceInquiryReply");
    EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty());
}

// Sends each request to a fresh instrument and compares the single reply byte for byte, either
// with a literal or with a message built from the instrument's own memory.
TEST_F(SimulatedInstrumentTest, AnswersEveryRequestByteExactly)
{
    using C = SysExCommand;
    struct Case
    {
        const char* what;
        SysExCommand request;
        Ids awaited;
        // Evaluated after the exchange and given the instrument of that case, because each case
        // replaces the fixture's instrument.
        std::function<Bytes(SimulatedInstrument&)> expected;
    };
    // The inner lambda copies the id, the parameters and the payload function, since it is called
    // long after these arguments are gone.
    const auto withPayload =
        [](int id, Parameters parameters, std::function<juce::MemoryBlock(SimulatedInstrument&)> payload)
    { return [=](SimulatedInstrument& device) { return wireOf(make(id, parameters, payload(device))); }; };
    const auto plain = [](const char* bytes) { return [=](SimulatedInstrument&) { return fromHex(bytes); }; };
    // Zero-filled and of exactly the size of a bank block, for the two cases that write one.
    const juce::MemoryBlock block(SimulatedInstrument::bankBlockSize, true);
    const Case cases[] = {
        {"current bank",
         make(C::RequestCurrentBankData),
         {C::CurrentBankDataDump, C::BankDataDump},
         withPayload(C::CurrentBankDataDump, {}, [](auto& i) { return i.getBankBlock(0); })},
        {"bank 3",
         make(C::RequestBankData, {{C::Bank, 3}}),
         {C::CurrentBankDataDump, C::BankDataDump},
         withPayload(C::BankDataDump, {{C::Bank, 3}}, [](auto& i) { return i.getBankBlock(3); })},
        {"sample header, flag repeated",
         make(C::RequestSampleHeader, {{C::Sample, 1}}),
         {C::SampleHeaderDump},
         withPayload(C::SampleHeaderDump, {{C::Sample, 1}, {C::Flag, 1}},
                     [](auto& i) { return i.getBank(0).samples[1].header; })},
        {"pattern information",
         make(C::RequestSequenceInfo, {{C::Sequence, 2}}),
         {C::SequenceInfoDump},
         plain("F0 7D 30 7F 43 42 00 0A 1C F7")},
        {"sample parameters",
         make(C::RequestSampleParameter, {{C::Sample, 2}}),
         {C::SampleParameterDump},
         withPayload(C::SampleParameterDump, {{C::Sample, 2}},
                     [](auto& i) { return i.getBank(0).samples[2].parameters; })},
        {"effect",
         make(C::RequestEffectData),
         {C::EffectDataDump},
         withPayload(C::EffectDataDump, {}, [](auto& i) { return i.getBank(0).effect; })},
        {"global settings",
         make(C::RequestGlobalData),
         {C::GlobalDataDump},
         withPayload(C::GlobalDataDump, {}, [](auto& i) { return i.getGlobal(); })},
        {"current bank block",
         make(C::CurrentBankDataDump, {}, block),
         {C::Reply23},
         plain("F0 7D 30 7F 23 F7")},
        {"bank block",
         make(C::BankDataDump, {{C::Bank, 5}}, block),
         {C::Reply23},
         plain("F0 7D 30 7F 23 F7")},
        {"empty sample header",
         make(C::SampleHeaderDump, {{C::Sample, 4}}, toBlock(fromHex("00 00 00 00 B0 04 01 FF"))),
         {C::Reply27},
         plain("F0 7D 30 7F 27 F7")},
        {"empty pattern information",
         make(C::SequenceInfoDump, {{C::Sequence, 4}}),
         {C::Reply27},
         plain("F0 7D 30 7F 27 F7")},
        {"sample parameters written",
         make(C::SampleParameterDump, {{C::Sample, 4}}, juce::MemoryBlock(64, true)),
         {C::Reply21},
         plain("F0 7D 30 7F 21 F7")},
        {"effect written",
         make(C::EffectDataDump, {}, juce::MemoryBlock(36, true)),
         {C::Reply23},
         plain("F0 7D 30 7F 23 F7")},
        {"global written",
         make(C::GlobalDataDump, {}, juce::MemoryBlock(16, true)),
         {C::Reply21},
         plain("F0 7D 30 7F 21 F7")},
        {"short effect refused",
         make(C::EffectDataDump, {}, juce::MemoryBlock(35, true)),
         {C::Reply23, C::Reply24},
         plain("F0 7D 30 7F 24 F7")},
        {"leave outside a session",
         make(C::LeaveBankDumpMode, {{C::Value8, 1}}),
         {C::BankDumpModeResult},
         plain("F0 7D 30 7F 4A 02 F7")},
        {"sample data with nothing selected",
         make(C::RequestSampleData),
         {C::Reply24},
         plain("F0 7D 30 7F 24 F7")},
        {"pattern data with nothing selected",
         make(C::RequestSequenceData),
         {C::Reply24},
         plain("F0 7D 30 7F 24 F7")},
    };
    for (const auto& c : cases)
    {
        // A fresh instrument keeps the cases independent. The request for bank 3, for example,
        // opens a dump session; without a new start the sample header after it would come from
        // bank 3 instead of bank 0, and the leave case would no longer be outside a session.
        SetUp();
        const size_t from = eventCount();
        auto reply = exchange(c.request, c.awaited);
        ASSERT_NE(reply, nullptr) << c.what;
        const auto messages = inSysExSince(from);
        // Exactly one message is required, so a second reply after the right one fails the case
        // too.
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(hex(messages[0]), hex(c.expected(*instrument))) << c.what;
        // The refused effect has 35 bytes, one fewer than the 36 accepted above, and its
        // violations are left unchecked. The label is wrapped in a string so that the text is
        // compared and not the pointer.
        if (std::string(c.what) != "short effect refused")
        {
            EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty()) << c.what;
        }
    }
}

TEST_F(SimulatedInstrumentTest, AParameterChangeGetsNoReply)
{
    SysExCommand change =
        make(SysExCommand::ParameterChange,
             {{SysExCommand::Value4, 16}, {SysExCommand::Value5, 27}, {SysExCommand::Value6, 3}});
    // Sent without arming a receive, since no reply is due; the count of zero bytes to the host
    // below is what proves the silence.
    ASSERT_TRUE(access->sendCommand(change, 0, nullptr));
    EXPECT_EQ(instrument->getWireLog().getExchanges(), ">ParameterChange(v4=16,v5=27,v6=3)");
    EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty());
    EXPECT_EQ(instrument->getWireLog().getBytesToHost(), 0);
}

TEST_F(SimulatedInstrumentTest, ASampleWrittenAndReadBackIsIdentical)
{
    using C = SysExCommand;
    // Long enough to need more than two blocks of 16384, so that both directions cross block
    // borders.
    const Bytes pcm = ramp(40000, 5);
    // The first four bytes are the size, lowest byte first: 0x40 + 0x9C * 256 = 64 + 39936 =
    // 40000. It must equal the length of pcm, because it sets how many raw bytes the instrument is
    // then owed.
    const Bytes header = fromHex("40 9C 00 00 B0 04 00 FF"); // 40000 bytes, mono, 48000 Hz
    auto accepted = exchange(make(C::SampleHeaderDump, {{C::Sample, 7}}, toBlock(header)),
                             {C::Reply23, C::Reply27, C::Reply28, C::Reply29});
    ASSERT_NE(accepted, nullptr);
    // Reply27 accepts the header and asks for the data; only after it may the raw bytes follow.
    // Reply21 further down confirms that they are stored.
    EXPECT_EQ(accepted->getCommandId(), C::Reply27);
    auto stored = sendRaw(C::SampleDataDirect, pcm, {C::Reply21, C::Reply22, C::Reply23, C::Reply24});
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getCommandId(), C::Reply21);
    EXPECT_TRUE(toBytes(instrument->getBank(0).samples[7].pcm) == pcm);

    auto headerBack =
        exchange(make(C::RequestSampleHeader, {{C::Sample, 7}}), {C::SampleHeaderDump, C::Reply29});
    ASSERT_NE(headerBack, nullptr);
    EXPECT_EQ(toBytes(headerBack->getDataRef()), header);
    ProgressRecorder progress;
    // The request names no sample: the header request just before selected number 7.
    auto data = receiveRaw(make(C::RequestSampleData), C::SampleDataDirect, 40000, &progress);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(toBytes(data->getDataRef()) == pcm);
    // One report for each block received: 16384, then 32768, then all 40000 bytes, that is 0.4096,
    // 0.8192 and 1. The marker ahead of the data does not count towards progress.
    EXPECT_EQ(progress.values, (std::vector<double>{16384.0 / 40000, 32768.0 / 40000, 1.0}));

    EXPECT_EQ(
        instrument->getWireLog().getExchanges(),
        ">SampleHeaderDump(s7) <Reply27 >raw(40000) <Reply21 >RequestSampleHeader(s7) <SampleHeaderDump(s7) "
        ">RequestSampleData <raw(40000)");
    EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty());
    // Raw data crosses the pipe as it is, after its marker. The three messages travel as packets,
    // four bytes for up to three: Reply27 and Reply21 have 6 bytes each and take 8, and the header
    // dump takes six packets, 24 bytes.
    EXPECT_EQ(instrument->getWireLog().getBytesToHost(),
              static_cast<juce::int64>(40000 + DirectUsbAccessBase::rawDataMarkerSize + 8 + 8 + 24));
}

TEST_F(SimulatedInstrumentTest, APatternWrittenAndReadBackIsIdentical)
{
    using C = SysExCommand;
    const Bytes image = ramp(2000, 9);
    // Unlike a sample header, pattern information has no payload; the size of the coming image is
    // carried in Value7 and has to match the 2000 bytes sent next.
    auto accepted = exchange(make(C::SequenceInfoDump, {{C::Sequence, 3}, {C::Value7, 2000}}),
                             {C::Reply27, C::Reply28, C::Reply29});
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->getCommandId(), C::Reply27);
    auto stored = sendRaw(C::SequenceDataDirect, image, {C::Reply21, C::Reply22, C::Reply23});
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getCommandId(), C::Reply21);

    auto info = exchange(make(C::RequestSequenceInfo, {{C::Sequence, 3}}), {C::SequenceInfoDump, C::Reply29});
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getParameter(C::Sequence), 3);
    EXPECT_EQ(info->getParameter(C::Value7), 2000);
    // As with samples, the data request relies on the pattern selected by the information request
    // before it.
    auto data = receiveRaw(make(C::RequestSequenceData), C::SequenceDataDirect, 2000);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(toBytes(data->getDataRef()), image);
    EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty());
}

TEST_F(SimulatedInstrumentTest, ReceivesTheGeneratedTones)
{
    using C = SysExCommand;
    auto header = exchange(make(C::RequestSampleHeader, {{C::Sample, 0}}), {C::SampleHeaderDump, C::Reply29});
    ASSERT_NE(header, nullptr);
    const auto* h = static_cast<const juce::uint8*>(header->getDataRef().getData());
    // Assembles the size from four bytes, lowest first: 48000 is 0xBB80, so the bytes are 80 BB 00
    // 00 and give 128 + 187 * 256.
    const int size = h[0] | (h[1] << 8) | (h[2] << 16) | (h[3] << 24);
    EXPECT_EQ(size, 48000);
    auto data = receiveRaw(make(C::RequestSampleData), C::SampleDataDirect, size);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->getDataRef() == instrument->getBank(0).samples[0].pcm);
    auto parameters = exchange(make(C::RequestSampleParameter, {{C::Sample, 0}}), {C::SampleParameterDump});
    ASSERT_NE(parameters, nullptr);
    // The name fills the first 8 bytes of the parameters, padded with a space and without a
    // terminating zero, so the length has to be given.
    EXPECT_EQ(juce::String(static_cast<const char*>(parameters->getDataRef().getData()), 8), "SINE A4 ");
}

TEST_F(SimulatedInstrumentTest, LeavingAnswersZeroInASessionAndTwoOutside)
{
    using C = SysExCommand;
    // Asks to leave and returns the result code, which the reply carries in its Bank parameter. A
    // missing reply gives -1, which differs from both codes expected here, 0 and 2.
    const auto leave = [&](int end)
    {
        auto reply = exchange(make(C::LeaveBankDumpMode, {{C::Value8, end}}), {C::BankDumpModeResult});
        return reply == nullptr ? -1 : reply->getParameter(C::Bank);
    };
    EXPECT_EQ(leave(1), 2);
    ASSERT_NE(exchange(make(C::RequestBankData, {{C::Bank, 2}}), {C::BankDataDump}), nullptr);
    EXPECT_EQ(instrument->getDumpSessionBank(), 2);
    // With 0 the instrument answers as in a session but keeps the session open; the next call,
    // with 1, ends it, and the one after that finds none and gets 2.
    EXPECT_EQ(leave(0), 0);
    EXPECT_EQ(instrument->getDumpSessionBank(), 2);
    EXPECT_EQ(leave(1), 0);
    EXPECT_EQ(instrument->getDumpSessionBank(), -1);
    EXPECT_EQ(leave(1), 2);
    EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty());
}

TEST_F(SimulatedInstrumentTest, ItemsAddressTheSessionBank)
{
    using C = SysExCommand;
    // Read before a session exists, so it comes from bank 0. The same request is repeated once
    // bank 5 has been dumped; it carries no bank number, so only the session can make the
    // difference.
    auto outside = exchange(make(C::RequestSampleHeader, {{C::Sample, 0}}), {C::SampleHeaderDump});
    ASSERT_NE(exchange(make(C::RequestBankData, {{C::Bank, 5}}), {C::BankDataDump}), nullptr);
    auto inside = exchange(make(C::RequestSampleHeader, {{C::Sample, 0}}), {C::SampleHeaderDump});
    ASSERT_NE(outside, nullptr);
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(outside->getDataRef() == instrument->getBank(0).samples[0].header);
    EXPECT_TRUE(inside->getDataRef() == instrument->getBank(5).samples[0].header);
    // Guards the two checks above: if both banks held the same header, they would pass whichever
    // bank was addressed.
    EXPECT_FALSE(inside->getDataRef() == outside->getDataRef());

    // A bank block written in the session lands in the session's bank.
    juce::MemoryBlock block = instrument->getBankBlock(5);
    // One changed byte marks the block. It turns up as the first byte of the bank's parameters,
    // which therefore stand at the start of a block.
    block[0] = 'Z';
    ASSERT_NE(exchange(make(C::BankDataDump, {{C::Bank, 5}}, block), {C::Reply23}), nullptr);
    EXPECT_EQ(instrument->getBank(5).parameters[0], 'Z');
    EXPECT_TRUE(instrument->getBankBlock(5) == block);
}

// Each case does one forbidden thing on a fresh instrument and expects exactly one violation whose
// text contains the given words.
TEST_F(SimulatedInstrumentTest, NoticesProtocolViolations)
{
    using C = SysExCommand;
    struct Case
    {
        const char* what;
        // The actions capture the fixture by reference, so they use the transport that SetUp() has
        // just built for their case.
        std::function<void()> act;
        const char* violation;
    };
    const Case cases[] = {
        {"wrong cable",
         [&]
         {
             // Two well-formed packets whose first bytes, 24 and 27, name cable 2 instead of 1.
             // They are written straight to the pipe because sendCommand() would build the packets
             // itself.
             const Bytes packets = fromHex("24 F0 7D 30 27 7F 0E F7");
             access->sendRawData(packets.data(), static_cast<int>(packets.size()));
         },
         "cable"},
        {"raw bytes when none are owed",
         [&]
         {
             SysExCommand raw(C::SampleDataDirect, toBlock(ramp(100, 1)));
             access->sendCommand(raw, 0, nullptr);
         },
         "raw bytes when none are owed"},
        {"unknown host message",
         [&]
         {
             SysExCommand unknown(C::Command11);
             access->sendCommand(unknown, 0, nullptr);
         },
         "unknown host message"},
        {"a request while raw bytes are owed",
         [&]
         {
             // The header announces 0x10 = 16 bytes and is accepted, so the instrument now expects
             // raw data and the message that follows is out of turn.
             exchange(
                 make(C::SampleHeaderDump, {{C::Sample, 1}}, toBlock(fromHex("10 00 00 00 B0 04 00 FF"))),
                 {C::Reply27});
             SysExCommand request(C::RequestGlobalData);
             access->sendCommand(request, 0, nullptr);
         },
         "raw bytes are owed"},
    };
    for (const auto& c : cases)
    {
        SetUp();
        c.act();
        const auto violations = instrument->getWireLog().getViolations();
        ASSERT_EQ(violations.size(), 1) << c.what;
        EXPECT_TRUE(violations[0].contains(c.violation)) << c.what << ": " << violations[0];
    }
}

TEST_F(SimulatedInstrumentTest, UnpluggedMeansNoDevice)
{
    using C = SysExCommand;
    // Zero means no time limit, so the wait below can end only because the instrument was
    // unplugged, not because time ran out.
    access->setTimeOutMilliseconds(0);
    juce::Array<SysExCommand::CommandId> ids{C::GlobalDataDump};
    access->startReceiveSpecificCommand(ids, nullptr);
    instrument->setUnplugged(true);
    EXPECT_EQ(access->waitCommand(), nullptr); // the receive ends at once
    EXPECT_FALSE(access->isValid());
    SysExCommand request(C::RequestGlobalData);
    EXPECT_FALSE(access->sendCommand(request, 0, nullptr));
    access->close();
    EXPECT_EQ(access->open(), UsbAccess::deviceNotFound);

    // Plugged in again, a new transport finds the memory as it was.
    juce::MemoryBlock global(16, true);
    global[0] = 0x55;
    instrument->setUnplugged(false);
    ASSERT_EQ(access->open(), 0);
    // Needed because the limit was switched off at the start; a lost reply would otherwise hang
    // the test.
    access->setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
    ASSERT_NE(exchange(make(C::GlobalDataDump, {}, global), {C::Reply21}), nullptr);
    // The new transport is built while the old one still exists, and opened once the assignment
    // has destroyed the old one. The settings are kept in the instrument, so the byte 0x55 has to
    // come back through a transport that did not write it.
    access = std::make_unique<SimulatedUsbAccess>(instrument, UsbTiming{0.02});
    ASSERT_EQ(access->open(), 0);
    access->setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
    auto back = exchange(make(C::RequestGlobalData), {C::GlobalDataDump});
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->getDataRef() == global);
}

TEST_F(SimulatedInstrumentTest, LatencyAndThrottleDelayButLoseNothing)
{
    using C = SysExCommand;
    // The 30 ms come on top of the throttled transfer, with the time-outs left as they are:
    // slowness alone must not end a wait or change a byte.
    instrument->setReplyLatencyMs(30);
    instrument->setThrottle(SimulatedInstrument::fullSpeedBulkBytesPerSecond);
    auto header = exchange(make(C::RequestSampleHeader, {{C::Sample, 1}}), {C::SampleHeaderDump});
    ASSERT_NE(header, nullptr);
    auto data = receiveRaw(make(C::RequestSampleData), C::SampleDataDirect, 48000);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->getDataRef() == instrument->getBank(0).samples[1].pcm);
}

TEST_F(SimulatedInstrumentTest, InjectedBytesReachTheHost)
{
    using C = SysExCommand;
    juce::MemoryBlock packets;
    // Only packets are built here, so the interpreter needs no callback. They go on cable 1, the
    // one the instrument's own replies use.
    UsbMidiInterpreter(nullptr).createPackets(toBlock(wireOf(SysExCommand(C::Reply29))), packets, 1, false);
    instrument->injectInBytes(packets.getData(), static_cast<int>(packets.getSize()));
    auto first = exchange(make(C::RequestGlobalData), {C::GlobalDataDump, C::Reply24});
    ASSERT_NE(first, nullptr);
    // The injected message was queued first and is handed over first, though its id is not among
    // those awaited.
    EXPECT_EQ(first->getCommandId(), C::Reply29);
}

TEST(UsbAccessFactory, ChoosesTheSimulatorOnlyWhenAsked)
{
    const char* before = std::getenv("VXGBX_INSTRUMENT");
    // Copied at once, because the pointer from getenv may no longer hold the old value after the
    // setenv calls below.
    const std::string saved = before != nullptr ? before : "";

    ::setenv("VXGBX_INSTRUMENT", "simulated", 1);
    auto simulated = createUsbAccess(DirectUsbAccess::instrumentProductId);
    EXPECT_NE(dynamic_cast<SimulatedUsbAccess*>(simulated.get()), nullptr);
    // Both transports of one process share the one instrument.
    auto again = createUsbAccess(DirectUsbAccess::instrumentProductId);
    // The instruments are compared by address, not by content. A cast to a reference throws if the
    // type is wrong, so no null can slip into the comparison.
    EXPECT_EQ(&dynamic_cast<SimulatedUsbAccess&>(*again).getInstrument(),
              &dynamic_cast<SimulatedUsbAccess&>(*simulated).getInstrument());

    ::unsetenv("VXGBX_INSTRUMENT");
    // The test only checks the type and does not open this transport, so it needs no instrument on
    // the bus.
    auto real = createUsbAccess(DirectUsbAccess::instrumentProductId);
    EXPECT_NE(dynamic_cast<DirectUsbAccess*>(real.get()), nullptr);

    // The variable was removed above, so it has to be restored only if it was set before; the
    // tests that run later in this process see the same environment.
    if (before != nullptr)
        ::setenv("VXGBX_INSTRUMENT", saved.c_str(), 1);
}

TEST(InstrumentImages, PlainImagesMatchTheModel)
{
    const PlainInstrumentImageFactory plain;
    const ModelInstrumentImageFactory model;
    // Parameters and header are compared as hex so that a failure shows the differing bytes; the
    // much longer sample data only reports whether it is equal.
    const auto same = [](const InstrumentImageFactory::SampleImages& a,
                         const InstrumentImageFactory::SampleImages& b, const char* what)
    {
        EXPECT_EQ(hex(a.parameters), hex(b.parameters)) << what;
        EXPECT_EQ(hex(a.header), hex(b.header)) << what;
        EXPECT_TRUE(toBytes(a.pcm) == toBytes(b.pcm)) << what;
    };
    same(plain.createSample(), model.createSample(), "empty sample");

    struct Case
    {
        const char* what;
        int channels;
        int frames;
        double rate;
    };
    // Mono and stereo at four rates, with lengths down to three frames and a single one, where
    // rounding or padding would show first.
    const Case cases[] = {{"mono 48000", 1, 1000, 48000.0},
                          {"stereo 24000", 2, 777, 24000.0},
                          {"mono 6000", 1, 3, 6000.0},
                          {"stereo 12000", 2, 1, 12000.0}};
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> audio(c.channels, c.frames);
        // The factor 1.2 pushes the longer signals beyond full scale, so both factories must also
        // treat overdriven samples alike. The second channel has twice the frequency of the first,
        // which makes swapped channels show.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.frames; ++i)
                audio.setSample(ch, i, std::sin(0.01f * static_cast<float>(i * (ch + 1))) * 1.2f);
        same(plain.createSample("kick-01x", audio, c.rate), model.createSample("kick-01x", audio, c.rate),
             c.what);
    }
    EXPECT_EQ(hex(plain.createGlobal()), hex(model.createGlobal()));

    // The images the model does not make yet, against the device formats.
    EXPECT_EQ(hex(plain.createBankParameters()).substr(0, 35), "49 4E 49 54 42 41 4E 4B B0 04 FF 80");
    // Twelve bytes in hex take 12 * 3 - 1 = 35 characters, so only the first twelve are compared
    // here and in the line above.
    EXPECT_EQ(hex(plain.createEffect()).substr(0, 35), "06 00 02 00 0A 01 13 27 0A 14 00 3F");
    const Bytes pattern = toBytes(plain.createPattern());
    // Asserted before the slices below are taken, since on a shorter image their iterators would
    // run past the end.
    ASSERT_EQ(pattern.size(), 1308u);
    EXPECT_EQ(hex(Bytes(pattern.begin(), pattern.begin() + 24)),
              "53 45 51 50 00 00 05 1C 00 04 00 04 00 00 00 08 00 00 02 00 00 00 02 08");
    EXPECT_EQ(hex(Bytes(pattern.begin() + 412, pattern.begin() + 416)), "00 00 05 18");
    EXPECT_EQ(hex(Bytes(pattern.begin() + 488, pattern.begin() + 496)), "49 4E 49 54 50 54 52 4E");
    EXPECT_EQ(hex(Bytes(pattern.begin() + 512, pattern.begin() + 520)), "FF 00 00 02 F0 00 01 80");
    EXPECT_EQ(hex(Bytes(pattern.end() - 4, pattern.end())), "FF 63 00 01");
}

// Closes the transport from one thread while another is in the middle of exchanges, and expects
// the job to stop by itself and the transport to open again.
TEST_F(SimulatedInstrumentTest, CloseDuringAJobEndsItCleanly)
{
    using C = SysExCommand;
    access->setTimeOutMilliseconds(0); // only a reply or the close can end a wait
    std::atomic<int> exchanges{0};
    std::atomic<bool> ended{false};
    std::thread job(
        [&]
        {
            for (;;)
            {
                juce::Array<C::CommandId> ids{C::SampleHeaderDump};
                access->startReceiveSpecificCommand(ids, nullptr);
                SysExCommand request = make(C::RequestSampleHeader, {{C::Sample, 0}});
                // Either call may be the one that meets the close, depending on the moment, so a
                // failed send and a null reply both end the loop.
                if (!access->sendCommand(request, 0, nullptr) || access->waitCommand() == nullptr)
                    break;
                access->startReceiveSpecificCommand(C::SampleDataDirect, 48000, nullptr);
                SysExCommand data(C::RequestSampleData);
                if (!access->sendCommand(data, 0, nullptr) || access->waitCommand() == nullptr)
                    break;
                ++exchanges;
            }
            access->stopReceiveCommand();
            ended = true;
        });
    // Five full rounds make sure the job is really under way. The check of ended keeps this loop
    // from spinning forever if the job stops early, which the next expectation then reports.
    while (exchanges < 5 && !ended)
        std::this_thread::yield();
    EXPECT_FALSE(ended);
    access->close();
    // With no time limit on the waits, this join returns only if close() wakes a job that is
    // waiting for a reply.
    job.join();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(access->isOpened());
    EXPECT_EQ(access->open(), 0);
}

TEST_F(SimulatedInstrumentTest, InjectedFaultsReplaceTheAnswerOnce)
{
    using C = SysExCommand;
    using F = SimulatedInstrument::FaultRule;
    instrument->injectFault(F::onHost(F::replace, C::RequestSampleHeader, C::Reply29));
    auto silence = F::onHost(F::drop, C::RequestSampleHeader);
    // Occurrences count the host's requests including the one the first rule answers: the first
    // header request gets Reply29, the second gets silence, and the third is answered normally.
    silence.occurrence = 2;
    instrument->injectFault(silence);

    auto notReady =
        exchange(make(C::RequestSampleHeader, {{C::Sample, 0}}), {C::SampleHeaderDump, C::Reply29});
    ASSERT_NE(notReady, nullptr);
    EXPECT_EQ(notReady->getCommandId(), C::Reply29);
    // Nothing was selected by the refused request.
    EXPECT_EQ(exchange(make(C::RequestSampleData), {C::Reply24})->getCommandId(), C::Reply24);

    // The waits meant to time out do so at a short time-out; the others wait
    // as long as a job would.
    access->setTimeOutMilliseconds(shortTimeOutMs);
    EXPECT_EQ(exchange(make(C::RequestSampleHeader, {{C::Sample, 0}}), {C::SampleHeaderDump}), nullptr);
    access->setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
    // Besides showing that the rules are used up, this selects sample 0, which both data requests
    // below depend on.
    ASSERT_NE(exchange(make(C::RequestSampleHeader, {{C::Sample, 0}}), {C::SampleHeaderDump}), nullptr);

    // A short answer: the marker and 36 bytes of data, then silence.
    instrument->injectFault(F::onInstrument(F::rawShort, C::SampleDataDirect, 48000 - 36));
    access->setTimeOutMilliseconds(shortTimeOutMs);
    EXPECT_EQ(receiveRaw(make(C::RequestSampleData), C::SampleDataDirect, 48000), nullptr);
    access->setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
    // The fault worked once and the sample is still selected, so the same request now brings all
    // 48000 bytes.
    auto whole = receiveRaw(make(C::RequestSampleData), C::SampleDataDirect, 48000);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->getDataRef() == instrument->getBank(0).samples[0].pcm);

    std::vector<bool> notices;
    instrument->setPlugChangeCallback([&](bool pluggedIn) { notices.push_back(pluggedIn); });
    // The whole request (two packets) is taken, then the instrument is pulled out.
    instrument->injectFault(F::onHost(F::unplugAtByte, C::RequestGlobalData, 8));
    // Without a time limit a null reply can only come from the unplugging. All 8 bytes of the
    // request are taken before that, so the send inside exchange() still succeeds.
    access->setTimeOutMilliseconds(0);
    EXPECT_EQ(exchange(make(C::RequestGlobalData), {C::GlobalDataDump}), nullptr);
    EXPECT_FALSE(access->isValid());
    EXPECT_TRUE(instrument->isUnplugged());
    // The fault has already unplugged the instrument, so this call changes nothing and must give
    // no notice: one false from the fault and one true from plugging in are all that is expected.
    instrument->setUnplugged(true);
    instrument->setUnplugged(false);
    EXPECT_EQ(notices, (std::vector<bool>{false, true}));
    // The callback refers to the local list, while the instrument outlives this function, so it
    // has to be removed before the list goes.
    instrument->setPlugChangeCallback(nullptr);
    EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty());
}

TEST_F(SimulatedInstrumentTest, AReplugForgetsTheDumpSessionAndTheOwedRawBytes)
{
    using C = SysExCommand;
    using F = SimulatedInstrument::FaultRule;
    ASSERT_NE(exchange(make(C::RequestBankData, {{C::Bank, 2}}), {C::BankDataDump}), nullptr);
    EXPECT_EQ(instrument->getDumpSessionBank(), 2);
    const Bytes header = fromHex("40 9C 00 00 B0 04 00 FF"); // 40000 bytes owed
    ASSERT_NE(exchange(make(C::SampleHeaderDump, {{C::Sample, 3}}, toBlock(header)), {C::Reply27}), nullptr);

    // Pulled out after the first 16384 raw bytes: the next block fails.
    instrument->injectFault(
        F::onHost(F::unplugAtByte, C::SampleDataDirect, DirectUsbAccessBase::rawReadSize));
    SysExCommand raw(C::SampleDataDirect, toBlock(ramp(40000)));
    // The first block of 16384 bytes is taken and the second meets an unplugged instrument, so the
    // send fails with 23616 of the 40000 bytes still owed.
    EXPECT_FALSE(access->sendCommand(raw, DirectUsbAccessBase::rawReadSize, nullptr));
    EXPECT_TRUE(instrument->isUnplugged());

    instrument->setUnplugged(false);
    // Plugging in again does not revive the open transport; it is closed and opened anew before
    // the next exchange.
    access->close();
    ASSERT_EQ(access->open(), 0);
    EXPECT_EQ(instrument->getDumpSessionBank(), -1);
    // If the instrument still expected those bytes, this request would be logged as a violation,
    // as NoticesProtocolViolations shows. A normal answer proves that the debt was dropped along
    // with the session.
    auto global = exchange(make(C::RequestGlobalData), {C::GlobalDataDump});
    ASSERT_NE(global, nullptr) << "a message, not raw bytes owed";
    EXPECT_TRUE(instrument->getWireLog().getViolations().isEmpty());
}
