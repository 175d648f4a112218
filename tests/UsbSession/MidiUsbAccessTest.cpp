/*
 * Drives the MIDI transport through a CTBXMidi wrapper whose ports are fakes, and checks sending
 * in blocks, queuing of received messages and closing. Tests and fake ports share one Script,
 * where pending sends and port steps can be read back. setUp() has to run before anything can be
 * sent, as the access starts without a wrapper.
 */
#include <gtest/gtest.h>

#include "common/UsbSession/MidiUsbAccess.h"
#include "tests/tbx/FakeMidiPorts.h"

namespace
{
/** Supplies the two operations the transport leaves out and sets its wrapper over the fake ports. */
class TestMidiUsbAccess : public MidiUsbAccess
{
public:
    bool isValid() const override { return isOpened(); }
    // Does nothing, since these tests never wait for a particular command. Declaring it hides the
    // base's overloads of the same name, which the using-declaration brings back.
    void startReceiveSpecificCommand(juce::Array<SysExCommand::CommandId>&, UsbAccessCallback*,
                                     const SysExCommand*) override
    {
    }
    using MidiUsbAccess::startReceiveSpecificCommand;

    CTBXMidi* setUp(FakeMidiPorts::Script& script, bool openInput, bool openOutput)
    {
        m_midi = std::make_unique<CTBXMidi>(std::make_unique<FakeMidiPorts>(script));
        m_midi->Create("TBX");
        // Registers the access as listener, which is how messages analysed by the wrapper reach
        // its queue.
        m_midi->AddListener(this);
        if (openInput)
            m_midi->MidiInOpen(0);
        if (openOutput)
            m_midi->MidiOutOpen(0);
        // The access keeps ownership; the pointer is good until close() or another setUp().
        return m_midi.get();
    }
    CTBXMidi* midi() { return m_midi.get(); }
};

// Keeps the progress calls in order, so a test can match them one to one with the blocks sent.
struct ProgressRecorder : UsbAccessCallback
{
    void commandProgressUpdated(UsbAccess*, int id, double progress, bool sending) override
    {
        calls.push_back({id, progress, sending});
    }
    struct Call
    {
        int id;
        double progress;
        bool sending;
    };
    std::vector<Call> calls;
};

struct MidiUsbAccessFixture : ::testing::Test
{
    // Declared before access and so destroyed after it: the fake ports still refer to the script
    // while the wrapper goes away.
    FakeMidiPorts::Script script;
    TestMidiUsbAccess access;
    MidiUsbAccessFixture()
    {
        // One port on either side, so index 0 in setUp() is the one valid choice.
        script.sources = {{"", "In"}};
        script.destinations = {{"", "Out"}};
    }

    static SysExCommand request()
    {
        SysExCommand command(SysExCommand::RequestSampleParameter);
        command.setChannel(3);
        command.setParameter(SysExCommand::Bank, 2);
        command.setParameter(SysExCommand::Sample, 17);
        // Set to 1 on purpose, so that the clearing done by sendCommand() can be seen.
        command.setParameter(SysExCommand::Flag, 1);
        return command;
    }
};
} // namespace

TEST_F(MidiUsbAccessFixture, OpensNothingAndSendsOnlyThroughAnOpenOutput)
{
    // Returns 1 although nothing is opened, so callers have to ask isOpened() for the state.
    EXPECT_EQ(access.open(), 1);
    EXPECT_FALSE(access.isOpened());
    auto command = request();
    EXPECT_FALSE(access.sendCommand(command, 0, nullptr)) << "no wrapper";
    access.setUp(script, true, false);
    EXPECT_FALSE(access.isOpened());
    EXPECT_FALSE(access.sendCommand(command, 0, nullptr)) << "output closed";
    EXPECT_EQ(access.waitCommand(), nullptr);
    EXPECT_EQ(access.getTimeOutMilliseconds(), 2000);
}

