// Writes the seed corpus of the fuzz targets from the program's own code:
// every file kind with varied content, clipboard blocks, pattern images,
// device messages and their USB packets, the instrument's side of every
// transfer job, the simulated instrument's bank for the bank receive, and the
// preferences and resource files. The Standard MIDI Files and audio files of other
// programs are made by scripts/fuzz with python3-mido and sox.
//
//   vxgbx-fuzz-seeds <corpus folder>     one folder per target below it

#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "common/Core/PreferencesData.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/ChunkWriter.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleSet.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceDataImporter.h"
#include "common/DataCenter/SequenceSet.h"
#include "common/DataCenter/SmfExportConverter.h"
#include "common/DataCenter/StoredBankData.h"
#include "common/UsbSession/BankWrite.h"
#include "common/UsbSession/DirectUsbAccessBase.h"
#include "common/UsbSession/SysExCommand.h"
#include "common/UsbSession/UsbMidiInterpreter.h"
#include "fuzz/AnswerScriptWriter.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/JobAnswerJobs.h"
#include "library/tbx/CTBXResource.h"
#include "platform/simulated/ModelInstrumentImageFactory.h"
#include "platform/simulated/PlainInstrumentImageFactory.h"

namespace
{
using Bytes = std::vector<std::uint8_t>;

// The folder every seed goes under. main sets it once, before any of the makers run, because save
// resolves each target folder against it.
juce::File g_root;

// Writes one seed as g_root/target/name and makes the target's folder on first use. Within a
// target the name is all that tells seeds apart, so the makers build names from a command id, a
// seed number or a job name.
void save(const juce::String& target, const juce::String& name, const void* data, size_t size)
{
    const auto folder = g_root.getChildFile(target);
    folder.createDirectory();
    vxfuzz::writeFile(folder.getChildFile(name), static_cast<const std::uint8_t*>(data), size);
}

void save(const juce::String& target, const juce::String& name, const juce::MemoryBlock& block)
{
    save(target, name, block.getData(), block.getSize());
}

// Goes through the item's own saveToStream, so the seed has the layout the program writes and
// follows any change to it without a second copy of the format here.
juce::MemoryBlock chunkOf(Data& item)
{
    juce::MemoryOutputStream out;
    item.saveToStream(&out);
    return out.getMemoryBlock();
}

/** A set's chunk around its children's chunks, the header as a save writes
    it: the children's count, and their length when they are all alike. */
juce::MemoryBlock setOf(const juce::String& id, const std::vector<juce::MemoryBlock>& children)
{
    // Both header values have to be known before the header is written, so the children are
    // measured first. Lengths 20, 20, 20 give a payload of 60 and an element size of 20. Lengths
    // 20, 30, 30 give 80 and 0: the second child differs from 20 and sets 0, and the third then
    // differs from 0. A single child counts as alike, and no children leave both at 0.
    int payload = 0;
    int elementSize = 0;
    for (size_t i = 0; i < children.size(); ++i)
    {
        const auto length = static_cast<int>(children[i].getSize());
        payload += length;
        elementSize = i == 0 || length == elementSize ? length : 0;
    }
    juce::MemoryOutputStream out;
    ChunkWriter(id, payload, 0, ChunkWriter::kFormatVersion, 0, static_cast<int>(children.size()),
                elementSize)
        .write(&out);
    for (const auto& child : children)
        out.write(child.getData(), child.getSize());
    return out.getMemoryBlock();
}

// Puts one leading byte before a block, for targets whose input starts with a selector. The
// pattern export target, for instance, reads its two channels from that byte and takes the rest as
// the image.
juce::MemoryBlock prefixed(std::uint8_t first, const juce::MemoryBlock& rest)
{
    juce::MemoryBlock block(&first, 1);
    block.append(rest.getData(), rest.getSize());
    return block;
}

/** A short tone of channels x frames at the rate, a little different per seed. */
void fillSample(SampleData& sample, int channels, int frames, int rate, int seed)
{
    // One frame more than asked for is allocated, and the loop below runs to i == frames
    // inclusive, so that last frame holds tone as well. Changing one bound without the other would
    // leave a frame unwritten or write past the end.
    sample.setSize(channels, frames + 1, rate);
    for (int ch = 0; ch < channels; ++ch)
    {
        // The phase advances by 0.05 * (seed + ch + 1) radians per frame, so the channels of one
        // sample differ in pitch, as do samples of neighbouring seeds. With seed 3, channel 0
        // steps by 0.2 and channel 1 by 0.25.
        auto* out = sample.getWritePointer(ch);
        for (int i = 0; i <= frames; ++i)
            out[i] = 0.5f * std::sin(0.05f * static_cast<float>((i + 1) * (seed + ch + 1)));
    }
    sample.modified();
    sample.setSampleName("SEED" + juce::String(seed));
    // The end point is the index of the last requested frame: 100 frames give 99. A count of 0
    // would give -1, so callers pass at least one frame. Odd seeds switch the loop on, and the
    // semitone runs through 0 to 4.
    sample.setParameter(SampleData::kEndPoint, frames - 1);
    sample.setParameter(SampleData::kLoop, seed & 1);
    sample.setParameter(SampleData::kSemitone, seed % 5);
}

/** A pattern image made by the exporter's inverse: notes on both tracks. */
SequenceData patternFromNotes(int seed)
{
    // A format 0 file of a few notes on channels 1 and 2, made by hand.
    Bytes track = {0x00, 0xFF, 0x03, 0x04, 'S', 'E', 'E', 'D', 0x00, 0xC1, static_cast<std::uint8_t>(seed)};
    // The number of notes grows with the seed, so each pattern has its own length: 8 notes for
    // seed 0 and 11 for seed 3.
    for (int i = 0; i < 8 + seed; ++i)
    {
        // Notes stay within 36 to 83 whatever the seed. Seed 2 starts with 38, 43, 48. The low bit
        // of i then alternates the channel nibble between 0 and 1.
        const auto note = static_cast<std::uint8_t>(36 + (i * 5 + seed) % 48);
        const auto channel = static_cast<std::uint8_t>(i & 1);
        // Each note is a delta time, a note-on, a second delta time and a note-off. Both deltas
        // are 0x30, or 48 ticks, so at the 96 ticks per quarter note given in the header a note
        // sounds for an eighth and rests for an eighth. Status bytes are written out every time,
        // without running status.
        for (const std::uint8_t b :
             {std::uint8_t(0x30), std::uint8_t(0x90 | channel), note, std::uint8_t(100), std::uint8_t(0x30),
              std::uint8_t(0x80 | channel), note, std::uint8_t(0)})
            track.push_back(b);
    }
    // The end-of-track event has to be in the track before its length is taken below, as the
    // length in the MTrk header covers it.
    for (const std::uint8_t b : std::initializer_list<std::uint8_t>{0x00, 0xFF, 0x2F, 0x00})
        track.push_back(b);
    // The header says format 0, one track and 96 ticks per quarter note. It ends with the track's
    // tag, so the length bytes must follow directly.
    Bytes smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    // The length is written with the high byte first, as the file format demands. Seed 0 gives 11
    // bytes of opening events, 8 notes of 8 bytes and 4 bytes of end, 79 in all, stored as 00 00
    // 00 4F.
    const auto length = static_cast<std::uint32_t>(track.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        smf.push_back(static_cast<std::uint8_t>(length >> shift));
    smf.insert(smf.end(), track.begin(), track.end());

    SequenceData pattern;
    // The importer takes a file, not a buffer, so the bytes pass through the scratch folder. Every
    // call uses the same file name, which works because the import is done before the function
    // returns. The 0 and 1 given to the importer equal the two channel nibbles the notes use.
    const auto file = vxfuzz::getScratchFolder().getChildFile("seed.mid");
    vxfuzz::writeFile(file, smf.data(), smf.size());
    SequenceDataImporter().execute(&pattern, file, 0, 1);
    return pattern;
}

// Builds the seeds that hold saved chunks, and from the same samples and patterns the clipboard
// and pattern export seeds. Most targets get an object as constructed first and then one with
// changed content.
void makeChunkFiles()
{
    {
        GlobalData global;
        save("fuzz_chunk_global", "default", chunkOf(global));
        // The varied image is set through the packed form, so what is saved is what the setter
        // made of these bytes. The values climb by 3 and wrap at 256: byte 0 is 1, byte 84 is 253
        // and byte 85 is 0.
        auto image = global.getPackedGlobalData();
        for (size_t i = 0; i < image.bytes.size(); ++i)
            image.bytes[i] = static_cast<unsigned char>(i * 3 + 1);
        global.setByPackedGlobalData(image);
        save("fuzz_chunk_global", "varied", chunkOf(global));
    }
    {
        struct Shape
        {
            int channels, frames, rate;
        };
        // Mono and stereo at four rates. The shape with 0 frames stands for an empty sample: it
        // skips fillSample, which would set an end point of -1, and is saved as constructed.
        const Shape shapes[] = {
            {1, 0, 48000}, {1, 100, 48000}, {2, 64, 24000}, {1, 300, 12000}, {2, 17, 6000}};
        int seed = 0;
        for (const auto& shape : shapes)
        {
            SampleData sample;
            if (shape.frames > 0)
                fillSample(sample, shape.channels, shape.frames, shape.rate, seed);
            const auto chunk = chunkOf(sample);
            save("fuzz_chunk_sample", "sample" + juce::String(seed), chunk);
            // Clipboard seeds of samples lead with 0 to 4, and those of patterns further down with
            // 0x80 to 0x83, so the top bit of the first byte tells the two kinds apart.
            save("fuzz_clipboard", "sample" + juce::String(seed),
                 prefixed(static_cast<std::uint8_t>(seed), chunk));
            ++seed;
        }
    }
    {
        SequenceSet patterns;
        save("fuzz_chunk_patternset", "default", chunkOf(patterns));
        // Fills slots 0, 3, 6 and 9 and leaves the ones between as constructed, so the saved set
        // mixes both.
        for (int i = 0; i < 4; ++i)
            *patterns.getSequenceData(i * 3) = patternFromNotes(i);
        save("fuzz_chunk_patternset", "notes", chunkOf(patterns));
        for (int i = 0; i < 4; ++i)
        {
            const auto pattern = patternFromNotes(i);
            save("fuzz_clipboard", "pattern" + juce::String(i),
                 prefixed(static_cast<std::uint8_t>(0x80 | i), pattern.getImage()));
            // The export target takes the global channel from the low four bits and the keyboard
            // channel from the high four. This gives 0x01, 0x12, 0x23 and 0x34, so the two
            // channels differ in every seed; i = 3 means keyboard channel 3 and global channel 4.
            save("fuzz_pattern_export", "pattern" + juce::String(i),
                 prefixed(static_cast<std::uint8_t>(0x10 * i + i + 1), pattern.getImage()));
        }
        save("fuzz_pattern_export", "initial", prefixed(0x10, SequenceData().getImage()));
    }
    {
        BankData bank;
        save("fuzz_chunk_bank", "default", chunkOf(bank));
        bank.setBankName("SEEDBANK");
        bank.setBpm(1405);
        // Slots 0 and 35 are the first and last of a bank's 36 samples, one mono and one stereo,
        // so both ends of the sample set carry data.
        fillSample(*bank.getSampleData(0), 1, 200, 48000, 7);
        fillSample(*bank.getSampleData(35), 2, 50, 24000, 8);
        *bank.getSequenceData(0) = patternFromNotes(2);
        bank.getEffectData()->setEffectType(3);
        save("fuzz_chunk_bank", "varied", chunkOf(bank));

        // All-data files with fewer banks than the eight slots: the load
        // reads the banks there are and changes only their slots, so one or
        // two banks take every step of the eight at an eighth of the bytes.
        // The banks are in the form a save writes; the short bank holds one
        // sample and one pattern, a form only its decoding takes.
        BankData plain;
        GlobalData global;
        global.setParameter(GlobalData::kMetronome, 1);
        const auto globalChunk = chunkOf(global);
        // The ids come from throwaway objects, so the chunks put together by setOf carry the same
        // ids as the classes themselves.
        const auto allId = AllData().getStreamId();
        const auto setId = BankSet().getStreamId();
        // The nesting is all data, holding a bank set and then the global chunk. With one bank in
        // it, the bank set's header gives a count of 1 and that bank's length as the element size.
        save("fuzz_chunk_alldata", "one", setOf(allId, {setOf(setId, {chunkOf(plain)}), globalChunk}));
        save("fuzz_chunk_alldata", "two",
             setOf(allId, {setOf(setId, {chunkOf(bank), chunkOf(plain)}), globalChunk}));
        // The four children are in a fixed order: the bank's child 0, the sample set, the pattern
        // set and the effect. Each set is rebuilt with a single element, so its header says 1
        // instead of the usual 36 or 16.
        const auto shortBank =
            setOf(bank.getStreamId(),
                  {chunkOf(*bank.getChildData(0)),
                   setOf(bank.getSampleSet()->getStreamId(), {chunkOf(*bank.getSampleData(0))}),
                   setOf(bank.getSequenceSet()->getStreamId(), {chunkOf(*bank.getSequenceData(0))}),
                   chunkOf(*bank.getEffectData())});
        save("fuzz_chunk_alldata", "short", setOf(allId, {setOf(setId, {shortBank}), globalChunk}));
    }
}
} // namespace

namespace
{
/** Every command of the table, with parameters and a payload of its size. */
std::vector<juce::MemoryBlock> deviceMessages()
{
    std::vector<juce::MemoryBlock> messages;
    // Messages are appended in id order with none left out, so a message's index is its command
    // id. makeDeviceSeeds depends on this when it names the seeds and when it looks up
    // messages[id].
    for (int id = 0; id < SysExCommand::NumCommandIds; ++id)
    {
        SysExCommand command(id);
        // Channels cycle through 0 to 2 and parameters through 0 to 6, so neighbouring parameters
        // differ: command 5 gets 5, 6, 0 and so on.
        command.setChannel(id % 3);
        for (int p = 0; p < SysExCommand::NumParameters; ++p)
            command.setParameter(p, (id + p) % 7);
        int payload = SysExCommand::getFixedPayloadSize(id);
        // Dumps in this id range without a fixed payload size still get 20 bytes, as they would
        // otherwise go out with no payload. The range test depends on the order of the command
        // ids.
        if (payload == 0 && id >= SysExCommand::CurrentBankDataDump && id <= SysExCommand::EffectDataDump)
            payload = 20;
        if (payload > 0)
        {
            juce::MemoryBlock data(static_cast<size_t>(payload));
            // The values wrap at 256 and reach past 127: for command 0, byte 4 is 148. Since a
            // system exclusive message can carry only 7 bits per data byte, such values put the
            // encoding of the payload to use.
            for (int i = 0; i < payload; ++i)
                static_cast<std::uint8_t*>(data.getData())[i] = static_cast<std::uint8_t>(i * 37 + id);
            command.setDataRef(data);
        }
        juce::MemoryBlock block;
        // The two device inquiry commands have a call of their own to build their bytes; all
        // others share getSysExData.
        if (id == SysExCommand::DeviceInquiryRequest || id == SysExCommand::DeviceInquiryReply)
            command.getDeviceInquirySysExData(block, true);
        else
            command.getSysExData(block, true);
        messages.push_back(block);
    }
    return messages;
}

// Turns a message into the USB packets that would carry it, on the cable used for messages. Only
// createPackets is called on this interpreter, which is why it can be built with a null argument.
juce::MemoryBlock packetsOf(const juce::MemoryBlock& message)
{
    UsbMidiInterpreter interpreter(nullptr);
    juce::MemoryBlock packets;
    interpreter.createPackets(message, packets, DirectUsbAccessBase::messageCable, false);
    return packets;
}

/** Pieces of at most 64 bytes, each led by its length less one. */
void appendPieces(juce::MemoryOutputStream& out, const juce::MemoryBlock& bytes)
{
    // Storing the length less one lets 1 to 64 be written as 0 to 63. A block of 150 bytes becomes
    // pieces of 64, 64 and 22, led by 63, 63 and 21. An empty block adds nothing.
    const auto* p = static_cast<const std::uint8_t*>(bytes.getData());
    for (size_t i = 0; i < bytes.getSize(); i += 64)
    {
        const size_t n = juce::jmin<size_t>(64, bytes.getSize() - i);
        out.writeByte(static_cast<char>(n - 1));
        out.write(p + i, n);
    }
}

// Turns each device message into seeds for the message decoder, the USB interpreter, the port
// parser and the transport, then adds transport seeds for raw data and for several replies. A
// transport seed opens with a byte from 0 to 3 that sets its kind: any, one, raw or several.
void makeDeviceSeeds()
{
    const auto messages = deviceMessages();
    for (size_t id = 0; id < messages.size(); ++id)
    {
        const auto& message = messages[id];
        const auto name = "command" + juce::String(static_cast<int>(id));
        save("fuzz_sysex", name, message);
        // Drops the first and last byte, which leaves the message without its F0 and F7. The
        // message must be at least 2 bytes long, or the size would wrap around.
        save("fuzz_sysex", name + "-unframed", static_cast<const char*>(message.getData()) + 1,
             message.getSize() - 2);

        const auto packets = packetsOf(message);
        juce::MemoryOutputStream usb;
        // This byte varies with the id and wraps at 256: command 1 gives 17 and command 16 gives
        // 16.
        usb.writeByte(static_cast<char>(id * 17));
        for (size_t i = 0; i < packets.getSize(); i += 48)
        {
            // Unlike appendPieces, the length is stored as it is, not less one. USB MIDI packets
            // are 4 bytes long, so a piece of 48 holds 12 of them and none is cut in two.
            const size_t n = juce::jmin<size_t>(48, packets.getSize() - i);
            usb.writeByte(static_cast<char>(n));
            usb.write(static_cast<const char*>(packets.getData()) + i, n);
        }
        save("fuzz_usbmidi", name, usb.getMemoryBlock());

        // The MIDI port parser: the message between short messages, in packets of 5 bytes.
        juce::MemoryOutputStream port;
        // The parser target adds one to this byte to get its packet length.
        port.writeByte(4);
        // A note-on and a timing clock byte take the first 4 bytes, so the message's first byte
        // ends the first packet and the rest arrives in later ones. The parser thus has to carry
        // an unfinished message from packet to packet. The program change after it shows whether
        // short messages are picked up again.
        port.write("\x90\x3c\x64\xf8", 4);
        port.write(message.getData(), message.getSize());
        port.write("\xc0\x05", 2);
        save("fuzz_midi_parser", name, port.getMemoryBlock());

        juce::MemoryOutputStream any;
        any.writeByte(0);
        any.writeByte(2);
        appendPieces(any, packets);
        save("fuzz_transport", "any-" + name, any.getMemoryBlock());

        juce::MemoryOutputStream one;
        one.writeByte(1);
        // The second byte is the id of the command that follows, so the reply awaited is the one
        // that arrives.
        one.writeByte(static_cast<char>(id));
        appendPieces(one, packets);
        save("fuzz_transport", "one-" + name, one.getMemoryBlock());
    }

    // Raw data after its marker, of the size awaited, short and long.
    for (const int size : {16, 300, 4096})
    {
        for (const int extra : {0, -5, 7})
        {
            juce::MemoryOutputStream raw;
            raw.writeByte(2);
            raw.writeByte(static_cast<char>(size & 1));
            // The awaited size has its high byte first: 300 is written as 0x01, 0x2C. It counts
            // the data alone, not the marker before it.
            raw.writeByte(static_cast<char>(size >> 8));
            raw.writeByte(static_cast<char>(size & 0xFF));
            juce::MemoryBlock bytes(DirectUsbAccessBase::rawDataMarker,
                                    DirectUsbAccessBase::rawDataMarkerSize);
            // With a size of 300 the data is 300, 295 or 307 bytes long, while the size written
            // above stays 300.
            juce::MemoryBlock data(static_cast<size_t>(size + extra));
            for (size_t i = 0; i < data.getSize(); ++i)
                static_cast<std::uint8_t*>(data.getData())[i] = static_cast<std::uint8_t>(i * 13);
            bytes.append(data.getData(), data.getSize());
            // Marker and data are cut into pieces as one block, so the first piece holds the
            // marker together with the start of the data.
            appendPieces(raw, bytes);
            // Adding 5 keeps a minus sign out of the name: the endings 5, 0 and 12 mean exact, 5
            // bytes short and 7 bytes long.
            save("fuzz_transport", "raw-" + juce::String(size) + "-" + juce::String(extra + 5),
                 raw.getMemoryBlock());
        }
    }

    // Several replies, one of them awaited.
    juce::MemoryOutputStream several;
    several.writeByte(3);
    // Two ids follow, the sample header and the bank dump result. The first message sent, a
    // parameter change, is neither of them; the second is the sample header, so the awaited reply
    // comes after one that has to be passed over.
    several.writeByte(1);
    several.writeByte(SysExCommand::SampleHeaderDump);
    several.writeByte(SysExCommand::BankDumpModeResult);
    for (const int id : {SysExCommand::ParameterChange, SysExCommand::SampleHeaderDump})
        appendPieces(several, packetsOf(messages[static_cast<size_t>(id)]));
    save("fuzz_transport", "several", several.getMemoryBlock());
}

/** The instrument's answers to every transfer job (fuzz_job_answers): the
    exchanges of a job that succeeds, with real images where the job checks
    them, and a few that fail on the way. */
namespace answers
{
using vxfuzz::AnswerScriptWriter;
using C = SysExCommand;

template <size_t N>
juce::MemoryBlock blockOf(const std::array<unsigned char, N>& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

// Hides the outer save functions for everything in this namespace, so a script can be saved by
// name alone. The call inside needs its leading :: because plain save would find only this one.
void save(const juce::String& name, const AnswerScriptWriter& script)
{
    ::save("fuzz_job_answers", name, script.getData());
}

/** The job's own bank with short samples in 0 and 1, as fuzz_job_answers writes. */
void fillAnswerBank(BankData& bank, int seed)
{
    bank.setBankName("FUZZ" + juce::String(seed));
    // The contents decide how many replies a write job needs, since samples and patterns with data
    // get one more than empty ones. If this bank and the job's differ in what is empty, the
    // scripts fall out of step with the job. Pattern 0 is given data and pattern 1 is emptied to
    // cover both cases.
    fillSample(*bank.getSampleData(0), 1, 89 + seed, 48000, seed);
    fillSample(*bank.getSampleData(1), 2, 39, 24000, seed + 1);
    bank.getSequenceData(0)->setDataSize(SequenceData::kInitialSize + 6);
    bank.getSequenceData(1)->setDataSize(0);
}

/** A sample's answers: its header, and its data when it has some. */
void sendSample(AnswerScriptWriter& w, const SampleData& sample, int number)
{
    w.inquiryReply();
    w.dump(C::SampleHeaderDump, blockOf(sample.getPackedSampleHeader().bytes), {{C::Sample, number}});
    // An empty sample ends with its header. A raw answer here would be left over and taken for the
    // reply to the next request.
    if (sample.getPackedSampleDataSize() > 0)
        w.raw(sample.getPackedSampleDataSize(), static_cast<std::uint8_t>(number));
}

/** A pattern's answers: its information, and its image when it has one. */
void sendPattern(AnswerScriptWriter& w, int size, int number)
{
    w.inquiryReply();
    // The size in this reply announces the image, so the raw answer below has to use the same
    // number. Its fill byte is the pattern number plus 100, which in a bank gives 100 to 115,
    // apart from the 0 to 35 used for samples.
    w.reply(C::SequenceInfoDump, {{C::Sequence, number}, {C::Value7, size}});
    if (size > 0)
        w.raw(size, static_cast<std::uint8_t>(number + 100));
}

/** A whole bank as the instrument sends it, then the end of the dump; the bank
    block is the bank's own, or made from a seed byte to keep the input short. */
void sendBank(AnswerScriptWriter& w, const BankData& bank, int dumpId, bool ownBlock)
{
    w.inquiryReply();
    // The seeded form stores only a byte in place of the whole block, here the low 8 bits of the
    // bank's tempo.
    if (ownBlock)
        w.dump(dumpId, BankWrite::createBankBlock(bank));
    else
        w.seededDump(dumpId, static_cast<std::uint8_t>(bank.getBpm()));
    // Samples and patterns alternate while there are patterns: sample 0, pattern 0, sample 1,
    // pattern 1, up to 15. Samples 16 to 35 then follow alone. A write runs differently:
    // acceptBank answers all samples first and all patterns after them.
    for (int i = 0; i < 36; ++i)
    {
        sendSample(w, *bank.getSampleData(i), i);
        if (i < 16)
            sendPattern(w, bank.getSequenceData(i)->getDataSize(), i);
    }
    w.reply(C::BankDumpModeResult);
}

/** The replies to a whole bank written: the block, every sample and pattern, the end. */
void acceptBank(AnswerScriptWriter& w, const BankData& bank)
{
    // Each item begins with an inquiry reply, and a second acknowledgement follows only where the
    // item has data. The sizes are read from the bank passed in, so it must match the bank the job
    // writes.
    w.inquiryReply().reply(C::Reply23);
    for (int i = 0; i < 36; ++i)
    {
        w.inquiryReply().reply(C::Reply23);
        if (bank.getSampleData(i)->getPackedSampleDataSize() > 0)
            w.reply(C::Reply21);
    }
    for (int j = 0; j < 16; ++j)
    {
        w.inquiryReply().reply(C::Reply27);
        if (bank.getSequenceData(j)->getDataSize() > 0)
            w.reply(C::Reply21);
    }
    w.reply(C::BankDumpModeResult);
}

// Writes the answer scripts job by job. The writer's constructor takes the job and an argument
// that picks a slot, a variant or a bank mask, and the chained calls add the answers in the order
// the job will read them.
void make()
{
    using namespace jobanswers;
    SampleData sample;
    fillSample(sample, 1, 100, 48000, 3);
    const auto header = blockOf(sample.getPackedSampleHeader().bytes);
    const auto parameter = blockOf(sample.getPackedSampleParameter().bytes);
    const int pcmSize = sample.getPackedSampleDataSize();
    GlobalData global;
    EffectData effect;
    effect.setEffectType(5);

    save("inquiry", AnswerScriptWriter(deviceInquiry, 0).inquiryReply());
    save("inquiry-other-device",
         AnswerScriptWriter(deviceInquiry, 0).reply(C::DeviceInquiryReply, {{C::Value4, 0x1234}}));
    // A message nobody asked for comes before the reply, so the job has to pass over it and go on
    // waiting.
    save("inquiry-after-a-change",
         AnswerScriptWriter(deviceInquiry, 0).unsolicited(C::ParameterChange).inquiryReply());
    save("inquiry-silent", AnswerScriptWriter(deviceInquiry, 0).silence());

    save("global-receive", AnswerScriptWriter(globalReceive, 0)
                               .inquiryReply()
                               .dump(C::GlobalDataDump, blockOf(global.getPackedGlobalData().bytes)));
    save("global-receive-refused", AnswerScriptWriter(globalReceive, 0).inquiryReply().reply(C::Reply24));
    save("global-write", AnswerScriptWriter(globalWrite, 0).inquiryReply().reply(C::Reply23));
    save("global-write-refused", AnswerScriptWriter(globalWrite, 0).inquiryReply().reply(C::Reply22));

    for (const int job : {effectReceive, effectReceiveInternal})
    {
        const auto name = juce::String(job == effectReceive ? "effect-receive" : "effect-receive-internal");
        save(name, AnswerScriptWriter(job, 0).inquiryReply().dump(
                       C::EffectDataDump, blockOf(effect.getPackedEffectData().bytes)));
        save(name + "-seeded", AnswerScriptWriter(job, 0).inquiryReply().seededDump(C::EffectDataDump, 7));
    }
    save("effect-write", AnswerScriptWriter(effectWrite, 0).inquiryReply().reply(C::Reply23));
    save("effect-write-failing", AnswerScriptWriter(effectWrite, 0).inquiryReply().writeFails());

    // Takes the writer by value, so each script grows from the fresh one passed in and the
    // finished copy is returned. The two flags choose which answers follow the header.
    const auto sampleAnswers = [&](AnswerScriptWriter w, bool data, bool parameters)
    {
        w.inquiryReply().dump(C::SampleHeaderDump, header, {{C::Sample, 3}});
        if (data)
            w.raw(pcmSize, 1, 64);
        if (parameters)
            w.dump(C::SampleParameterDump, parameter, {{C::Sample, 3}});
        return w;
    };
    save("sample-receive", sampleAnswers(AnswerScriptWriter(sampleReceive, 3), true, true));
    save("sample-receive-not-ready", AnswerScriptWriter(sampleReceive, 3).inquiryReply().reply(C::Reply29));
    // The data stops 3 bytes before the size in the header and nothing follows, so the job is left
    // waiting for the rest.
    save("sample-receive-short", AnswerScriptWriter(sampleReceive, 3)
                                     .inquiryReply()
                                     .dump(C::SampleHeaderDump, header)
                                     .raw(pcmSize - 3, 1)
                                     .silence());
    save("sample-receive-internal-data",
         sampleAnswers(AnswerScriptWriter(sampleReceiveInternal, 3), true, false));
    // The argument holds the sample slot plus 36 times the variant: 3 asks for the data, 39 for
    // the parameters and 75 for both.
    save("sample-receive-internal-parameter",
         sampleAnswers(AnswerScriptWriter(sampleReceiveInternal, 3 + 36), false, true));
    save("sample-receive-internal-both",
         sampleAnswers(AnswerScriptWriter(sampleReceiveInternal, 3 + 72), true, true));
    // Sample 0 of the job's bank (with data) and sample 2 (empty), each of the three targets.
    for (const int target : {0, 1, 2})
    {
        // The argument is 3 times the target plus the sample number, so sample 0 gives 0, 3 and 6.
        // The empty sample 2 further down gives 2, 5 and 8.
        AnswerScriptWriter w(sampleWrite, 3 * target);
        w.inquiryReply();
        if (target != 1)
            w.reply(C::Reply23).reply(C::Reply21);
        if (target != 0)
            w.reply(C::Reply23);
        save("sample-write-" + juce::String(target), w);
        AnswerScriptWriter empty(sampleWrite, 3 * target + 2);
        empty.inquiryReply();
        if (target != 1)
            empty.reply(C::Reply27);
        if (target != 0)
            empty.reply(C::Reply21);
        save("sample-write-empty-" + juce::String(target), empty);
    }
    save("sample-write-not-ready", AnswerScriptWriter(sampleWrite, 0).inquiryReply().reply(C::Reply28));

    save("pattern-receive", AnswerScriptWriter(sequenceReceive, 4)
                                .inquiryReply()
                                .reply(C::SequenceInfoDump, {{C::Sequence, 4}, {C::Value7, 1400}})
                                .raw(1400, 9, 100));
    save("pattern-receive-empty", AnswerScriptWriter(sequenceReceive, 4)
                                      .inquiryReply()
                                      .reply(C::SequenceInfoDump, {{C::Sequence, 4}, {C::Value7, 0}}));
    save("pattern-write",
         AnswerScriptWriter(sequenceWrite, 0).inquiryReply().reply(C::Reply27).reply(C::Reply21));
    // Pattern 1 is the one the job's bank has emptied, so no data follows and a single reply ends
    // the job.
    save("pattern-write-empty", AnswerScriptWriter(sequenceWrite, 1).inquiryReply().reply(C::Reply27));

    BankData bank;
    fillAnswerBank(bank, 0);
    {
        AnswerScriptWriter w(sequenceSetReceive, 0);
        // Every third pattern from 0 to 15 is empty. The others differ in size by their number, so
        // an image stored in the wrong slot would also have the wrong length.
        for (int j = 0; j < 16; ++j)
            sendPattern(w, j % 3 == 0 ? 0 : SequenceData::kInitialSize + j, j);
        save("pattern-set-receive", w);
        // The first pattern arrives whole and the second request is refused, so the job fails with
        // part of the set already received.
        AnswerScriptWriter failing(sequenceSetReceive, 0);
        sendPattern(failing, SequenceData::kInitialSize, 0);
        failing.inquiryReply().reply(C::Reply29);
        save("pattern-set-receive-not-ready", failing);

        AnswerScriptWriter write(sequenceSetWrite, 0);
        for (int j = 0; j < 16; ++j)
        {
            write.inquiryReply().reply(C::Reply27);
            if (bank.getSequenceData(j)->getDataSize() > 0)
                write.reply(C::Reply23);
        }
        save("pattern-set-write", write);
    }

    {
        AnswerScriptWriter w(bankWrite, 0);
        acceptBank(w, bank);
        save("bank-write-current", w);
        AnswerScriptWriter other(bankWrite, 3 | 0x10);
        acceptBank(other, bank);
        save("bank-write-follows", other);
        save("bank-write-refused", AnswerScriptWriter(bankWrite, 1)
                                       .inquiryReply()
                                       .reply(C::Reply24)
                                       .reply(C::BankDumpModeResult, {{C::Bank, 1}}));
    }

    {
        BankData received;
        fillAnswerBank(received, 4);
        AnswerScriptWriter w(bankReceive, 0);
        sendBank(w, received, C::CurrentBankDataDump, true);
        save("bank-receive-current", w);
        AnswerScriptWriter stored(bankReceive, 3);
        sendBank(stored, BankData(), C::BankDataDump, false);
        save("bank-receive-stored", stored);
        // Stops where sendBank would send pattern 0: the block and sample 0 have arrived, then the
        // instrument answers with Reply29 and ends the dump.
        AnswerScriptWriter aborted(bankReceive, 0);
        aborted.inquiryReply().seededDump(C::CurrentBankDataDump, 5);
        sendSample(aborted, *received.getSampleData(0), 0);
        aborted.inquiryReply().reply(C::Reply29).reply(C::BankDumpModeResult, {{C::Bank, 1}});
        save("bank-receive-not-ready", aborted);
    }

    for (const int job : {allBankReceive, selectedBankReceive})
    {
        // Bit b of the mask stands for bank b: 0x05 selects banks 0 and 2, 0xFF all eight. The job
        // gets the same mask as its argument, so the script must hold exactly those banks, in
        // rising order.
        const int mask = job == allBankReceive ? 0xFF : 0x05;
        AnswerScriptWriter w(job, mask);
        for (int b = 0; b < 8; ++b)
            if (((mask >> b) & 1) != 0)
            {
                BankData received;
                fillAnswerBank(received, b + 1);
                sendBank(w, received, C::BankDataDump, false);
            }
        // Only the job for all banks goes on to the global data, after the last bank.
        if (job == allBankReceive)
            w.inquiryReply().dump(C::GlobalDataDump, blockOf(global.getPackedGlobalData().bytes));
        save(job == allBankReceive ? "all-bank-receive" : "selected-bank-receive", w);
    }
    for (const int job : {allBankWrite, selectedBankWrite})
    {
        // Here 0x06 selects banks 1 and 2. Each is filled with seed b + 1, so names and sample
        // lengths differ from bank to bank.
        const int mask = job == allBankWrite ? 0xFF : 0x06;
        AnswerScriptWriter w(job, mask);
        for (int b = 0; b < 8; ++b)
            if (((mask >> b) & 1) != 0)
            {
                BankData written;
                fillAnswerBank(written, b + 1);
                acceptBank(w, written);
            }
        if (job == allBankWrite)
            w.inquiryReply().reply(C::Reply23);
        save(job == allBankWrite ? "all-bank-write" : "selected-bank-write", w);
    }
}
} // namespace answers

/** The simulated instrument's bank A as fuzz_job_replies reads it: the bank
    parameters and effect, then sample slots (a byte below 0x80, then header,
    parameters and PCM) and patterns (0x80 and up, then the image), each piece
    after its length in two bytes. */
namespace replies
{
// Builds one input by appending to a stream. The constructor writes the two pieces every input
// must open with, and sample and pattern return the object so that calls can be chained. Slots
// appear in the order of the calls, and save can be called once all are added.
class BankInput
{
public:
    BankInput(const juce::MemoryBlock& parameters, const juce::MemoryBlock& effect)
    {
        piece(parameters);
        piece(effect);
    }

