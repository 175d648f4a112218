/*
 * Exercises the transport layer that turns SysEx commands and raw data into pipe writes, and pipe
 * reads back into commands, over a pipe whose results are scripted. A test usually scripts the
 * answer in onWrite or queues it beforehand, starts a receive, sends a request and then waits for
 * the reply. The receive has to start before the send, as the answer is pushed during the write.
 * The cases cover block sizes, progress, split and late data, time-outs, errors, stopping and
 * closing.
 */
#include <thread>

#include <gtest/gtest.h>

#include "tests/UsbSession/ScriptedPipeAccess.h"

using namespace usbtest;

namespace
{
/** Records the progress a transport reports. */
struct ProgressRecorder : UsbAccessCallback
{
    void commandProgressUpdated(UsbAccess*, int commandId, double progress, bool sending) override
    {
        // The lock allows a report to come from another thread while the test reads the values.
        const std::lock_guard<std::mutex> lock(mutex);
        ids.push_back(commandId);
        values.push_back(progress);
        directions.push_back(sending);
    }
    // Returns a copy made under the lock, so the caller can compare it while reports may still
    // come in.
    std::vector<double> progress()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return values;
    }
    std::mutex mutex;
    std::vector<int> ids;
    std::vector<double> values;
    std::vector<bool> directions;
};

// The message as plain SysEx bytes, before it is cut into USB packets. It serves both to script
// replies and to build the expected output.
Bytes wireOf(const SysExCommand& command)
{
    juce::MemoryBlock block;
    command.getSysExData(block, true);
    return toBytes(block);
}

// The payload contains bytes above 7F, which SysEx cannot carry directly, so reading it back
// unchanged also proves the 7-bit encoding and decoding.
Bytes sampleHeaderReply(int sample)
{
    SysExCommand reply(SysExCommand::SampleHeaderDump,
                       toBlock({0xD0, 0x07, 0x00, 0x00, 0xB0, 0x04, 0x00, 0xFF}));
    reply.setParameter(SysExCommand::Sample, sample);
    reply.setParameter(SysExCommand::Flag, 1);
    return wireOf(reply);
}

// A reply that consists of its id alone, without any payload.
Bytes simpleReply(int id)
{
    return wireOf(SysExCommand(id));
}

// Multiplying by 7 alone would repeat every 256 bytes; the i / 251 term shifts each stretch. Byte
// 0 is 0 while byte 256 is 1, so a lost, doubled or swapped block shows up in a comparison.
Bytes pattern(int n)
{
    Bytes bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<juce::uint8>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

/** The time-out of a wait that is meant to time out. */
constexpr int shortTimeOutMs = 100;

// Each test gets its own opened pipe. Tests that need other timing, or a fresh state for each
// case, create a local one instead.
class DirectUsbAccessBaseTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(access.open(), 0); }

    /** Awaits one id, sends a request and waits. */
    std::unique_ptr<SysExCommand> exchange(SysExCommand::CommandId awaited, int requestId)
    {
        juce::Array<SysExCommand::CommandId> ids{awaited};
        // The receive starts first because onWrite can push the reply while the request is still
        // being sent.
        access.startReceiveSpecificCommand(ids, nullptr);
        SysExCommand request(requestId);
        EXPECT_TRUE(access.sendCommand(request, 0, nullptr));
        return access.waitCommand();
    }

    ScriptedPipeAccess access;
};
} // namespace