TEST_F(MidiUsbAccessFixture, SendsTheFramedMessageWithTheFlagClearedInBlocks)
{
    access.setUp(script, true, true);
    EXPECT_TRUE(access.isOpened());
    auto command = request();
    SysExCommand expectedCommand = request();
    expectedCommand.setParameter(SysExCommand::Flag, 0);
    juce::MemoryBlock expected;
    expectedCommand.getSysExData(expected, true);
    const auto* bytes = static_cast<const std::uint8_t*>(expected.getData());
    const int total = static_cast<int>(expected.getSize());
    // Guarantees that a block size of 4 splits the message into at least two blocks.
    ASSERT_GT(total, 5);

    // 0 and -3 both mean the whole message in one block, the same outcome as passing its full
    // length.
    for (const int blockSize : {0, -3, 4, total})
    {
        script.sysExPending.clear();
        ProgressRecorder progress;
        ASSERT_TRUE(access.sendCommand(command, blockSize, &progress)) << blockSize;
        // The flag is cleared in the caller's own command, so the later rounds start with it
        // already at 0.
        EXPECT_EQ(command.getParameter(SysExCommand::Flag), 0);
        const int block = blockSize < 1 ? total : blockSize;
        // Rounds up: 10 bytes in blocks of 4 give (10 + 3) / 4 = 3 blocks, of 4, 4 and 2 bytes.
        const std::size_t blocks = static_cast<std::size_t>((total + block - 1) / block);
        ASSERT_EQ(script.sysExPending.size(), blocks) << blockSize;
        ASSERT_EQ(progress.calls.size(), blocks) << blockSize;
        std::vector<std::uint8_t> joined;
        for (std::size_t i = 0; i < blocks; ++i)
        {
            joined.insert(joined.end(), script.sysExPending[i].begin(), script.sysExPending[i].end());
            EXPECT_EQ(progress.calls[i].id, SysExCommand::RequestSampleParameter);
            EXPECT_TRUE(progress.calls[i].sending);
            // Progress counts the bytes handed over so far, including the current block, so the
            // last call reports 1.0.
            EXPECT_DOUBLE_EQ(progress.calls[i].progress, static_cast<double>(joined.size()) / total);
        }
        EXPECT_EQ(joined, std::vector<std::uint8_t>(bytes, bytes + total)) << blockSize;
        // Completes the outstanding sends before the next round clears the list.
        while (!script.sysExPending.empty())
            FakeMidiPorts::CompleteSend(script);
    }
}

TEST_F(MidiUsbAccessFixture, QueuesLongMessagesOnlyWhileReceiving)
{
    CTBXMidi* midi = access.setUp(script, true, true);
    juce::MemoryBlock reply;
    request().getSysExData(reply, true);
    // Plays the framed message into the wrapper as if it had come from the input port.
    const auto feed = [&]
    {
        midi->AnalyzeMidiBuffer(static_cast<int>(reply.getSize()),
                                static_cast<const unsigned char*>(reply.getData()));
    };

    feed();
    EXPECT_EQ(access.getQueuedCount(), 0);
    access.startReceiveCommand(1);
    EXPECT_EQ(access.getMaxCount(), 1);
    feed();
    feed();
    EXPECT_EQ(access.getQueuedCount(), 2) << "the maximum count is not applied";
    // Stopping also discards the two messages that were waiting, and the next one fed is not
    // queued.
    access.stopReceiveCommand();
    EXPECT_EQ(access.getQueuedCount(), 0);
    feed();
    EXPECT_EQ(access.getQueuedCount(), 0);
}

TEST_F(MidiUsbAccessFixture, CloseClosesAndDeletesTheWrapper)
{
    access.setUp(script, true, true);
    // Drops the steps recorded during setup, leaving those of close() for the exact comparison.
    script.steps.clear();
    access.close();
    EXPECT_EQ(access.midi(), nullptr);
    EXPECT_EQ(script.steps,
              (std::vector<std::string>{"disconnect", "in port disposed", "out port disposed", "dispose"}));
    // A second close finds no wrapper and must cope with that.
    access.close();
}