    BankInput& sample(int slot, const InstrumentImageFactory::SampleImages& images)
    {
        m_out.writeByte(static_cast<char>(slot));
        piece(images.header);
        piece(images.parameters);
        piece(images.pcm);
        return *this;
    }

    BankInput& pattern(int slot, const juce::MemoryBlock& image)
    {
        // The top bit marks a pattern: slot 5 is written as 0x85. Sample slots stay at 35 or less,
        // so the two never meet.
        m_out.writeByte(static_cast<char>(0x80 | slot));
        piece(image);
        return *this;
    }

    void save(const juce::String& name) const { ::save("fuzz_job_replies", name, m_out.getMemoryBlock()); }

private:
    /** A piece of at most 4095 bytes, the most the target reads. */
    void piece(const juce::MemoryBlock& block)
    {
        // A longer block is cut, and the length written is that of the cut piece, so the reader
        // stays in step with what follows. A block of 600 bytes is led by 0x02, 0x58, one of 5000
        // by 0x0F, 0xFF. An empty block leaves just two zero bytes.
        const auto size = juce::jmin(block.getSize(), size_t{4095});
        m_out.writeByte(static_cast<char>(size >> 8));
        m_out.writeByte(static_cast<char>(size & 0xFF));
        m_out.write(block.getData(), size);
    }