TEST_F(DirectUsbAccessBaseTest, SendsMessagesAsPacketsInBlocks)
{
    // 190 payload bytes encode to 224 SysEx bytes: 75 packets, 300 bytes.
    SysExCommand command(SysExCommand::EffectDataDump, toBlock(pattern(190)));
    ProgressRecorder progress;
    ASSERT_TRUE(access.sendCommand(command, 128, &progress));
    // The Flag is read after the send, and the expected packets below are made from the command in
    // that same state.
    EXPECT_EQ(command.getParameter(SysExCommand::Flag), 1);

    const auto writes = access.writes();
    // 300 bytes in blocks of 128 make 128 + 128 + 44; the last block is sent short, without
    // padding.
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].size(), 128u);
    EXPECT_EQ(writes[1].size(), 128u);
    EXPECT_EQ(writes[2].size(), 44u);
    // Each four-byte packet starts with a header byte, followed by up to three bytes of the
    // message.
    EXPECT_EQ(hex(Bytes(writes[0].begin(), writes[0].begin() + 4)), "14 F0 7D 30");
    Bytes all;
    for (const auto& w : writes)
        all.insert(all.end(), w.begin(), w.end());
    // Joining the writes shows that the block limits add nothing to the packet stream and lose
    // nothing from it.
    EXPECT_EQ(all, ScriptedPipeAccess::packetsOf(wireOf(command)));

    ASSERT_EQ(progress.values.size(), 3u);
    // Progress counts the bytes written so far: 128 / 300 is about 0.427 and 256 / 300 about
    // 0.853.
    EXPECT_NEAR(progress.values[0], 0.43, 0.005);
    EXPECT_NEAR(progress.values[1], 0.85, 0.005);
    EXPECT_DOUBLE_EQ(progress.values[2], 1.0);
    EXPECT_TRUE(progress.directions[0]);
    EXPECT_EQ(progress.ids[0], SysExCommand::EffectDataDump);

    // Raw data goes out as it is.
    SysExCommand raw(SysExCommand::SampleDataDirect, toBlock(pattern(40000)));
    ASSERT_TRUE(access.sendCommand(raw, 16384, nullptr));
    const auto rawWrites = access.writes();
    // The list of writes keeps growing: entries 0 to 2 belong to the first message, so the raw
    // blocks are 3 to 5, with 16384, 16384 and 7232 bytes.
    ASSERT_EQ(rawWrites.size(), 6u);
    EXPECT_EQ(rawWrites[3].size(), 16384u);
    EXPECT_EQ(rawWrites[5].size(), 40000u - 2 * 16384u);
    const Bytes data = pattern(40000);
    EXPECT_EQ(rawWrites[3], Bytes(data.begin(), data.begin() + 16384));
}

TEST_F(DirectUsbAccessBaseTest, AFailedWriteEndsTheSend)
{
    for (const auto result : {UsbPipeResult::timeout, UsbPipeResult::failed, UsbPipeResult::noDevice})
    {
        access.writeResult = result;
        SysExCommand raw(SysExCommand::SampleDataDirect, toBlock(pattern(1000)));
        const size_t before = access.writes().size();
        EXPECT_FALSE(access.sendCommand(raw, 100, nullptr));
        // 1000 bytes in blocks of 100 would take ten writes. A single new one shows that the send
        // stops at the first failure and does not retry.
        EXPECT_EQ(access.writes().size(), before + 1);
    }
}

TEST_F(DirectUsbAccessBaseTest, OnlyAFailedWriteOfRawDataIsABrokenRawWrite)
{
    // A case counts as broken only when both hold: the id is one of raw data and the write did not
    // succeed. The last two cases each fail one of these conditions.
    const struct
    {
        int id;
        UsbPipeResult result;
        bool broken;
    } cases[] = {
        {SysExCommand::SampleDataDirect, UsbPipeResult::stalled, true},
        {SysExCommand::SequenceDataDirect, UsbPipeResult::timeout, true},
        {SysExCommand::SampleDataDirect, UsbPipeResult::ok, false},
        {SysExCommand::SampleHeaderDump, UsbPipeResult::stalled, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        access.writeResult = c.result;
        SysExCommand command(c.id, toBlock(pattern(1000)));
        EXPECT_EQ(access.sendCommand(command, 100, nullptr), c.result == UsbPipeResult::ok);
        // The first call must be the one compared with the table, as it resets the state. That
        // reset also keeps one case from affecting the next on the shared pipe.
        EXPECT_EQ(access.takeRawDataWait() == UsbAccess::RawDataWait::mayWait, c.broken);
        EXPECT_EQ(access.takeRawDataWait(), UsbAccess::RawDataWait::unknown) << "taking it clears it";
    }
}

// A sample header or pattern information that gets no reply may have been
// taken all the same: the instrument then waits for the data it announced. An
// awaited reply after it shows that it reads messages again.
TEST(DirectUsbAccessBaseRawDataWait, AnAnnouncementWithoutAReplyMayLeaveTheInstrumentWaiting)
{
    using Wait = UsbAccess::RawDataWait;
    const SysExCommand header(SysExCommand::SampleHeaderDump, toBlock({0xD0, 0x07, 0, 0, 0xB0, 0x04, 0, 0}));
    // A header whose payload is all zeros announces no data, so an instrument that took it has
    // nothing to wait for.
    const SysExCommand emptyHeader(SysExCommand::SampleHeaderDump, toBlock({0, 0, 0, 0, 0, 0, 0, 0}));
    SysExCommand information(SysExCommand::SequenceInfoDump);
    // Value7 holds the pattern's data size, so these 40 bytes are what the instrument would wait
    // for.
    information.setParameter(SysExCommand::Value7, 40);
    const SysExCommand parameters(SysExCommand::SampleParameterDump, toBlock(pattern(64)));
    // One request, and whether the script answers it with Reply27.
    struct Exchange
    {
        SysExCommand request;
        bool answered;
    };
    const struct
    {
        const char* name;
        std::vector<Exchange> exchanges;
        // The state expected once all exchanges of the case are over; the last exchange that says
        // anything about the instrument decides it.
        Wait wait;
    } cases[] = {
        {"a header, no reply", {{header, false}}, Wait::mayWait},
        {"pattern information, no reply", {{information, false}}, Wait::mayWait},
        {"a header of no data, no reply", {{emptyHeader, false}}, Wait::unknown},
        {"another message, no reply", {{parameters, false}}, Wait::unknown},
        {"a header, answered", {{header, true}}, Wait::answering},
        {"a header without a reply, then a reply", {{header, false}, {parameters, true}}, Wait::answering},
        {"a reply, then a header without one", {{parameters, true}, {header, false}}, Wait::mayWait},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The small timing factors keep the unanswered cases short, since each of them has to sit
        // through a whole time-out.
        ScriptedPipeAccess access(UsbTiming{0.02, 0.02});
        ASSERT_EQ(access.open(), 0);
        access.setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
        // Taken by value because the table is const and the send needs a command it may change.
        for (auto exchange : c.exchanges)
        {
            // Queued before the receive starts; the script holds it until the first read asks for
            // it.
            if (exchange.answered)
                access.pushMessage(simpleReply(SysExCommand::Reply27));
            juce::Array<SysExCommand::CommandId> ids{SysExCommand::Reply27};
            access.startReceiveSpecificCommand(ids, nullptr);
            ASSERT_TRUE(access.sendCommand(exchange.request, 0, nullptr));
            EXPECT_EQ(access.waitCommand() != nullptr, exchange.answered);
            access.stopReceiveCommand();
        }
        // Asked only after the last exchange, because taking the state in between would clear what
        // the earlier exchanges left.
        EXPECT_EQ(access.takeRawDataWait(), c.wait);
        EXPECT_EQ(access.takeRawDataWait(), Wait::unknown) << "taking it clears it";
    }
}

// A request whose wait ended without its answer (a time-out or a cancel) may
// still be answered. A short reply names no request, but the instrument
// answers in turn: the first short reply after such a wait is that late
// answer, and a receive that does not await its id drops it (one that does
// takes it, as it takes a dump of its id). Once any awaited reply came, or
// after a wait no short reply answers, a short reply is handed on as before.
TEST(DirectUsbAccessBaseLateReply, TheShortReplyOwedToAnEndedWaitIsDroppedInTheNextReceive)
{
    using C = SysExCommand;
    using Ids = juce::Array<C::CommandId>;
    // The awaited ids decide whether an ended wait leaves a short reply owing. The write set and
    // the raw data request do; the inquiry does not, because its answer is not a short reply.
    const Ids write{C::Reply23, C::Reply21, C::Reply24, C::Reply22};
    const Ids header{C::Reply23, C::Reply27, C::Reply28, C::Reply29};
    const Ids inquiry{C::DeviceInquiryReply};
    const Ids global{C::GlobalDataDump};
    const Ids anyMessage{};
    const Ids rawData{C::SampleDataDirect};
    const Bytes identity{0xF0, 0x7E, 0x03, 0x06, 0x02, 0x7D, 0x7F, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0xF7};
    const Bytes globalDump = wireOf(SysExCommand(C::GlobalDataDump, toBlock(pattern(16))));
    // A message the instrument sends by itself when a knob is turned. It answers no request, so it
    // must not be mistaken for the late reply.
    SysExCommand knobTurned(C::ParameterChange);
    knobTurned.setParameter(C::Value4, 21);
    knobTurned.setParameter(C::Value5, 25);
    const Bytes parameterChange = wireOf(knobTurned);
    const Bytes r21 = simpleReply(C::Reply21);
    const Bytes r23 = simpleReply(C::Reply23);
    const Bytes r24 = simpleReply(C::Reply24);
    const Bytes r27 = simpleReply(C::Reply27);
    const Bytes r28 = simpleReply(C::Reply28);

    // A wait ends by its short time-out, by a cancel check that returns true, or with a message.
    enum Ending
    {
        timedOut,
        cancelled,
        answered
    };
    struct Exchange
    {
        Ids awaited;
        // Pushed when this exchange's request is written. A late answer to the previous request is
        // therefore listed here, ahead of the proper one.
        std::vector<Bytes> answer;
        Ending ending;
        /** The id the wait returns; None when it returns nothing. */
        int returned;
    };
    // For example, a write times out and the inquiry's script then pushes Reply23 and the
    // identity. Reply23 is the owed answer and is dropped, so the wait returns the identity. With
    // Reply23, Reply28 and the identity, only Reply23 is dropped and Reply28 is returned, although
    // it was not awaited.
    const struct
    {
        const char* name;
        std::vector<Exchange> exchanges;
    } cases[] = {
        {"a write that timed out, then an inquiry",
         {{write, {}, timedOut, C::None}, {inquiry, {r23, identity}, answered, C::DeviceInquiryReply}}},
        {"a write that was cancelled, then an inquiry",
         {{write, {}, cancelled, C::None}, {inquiry, {r23, identity}, answered, C::DeviceInquiryReply}}},
        {"a raw-data request that timed out, then an inquiry",
         {{rawData, {}, timedOut, C::None}, {inquiry, {r24, identity}, answered, C::DeviceInquiryReply}}},
        {"a write that timed out, then a step awaiting other short replies",
         {{write, {}, timedOut, C::None}, {header, {r21, r27}, answered, C::Reply27}}},
        {"a write that timed out, then a step awaiting that reply takes it, and owes nothing",
         {{write, {}, timedOut, C::None},
          {write, {r23}, answered, C::Reply23},
          {inquiry, {r24, identity}, answered, C::Reply24}}},
        {"a write that timed out, then a receive of any message",
         {{write, {}, timedOut, C::None}, {anyMessage, {r23, r24}, answered, C::Reply24}}},
        {"only the first short reply is the late one",
         {{write, {}, timedOut, C::None}, {inquiry, {r23, r28, identity}, answered, C::Reply28}}},
        {"a parameter changed on the instrument is handed on",
         {{write, {}, timedOut, C::None},
          {inquiry, {parameterChange, identity}, answered, C::ParameterChange}}},
        {"a write that was answered owes nothing",
         {{write, {r23}, answered, C::Reply23}, {inquiry, {r28, identity}, answered, C::Reply28}}},
        {"an inquiry that timed out owes no short reply",
         {{inquiry, {}, timedOut, C::None}, {inquiry, {r28, identity}, answered, C::Reply28}}},
        {"an awaited reply after the ended wait shows that nothing more is owed",
         {{write, {}, timedOut, C::None},
          {global, {globalDump}, answered, C::GlobalDataDump},
          {inquiry, {r24, identity}, answered, C::Reply24}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new pipe for each case, so that a reply still owed at the end of one cannot swallow a
        // message of the next.
        ScriptedPipeAccess access;
        ASSERT_EQ(access.open(), 0);
        for (const auto& exchange : c.exchanges)
        {
            // Set anew for every exchange, as it refers to the current one; it has to be in place
            // before the send below.
            access.onWrite = [&access, &exchange](const Bytes&)
            {
                for (const auto& message : exchange.answer)
                    access.pushMessage(message);
            };
            // Only the wait meant to end without its answer has a short time-out.
            access.setTimeOutMilliseconds(exchange.ending == timedOut ? shortTimeOutMs
                                                                      : UsbTiming::jobTimeOutMs);
            // The script answers any write in the same way, so one request id will do for every
            // exchange except those for raw data.
            SysExCommand request(C::RequestGlobalData);
            auto ids = exchange.awaited;
            if (ids == rawData)
            {
                // Raw data needs the overload with the expected byte count, since the data itself
                // carries no length.
                access.startReceiveSpecificCommand(C::SampleDataDirect, 1000, nullptr);
                request = SysExCommand(C::RequestSampleData);
            }
            else if (ids.isEmpty())
            {
                // An empty set stands for a receive of any message, here limited to four.
                access.startReceiveCommand(4);
            }
            else
            {
                access.startReceiveSpecificCommand(ids, nullptr);
            }
            ASSERT_TRUE(access.sendCommand(request, 0, nullptr));
            // The cancel check returns true at once, so this wait ends long before its time-out.
            const auto reply =
                exchange.ending == cancelled ? access.waitCommand([] { return true; }) : access.waitCommand();
            // A missing reply is mapped to None so that both outcomes fit the one column of the
            // table.
            EXPECT_EQ(reply != nullptr ? reply->getCommandId() : int(C::None), exchange.returned);
            // Ends the receive even after an answer, so that the next exchange starts one of its
            // own.
            access.stopReceiveCommand();
        }
    }
}

TEST_F(DirectUsbAccessBaseTest, ReceivesTheAwaitedReply)
{
    access.onWrite = [&](const Bytes& written)
    {
        // Only the exact packets of the inquiry are answered; a request with any other bytes would
        // run into the time-out and fail on the null reply.
        if (written == ScriptedPipeAccess::packetsOf({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}))
            access.pushMessage(
                {0xF0, 0x7E, 0x03, 0x06, 0x02, 0x7D, 0x7F, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0xF7});
    };
    // This overload also accepts an id that is not raw data; the size is then 0.
    access.startReceiveSpecificCommand(SysExCommand::DeviceInquiryReply, 0, nullptr);
    SysExCommand request(SysExCommand::DeviceInquiryRequest);
    ASSERT_TRUE(access.sendCommand(request, 0, nullptr));
    // Six SysEx bytes fill two packets. Their header bytes differ because the second one ends the
    // message.
    EXPECT_EQ(hex(access.writes().at(0)), "14 F0 7E 7F 17 06 01 F7");
    auto reply = access.waitCommand();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->getCommandId(), SysExCommand::DeviceInquiryReply);
    // The channel is the third byte of the scripted reply, 03.
    EXPECT_EQ(reply->getChannel(), 3);
    EXPECT_EQ(reply->getParameter(SysExCommand::Value6), 1);
    // It is handed out once.
    EXPECT_EQ(access.waitCommand(), nullptr);
}

TEST_F(DirectUsbAccessBaseTest, HandsOutUnrelatedMessagesFirstInArrivalOrder)
{
    // Only the last of the three is awaited, yet the two before it must not be lost or overtaken.
    access.onWrite = [&](const Bytes&)
    {
        access.pushMessage(simpleReply(SysExCommand::Reply24));
        access.pushMessage(simpleReply(SysExCommand::Reply29));
        access.pushMessage(sampleHeaderReply(3));
    };
    auto first = exchange(SysExCommand::SampleHeaderDump, SysExCommand::RequestSampleHeader);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getCommandId(), SysExCommand::Reply24);
    // Further waits draw on the same receive; no new start or request is needed.
    auto second = access.waitCommand();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getCommandId(), SysExCommand::Reply29);
    auto third = access.waitCommand();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getCommandId(), SysExCommand::SampleHeaderDump);
    EXPECT_EQ(third->getParameter(SysExCommand::Sample), 3);
    EXPECT_EQ(hex(third->getDataRef()), "D0 07 00 00 B0 04 00 FF");
}