    juce::MemoryOutputStream m_out;
};

// The same waveform as fillSample, but with exactly the frames asked for, and packed by the given
// factory into header, parameters and PCM.
InstrumentImageFactory::SampleImages tone(const InstrumentImageFactory& images, int channels, int frames,
                                          double rate, int seed)
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            audio.setSample(ch, i, 0.5f * std::sin(0.05f * static_cast<float>((i + 1) * (seed + ch + 1))));
    return images.createSample("TONE" + juce::String(seed), audio, rate);
}

// The smaller of the two sizes is used, so a block already shorter than the limit is copied whole
// and not read past its end.
juce::MemoryBlock cut(const juce::MemoryBlock& block, size_t size)
{
    return juce::MemoryBlock(block.getData(), juce::jmin(size, block.getSize()));
}

void make()
{
    const PlainInstrumentImageFactory plain;
    const ModelInstrumentImageFactory model;
    const auto parameters = plain.createBankParameters();
    const auto effect = plain.createEffect();

    BankInput(parameters, effect).save("default");
    BankInput(model.createBankParameters(), model.createEffect())
        .sample(0, model.createSample())
        .sample(1, tone(model, 1, 100, 48000.0, 1))
        .pattern(0, model.createPattern())
        .save("model");
    // One tone for each of the four rates, mono and stereo in turn, with slot 35 as the last a
    // bank has.
    BankInput(parameters, effect)
        .sample(0, tone(plain, 1, 200, 48000.0, 2))
        .sample(1, tone(plain, 2, 60, 24000.0, 3))
        .sample(2, tone(plain, 1, 50, 12000.0, 4))
        .sample(35, tone(plain, 2, 40, 6000.0, 5))
        .save("tones");
    // The empty image for slot 1 comes last, after slot 15, so this input has both a piece of
    // length 0 and slots out of order.
    BankInput(parameters, effect)
        .pattern(0, patternFromNotes(1).getImage())
        .pattern(5, patternFromNotes(3).getImage())
        .pattern(15, patternFromNotes(0).getImage())
        .pattern(1, {})
        .save("patterns");

    // Pieces that do not fit what they claim or what the job expects.
    auto shortPcm = tone(plain, 1, 300, 48000.0, 6);
    // Only the PCM is cut, to 100 bytes. The header still describes all 300 frames and so claims
    // more than is there.
    shortPcm.pcm = cut(shortPcm.pcm, 100);
    auto shortHeader = plain.createSample();
    shortHeader.header = cut(shortHeader.header, 7);
    BankInput(cut(parameters, 10), cut(effect, 20))
        .sample(0, shortPcm)
        .sample(3, shortHeader)
        .pattern(2, cut(plain.createPattern(), 600))
        .save("short-pieces");
}
} // namespace replies

void makeTextSeeds()
{
    PreferencesData preferences;
    preferences.setDefaults();
    // The text is made twice, once for the pointer and once for its length. Both temporaries live
    // until save returns, so the pointer stays valid while the file is written, and the
    // preferences do not change between the two.
    save("fuzz_preferences", "default", preferences.createXml()->toString().toRawUTF8(),
         preferences.createXml()->toString().getNumBytesAsUTF8());
    preferences.m_knobMode = 2;
    preferences.m_windowHeight = 600;
    preferences.m_bankFileFolder = "/tmp";
    preferences.m_sampleFileTreeHistories.add("/tmp/a");
    preferences.m_sampleFileTreeHistories.add("/usr");
    const auto text = preferences.createXml()->toString();
    save("fuzz_preferences", "varied", text.toRawUTF8(), text.getNumBytesAsUTF8());

    // The resource object has to exist already, which is why main calls initialise first; without
    // it no resource seeds are written. The resource target stores its input under all three file
    // names, so each of these seeds is well suited to one reader and foreign to the others.
    if (auto* resource = CTBXSingleton<CTBXResource>::sm_pInstance)
        for (const auto* name : {"LocalizableStrings", "ParameterStrings", "FontInformations_MacOSX"})
        {
            juce::MemoryBlock block;
            resource->getResourceFolder().getChildFile(juce::String(name) + ".xml").loadFileAsData(block);
            save("fuzz_resources", name, block);
        }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Has to come before the makers, which use the scratch folder and the resource object.
    vxfuzz::initialise();
    // A relative argument is taken from the current directory; an absolute path is used as it is.
    g_root = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    g_root.createDirectory();
    makeChunkFiles();
    makeDeviceSeeds();
    answers::make();
    replies::make();
    makeTextSeeds();
    return 0;
}