TEST_F(DirectUsbAccessBaseTest, AnyReceiveKeepsAtMostTheMaximumCount)
{
    Bytes both = ScriptedPipeAccess::packetsOf(simpleReply(SysExCommand::Reply21));
    const Bytes second = ScriptedPipeAccess::packetsOf(simpleReply(SysExCommand::Reply23));
    both.insert(both.end(), second.begin(), second.end());
    // Both replies come in one read, so the second is already there when the limit of one is
    // reached and has to be discarded.
    access.push({UsbPipeResult::ok, both});
    access.startReceiveCommand(1);
    // A second read call shows that the result of the first read, with both replies in it, has
    // been dealt with.
    access.waitUntilReadCalls(2);
    auto first = access.waitCommand();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getCommandId(), SysExCommand::Reply21);
    // Shortened only now, as the wait that follows is meant to end with nothing.
    access.setTimeOutMilliseconds(shortTimeOutMs);
    EXPECT_EQ(access.waitCommand(), nullptr);
    access.stopReceiveCommand();
}

TEST_F(DirectUsbAccessBaseTest, ReceivesRawDataAfterTheMarker)
{
    struct Case
    {
        int size;
        std::vector<int> readSizes;
        std::vector<double> progress;
    };
    // The first read asks for 64 bytes to find the marker. The data then follows in reads of at
    // most 16384 bytes, the last one cut to what is left: 40000 - 2 * 16384 = 7232. Progress is
    // reported after each data read, the first here being 16384 / 40000 = 0.4096.
    const Case cases[] = {
        {40000, {64, 16384, 16384, 7232}, {16384.0 / 40000, 32768.0 / 40000, 1.0}},
        {100, {64, 100}, {1.0}},
        {16384, {64, 16384}, {1.0}},
    };
    for (const auto& c : cases)
    {
        // A local pipe, so that the list of read sizes starts empty for each case.
        ScriptedPipeAccess pipe;
        ASSERT_EQ(pipe.open(), 0);
        const Bytes data = pattern(c.size);
        pipe.onWrite = [&](const Bytes&)
        {
            // Marker and data come as separate results, so no data byte is mixed into the marker
            // read.
            pipe.pushMarker();
            pipe.push({UsbPipeResult::ok, data});
        };
        ProgressRecorder progress;
        pipe.startReceiveSpecificCommand(SysExCommand::SampleDataDirect, c.size, &progress);
        SysExCommand request(SysExCommand::RequestSampleData);
        ASSERT_TRUE(pipe.sendCommand(request, 0, nullptr));
        auto reply = pipe.waitCommand();
        ASSERT_NE(reply, nullptr) << c.size;
        EXPECT_EQ(reply->getCommandId(), SysExCommand::SampleDataDirect);
        EXPECT_TRUE(toBytes(reply->getDataRef()) == data) << c.size;
        EXPECT_EQ(pipe.readSizes(), c.readSizes) << c.size;
        EXPECT_EQ(progress.progress(), c.progress) << c.size;
    }
}

TEST_F(DirectUsbAccessBaseTest, ShortReadsAndOddPiecesAreByteExact)
{
    // Raw data in odd pieces; some reads time out after part of their bytes came.
    const Bytes data = pattern(5000);
    access.onWrite = [&](const Bytes&)
    {
        Bytes markerAndStart(DirectUsbAccessBase::rawDataMarker,
                             DirectUsbAccessBase::rawDataMarker + DirectUsbAccessBase::rawDataMarkerSize);
        // Seven data bytes share a read with the marker; whatever follows the marker has to count
        // as the start of the data.
        markerAndStart.insert(markerAndStart.end(), data.begin(), data.begin() + 7);
        access.push({UsbPipeResult::ok, markerAndStart});
        size_t pos = 7;
        // The pieces grow as 1, 4, 13, 40, 121, 364, 1093 and 3280 bytes, and the last one holds
        // the remaining 77. Every second piece comes with a time-out result, whose bytes must
        // still be kept.
        int piece = 1;
        for (int index = 0; pos < data.size(); ++index)
        {
            const size_t n = std::min(data.size() - pos, static_cast<size_t>(piece));
            access.push({index % 2 == 1 ? UsbPipeResult::timeout : UsbPipeResult::ok,
                         Bytes(data.begin() + static_cast<std::ptrdiff_t>(pos),
                               data.begin() + static_cast<std::ptrdiff_t>(pos + n))});
            pos += n;
            piece = piece * 3 + 1;
        }
    };
    // Uses the pattern data id, so both kinds of raw data are covered by these tests.
    access.startReceiveSpecificCommand(SysExCommand::SequenceDataDirect, 5000, nullptr);
    SysExCommand request(SysExCommand::RequestSequenceData);
    ASSERT_TRUE(access.sendCommand(request, 0, nullptr));
    auto reply = access.waitCommand();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(toBytes(reply->getDataRef()), data);

    // A SysEx reply in short reads, one of which timed out with bytes in it.
    const Bytes packets = ScriptedPipeAccess::packetsOf(sampleHeaderReply(35));
    access.onWrite = [&](const Bytes&)
    {
        // The cuts after 4 and 12 bytes fall between packets; cuts inside a packet have a test of
        // their own.
        access.push({UsbPipeResult::ok, Bytes(packets.begin(), packets.begin() + 4)});
        access.push({UsbPipeResult::timeout, Bytes(packets.begin() + 4, packets.begin() + 12)});
        access.push({UsbPipeResult::ok, Bytes(packets.begin() + 12, packets.end())});
    };
    auto header = exchange(SysExCommand::SampleHeaderDump, SysExCommand::RequestSampleHeader);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getParameter(SysExCommand::Sample), 35);
    EXPECT_EQ(hex(header->getDataRef()), "D0 07 00 00 B0 04 00 FF");
}

TEST_F(DirectUsbAccessBaseTest, PacketsSplitAcrossReadsMakeTheWholeReply)
{
    const Bytes packets = ScriptedPipeAccess::packetsOf(sampleHeaderReply(12));
    // None of these sizes is a multiple of four, so reads end in the middle of packets and the
    // receiver has to keep the incomplete rest for the next read.
    for (const size_t piece : {size_t{1}, size_t{5}, size_t{7}})
    {
        SCOPED_TRACE(piece);
        access.onWrite = [&](const Bytes&)
        {
            // The end of a piece is limited to the packet data, so the last one may be shorter.
            for (size_t pos = 0; pos < packets.size(); pos += piece)
                access.push({UsbPipeResult::ok, Bytes(packets.begin() + static_cast<std::ptrdiff_t>(pos),
                                                      packets.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                            packets.size(), pos + piece)))});
        };
        auto header = exchange(SysExCommand::SampleHeaderDump, SysExCommand::RequestSampleHeader);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->getParameter(SysExCommand::Sample), 12);
        EXPECT_EQ(hex(header->getDataRef()), "D0 07 00 00 B0 04 00 FF");
    }
}

TEST_F(DirectUsbAccessBaseTest, AMarkerIsNoReplyUnlessRawDataIsAwaited)
{
    access.onWrite = [&](const Bytes&)
    {
        // The marker comes first and must be skipped without spoiling the message behind it.
        access.pushMarker();
        access.pushMessage(sampleHeaderReply(1));
    };
    auto reply = exchange(SysExCommand::SampleHeaderDump, SysExCommand::RequestSampleHeader);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->getCommandId(), SysExCommand::SampleHeaderDump);
    EXPECT_EQ(reply->getParameter(SysExCommand::Sample), 1);

    // While raw data is awaited, a reply without data arrives as a message.
    access.onWrite = [&](const Bytes&) { access.pushMessage(simpleReply(SysExCommand::Reply24)); };
    // The receiver is now looking for a marker, but has to recognise an ordinary message in its
    // place; otherwise a refusal would end as a time-out.
    access.startReceiveSpecificCommand(SysExCommand::SampleDataDirect, 1000, nullptr);
    SysExCommand request(SysExCommand::RequestSampleData);
    ASSERT_TRUE(access.sendCommand(request, 0, nullptr));
    auto refused = access.waitCommand();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->getCommandId(), SysExCommand::Reply24);
}

TEST_F(DirectUsbAccessBaseTest, ReportsSysExProgressWithinRange)
{
    SysExCommand dump(SysExCommand::CurrentBankDataDump, toBlock(pattern(2420)));
    const Bytes wire = wireOf(dump);
    access.onWrite = [&](const Bytes&) { access.pushMessage(wire); };
    ProgressRecorder progress;
    // Either id would end the wait; the dump that arrives carries the first.
    juce::Array<SysExCommand::CommandId> ids{SysExCommand::CurrentBankDataDump, SysExCommand::BankDataDump};
    access.startReceiveSpecificCommand(ids, &progress);
    SysExCommand request(SysExCommand::RequestCurrentBankData);
    ASSERT_TRUE(access.sendCommand(request, 0, nullptr));
    auto reply = access.waitCommand();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(toBytes(reply->getDataRef()), pattern(2420));

    const auto values = progress.progress();
    ASSERT_EQ(values.size(), 3u);
    // Progress counts SysEx bytes, which come three to a packet: 1026 and 2049 are the first
    // multiples of three above 1024 and 2048. The total is the length of the whole message, so the
    // last value is exactly 1.
    EXPECT_NEAR(values[0], 1026.0 / static_cast<double>(wire.size()), 1e-9);
    EXPECT_NEAR(values[1], 2049.0 / static_cast<double>(wire.size()), 1e-9);
    EXPECT_DOUBLE_EQ(values[2], 1.0);
}

TEST(DirectUsbAccessBaseTiming, SilenceReturnsNull)
{
    // With both timing factors at 0.02 the job time-out passes quickly; the test with full timing
    // checks its real length.
    ScriptedPipeAccess quiet(UsbTiming{0.02, 0.02});
    ASSERT_EQ(quiet.open(), 0);
    quiet.setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
    juce::Array<SysExCommand::CommandId> ids{SysExCommand::Reply21};
    quiet.startReceiveSpecificCommand(ids, nullptr);
    EXPECT_EQ(quiet.waitCommand(), nullptr);
    quiet.stopReceiveCommand();
}

TEST_F(DirectUsbAccessBaseTest, ATrickleOfDataNeverTimesOut)
{
    // Uses its own pipe with unscaled timing, because the whole transfer must last longer than the
    // real time-out.
    ScriptedPipeAccess slow(UsbTiming{});
    ASSERT_EQ(slow.open(), 0);
    slow.setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
    // 45 packets, one every 125 ms: about 5.6 s in all, never 5 s of silence.
    SysExCommand dump(SysExCommand::EffectDataDump, toBlock(pattern(100)));
    const Bytes packets = ScriptedPipeAccess::packetsOf(wireOf(dump));
    // One packet of four bytes per read, each after a delay of 125 ms. The silence is measured
    // from the last data, so every packet gives the receive a new full time-out.
    for (size_t i = 0; i < packets.size(); i += 4)
        slow.push({UsbPipeResult::ok,
                   Bytes(packets.begin() + static_cast<std::ptrdiff_t>(i),
                         packets.begin() + static_cast<std::ptrdiff_t>(i + 4)),
                   125});
    juce::Array<SysExCommand::CommandId> ids{SysExCommand::EffectDataDump};
    slow.startReceiveSpecificCommand(ids, nullptr);
    auto reply = slow.waitCommand();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(toBytes(reply->getDataRef()), pattern(100));
}

TEST_F(DirectUsbAccessBaseTest, AStopWakesARead)
{
    access.startReceiveCommand(1);
    // Nothing was scripted, so the read has no data to return and only the stop can end it early.
    access.stopReceiveCommand();
    EXPECT_TRUE(access.wasWoken());
    EXPECT_EQ(access.waitCommand(), nullptr);
}

TEST_F(DirectUsbAccessBaseTest, NoDeviceEndsTheReceiveAtOnce)
{
    access.setTimeOutMilliseconds(0); // no time-out: only the end of the receive can return
    access.push({UsbPipeResult::noDevice, {}});
    juce::Array<SysExCommand::CommandId> ids{SysExCommand::Reply21};
    access.startReceiveSpecificCommand(ids, nullptr);
    EXPECT_EQ(access.waitCommand(), nullptr);
    // A single read shows that a missing device is final, unlike the failed and stalled results in
    // the next test, after which reading goes on.
    EXPECT_EQ(access.readSizes().size(), 1u);
}

TEST_F(DirectUsbAccessBaseTest, ReadErrorsBackOffAndGoOn)
{
    // Neither error may end the receive or discard the reply that follows it.
    access.push({UsbPipeResult::failed, {}});
    access.push({UsbPipeResult::stalled, {}});
    access.pushMessage(simpleReply(SysExCommand::Reply23));
    juce::Array<SysExCommand::CommandId> ids{SysExCommand::Reply23};
    access.startReceiveSpecificCommand(ids, nullptr);
    auto reply = access.waitCommand();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->getCommandId(), SysExCommand::Reply23);
}

TEST_F(DirectUsbAccessBaseTest, StaleHalfMessagesDoNotPrefixTheNextReply)
{
    // Whole packets of half a message, and half a packet more.
    for (const int stale : {8, 10})
    {
        SCOPED_TRACE(stale);
        const Bytes packets = ScriptedPipeAccess::packetsOf(sampleHeaderReply(7));
        // 8 bytes are two whole packets and leave six SysEx bytes without an end; 10 bytes add
        // half of a third packet. This covers leftovers both in the message and in the packet
        // being put together.
        access.push({UsbPipeResult::ok, Bytes(packets.begin(), packets.begin() + stale)});
        access.setTimeOutMilliseconds(shortTimeOutMs);
        juce::Array<SysExCommand::CommandId> ids{SysExCommand::SampleHeaderDump};
        access.startReceiveSpecificCommand(ids, nullptr);
        // The half message must not be handed out; it stays behind when this wait times out.
        EXPECT_EQ(access.waitCommand(), nullptr);

        // The full time-out is restored, as the next exchange is expected to get its answer.
        access.setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
        access.onWrite = [&](const Bytes&) { access.pushMessage(simpleReply(SysExCommand::Reply27)); };
        // Starting a new receive has to drop the leftovers, or the new reply would be appended to
        // the old half message.
        auto reply = exchange(SysExCommand::Reply27, SysExCommand::SampleHeaderDump);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->getCommandId(), SysExCommand::Reply27);
        juce::MemoryBlock wire;
        reply->getSysExData(wire, true);
        // The id alone could match in spite of extra bytes, so the whole message is compared.
        EXPECT_EQ(hex(wire), hex(simpleReply(SysExCommand::Reply27)));
    }
}

TEST_F(DirectUsbAccessBaseTest, CloseEndsWaitsAndLaterStarts)
{
    // With 0 the wait has no time-out, so only close() can release the waiting thread; if it did
    // not, the join would hang.
    access.setTimeOutMilliseconds(0);
    juce::Array<SysExCommand::CommandId> ids{SysExCommand::Reply21};
    access.startReceiveSpecificCommand(ids, nullptr);
    // Starts non-null, so that null after the join proves the wait returned and assigned its
    // result.
    std::unique_ptr<SysExCommand> result = std::make_unique<SysExCommand>(SysExCommand::Reply21);
    std::thread waiter([&] { result = access.waitCommand(); });
    // This may run before or after the thread has begun to wait; the wait must return null either
    // way.
    access.close();
    waiter.join();
    EXPECT_EQ(result, nullptr);

    EXPECT_FALSE(access.isOpened());
    // Comparing the counts shows that a start on a closed pipe reads nothing, even with a message
    // ready.
    const size_t readsBefore = access.readSizes().size();
    access.pushMessage(simpleReply(SysExCommand::Reply21));
    access.startReceiveSpecificCommand(ids, nullptr);
    EXPECT_EQ(access.waitCommand(), nullptr);
    EXPECT_EQ(access.readSizes().size(), readsBefore);
    SysExCommand request(SysExCommand::RequestGlobalData);
    EXPECT_FALSE(access.sendCommand(request, 0, nullptr));

    // A closed pipe can be opened again, while a second open without a close in between is
    // refused.
    EXPECT_EQ(access.open(), 0);
    EXPECT_EQ(access.open(), UsbAccess::alreadyOpen);
}

TEST(DirectUsbAccessBaseTiming, NoNullBeforeFiveSecondsOfSilence)
{
    // Default timing with no scaling, since the real length of the time-out is what is checked
    // here.
    ScriptedPipeAccess access(UsbTiming{});
    ASSERT_EQ(access.open(), 0);
    access.setTimeOutMilliseconds(UsbTiming::jobTimeOutMs);
    juce::Array<SysExCommand::CommandId> ids{SysExCommand::Reply21};
    access.startReceiveSpecificCommand(ids, nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(access.waitCommand(), nullptr);
    // Only a lower bound is checked: a busy machine may make the wait longer without failing the
    // test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
    access.stopReceiveCommand();
}
