/*
 * Converts between standard MIDI files and sequence images in both directions and checks exact
 * bytes, error codes and the keys of the file-level importer and exporter. The converter tests
 * work on byte vectors in memory; the last test goes through real files in a temporary folder. An
 * imported image counts 96 ticks to the quarter note and 384 to the measure, with four-byte
 * events, and a 0xF0 event moves time forward by its last two bytes. Files are changed at fixed
 * byte offsets, which rest on the 14-byte file header and the 8-byte track header.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>

#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceDataExporter.h"
#include "common/DataCenter/SequenceDataImporter.h"
#include "library/tbx/SafeFileWriter.h"
#include "tests/DataCenter/SmfTestSupport.h"

using namespace smftest;

namespace
{
// The channel is merged into the status byte unmasked, so it has to be 0 to 15.
Bytes noteOn(int channel, int note, int velocity)
{
    return {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note),
            static_cast<std::uint8_t>(velocity)};
}

// The release velocity 0x40 is not carried over: a note off in the image has 0 in that place.
Bytes noteOff(int channel, int note)
{
    return {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(note), 0x40};
}

/** A folder of its own for the files of one test. */
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    // Runs also when an ASSERT leaves the test early, so the files do not stay behind.
    ~TempFolder() { folder.deleteRecursively(); }
    // Initialised before the constructor body, which creates the folder under a name not yet in
    // use.
    juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("smf", "");
};
} // namespace

TEST(SmfExport, TheInitialPatternGivesTheFortyNineByteFile)
{
    // 14 header bytes, 8 for the track header and 27 of track data make 49. The tempo 07 A1 20 is
    // 500000 microseconds per quarter note. The program change C3 uses the last argument as its
    // channel. The closing delta 8C 00 is 12 * 128 = 1536 ticks, four measures of 384.
    const Bytes expected = {'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    0,    0,    1,    0,
                            0x60, 'M',  'T',  'r',  'k',  0,    0,    0,    27,   0x00, 0xFF, 0x03, 0x08,
                            'I',  'N',  'I',  'T',  'P',  'T',  'R',  'N',  0x00, 0xFF, 0x51, 0x03, 0x07,
                            0xA1, 0x20, 0x00, 0xC3, 0x00, 0x8C, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(exportImage(initialImage(), 2, 3), expected);
}

TEST(SmfImport, DivisionFourHundredEightyGivesTheMeasureOfThePatternTicks)
{
    // The note lasts 480 ticks at division 480, one quarter note, which is 96 ticks in the image.
    const auto smf =
        smfFile(0, 480, {TrackBuilder().event(0, noteOn(0, 60, 100)).event(480, noteOff(0, 60)).end().data});
    const auto imported = importBytes(smf);
    ASSERT_EQ(imported.result, SmfImportConverter::kSuccess);
    // Five events, the measure's own first one included. The advances 0x60 = 96 and 0x120 = 288
    // add up to the full 384.
    EXPECT_EQ(measureBytes(imported.image, 0),
              Bytes({0xFF, 0x00, 0x00, 0x05, 0x90, 60,   100,  0x01, 0xF0, 0x00,
                     0x00, 0x60, 0x80, 60,   0x00, 0x01, 0xF0, 0x00, 0x01, 0x20}));
    EXPECT_EQ(big16(imported.image, 8), 1);
    EXPECT_EQ(big16(imported.image, 10), 1);
    expectWellFormed(imported.image);
    // Looks up each later measure through the offset table at 16 and reads its event count; 2
    // means nothing but the opening and one full advance.
    for (int m = 1; m < 99; ++m)
        EXPECT_EQ(big16(imported.image, big32(imported.image, 16 + 4 * static_cast<size_t>(m)) + 2), 2);

    Bytes output(65536);
    // Starts at -1 so that a size that was never written shows up.
    int size = -1;
    EXPECT_EQ(ConvertSeq(smf.data(), smf.size(), 0, 1, output.data(), 65536, &size),
              SmfImportConverter::kSuccess);
    output.resize(static_cast<size_t>(size));
    EXPECT_EQ(output, imported.image);
    // At 20 bytes the input is too short to be converted, and the size must come back as 0 rather
    // than keep its old value.
    EXPECT_EQ(ConvertSeq(smf.data(), 20, 0, 1, output.data(), 65536, &size), SmfImportConverter::kSmfSize);
    EXPECT_EQ(size, 0);
}

TEST(SmfImport, MeasureBoundaries)
{
    // A note ends where the next begins: the end stays at 384 of measure 0,
    // the new note is the first event of measure 1.
    {
        const auto imported = importBytes(smfFile(0, 96,
                                                  {TrackBuilder()
                                                       .event(0, noteOn(0, 50, 10))
                                                       .event(384, noteOff(0, 50))
                                                       .event(0, noteOn(0, 51, 20))
                                                       .event(96, noteOff(0, 51))
                                                       .end()
                                                       .data}));
        ASSERT_EQ(imported.result, SmfImportConverter::kSuccess);
        // The advance of 0x180 = 384 comes before the note off, so the end still belongs to
        // measure 0 and adds no tick to measure 1.
        EXPECT_EQ(measureBytes(imported.image, 0),
                  Bytes({0xFF, 0, 0, 4, 0x90, 50, 10, 1, 0xF0, 0x00, 0x01, 0x80, 0x80, 50, 0, 1}));
        EXPECT_EQ(
            measureBytes(imported.image, 1),
            Bytes({0xFF, 1, 0, 5, 0x90, 51, 20, 1, 0xF0, 0, 0, 96, 0x80, 51, 0, 1, 0xF0, 0x00, 0x01, 0x20}));
    }
    // A file that ends on a boundary with a note on held back for the next
    // measure: the note sits at 384 of the last measure, after its advance,
    // and ends there.
    {
        const auto imported = importBytes(smfFile(0, 96,
                                                  {TrackBuilder()
                                                       .event(0, noteOn(0, 60, 9))
                                                       .event(96, noteOff(0, 60))
                                                       .event(288, noteOn(0, 62, 8))
                                                       .end()
                                                       .data}));
        ASSERT_EQ(imported.result, SmfImportConverter::kSuccess);
        // The second note on is at 96 + 288 = 384. It follows the last advance, and its note off
        // comes straight after it without another advance.
        EXPECT_EQ(measureBytes(imported.image, 0),
                  Bytes({0xFF, 0, 0,    7, 0x90, 60,   9,    1,  0xF0, 0, 0,    96, 0x80, 60,
                         0,    1, 0xF0, 0, 0x01, 0x20, 0x90, 62, 8,    1, 0x80, 62, 0,    1}));
        // The held note must not open a second measure.
        EXPECT_EQ(big16(imported.image, 10), 1);
    }
    // A note whose first event is a note off is left sounding at the end.
    {
        const auto imported = importBytes(smfFile(
            0, 96, {TrackBuilder().event(0, noteOff(1, 70)).event(96, noteOn(1, 70, 5)).end(96).data}));
        ASSERT_EQ(imported.result, SmfImportConverter::kSuccess);
        // The note on at tick 96 gets no note off: after it only the advance of 288 fills up the
        // measure.
        EXPECT_EQ(measureBytes(imported.image, 0), Bytes({0xFF, 0,    0,  5, 0x81, 70,   0, 1,    0xF0, 0, 0,
                                                          96,   0x91, 70, 5, 1,    0xF0, 0, 0x01, 0x20}));
    }
    // A file of more than 99 measures imports its first 99, and a note held
    // across the cut ends at its end.
    {
        TrackBuilder track;
        // Never switched off in the file, so the converter has to end it.
        track.event(0, noteOn(0, 40, 1));
        // From the second round on, 300 ticks after the last note off complete 384, so measure m
        // has one short note at its start.
        for (int m = 0; m < 120; ++m)
            track.event(m == 0 ? 0 : 300, noteOn(1, 41, 2)).event(84, noteOff(1, 41));
        const auto imported = importBytes(smfFile(0, 96, {track.end().data}));
        ASSERT_EQ(imported.result, SmfImportConverter::kSuccess);
        expectWellFormed(imported.image);
        EXPECT_EQ(big16(imported.image, 10), 99);
        const auto notes = notesOf(imported.image);
        // The held note must end at 99 * 384 = 38016, where the import stops.
        EXPECT_EQ(notes.front(), (Note{0, 40, 1, 0, 99 * 384}));
        // 99 short notes, one to a measure, and the held one.
        EXPECT_EQ(notes.size(), 100u);
    }
}

TEST(SmfImport, EventsInTheWay)
{
    // A data byte above 127 is consumed and its message dropped; a meta
    // event of 300 bytes is skipped whole; a running status carries on.
    Bytes track = {0x00, 0x90, 60, 0x80, 0x00, 0xFF, 0x01, 0x82, 0x2C};
    track.insert(track.end(), 300, 'x');
    // The delta 0x60 is 96 ticks, and the bytes 61, 0 after it have no status: they reuse 0x90,
    // where velocity 0 ends the note. The meta length 82 2C before the text is 2 * 128 + 44 = 300.
    track.insert(track.end(), {0x00, 0x90, 61, 7, 0x60, 61, 0, 0x00, 0xFF, 0x2F, 0x00});
    const auto imported = importBytes(smfFile(0, 96, {track}));
    ASSERT_EQ(imported.result, SmfImportConverter::kSuccess);
    // Note 60 is missing because its velocity byte was 0x80; reading has to pick up again at the
    // next delta.
    EXPECT_EQ(notesOf(imported.image), std::vector<Note>({{0, 61, 7, 0, 96}}));
}

TEST(SmfImport, ATrackEndsWhereItsBytesEnd)
{
    // No End of Track, and a note on cut in the middle: what came before stays.
    const Bytes track = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0x90, 62};
    const auto imported = importBytes(smfFile(0, 96, {track}));
    ASSERT_EQ(imported.result, SmfImportConverter::kSuccess);
    // The whole note ends at 0x60 = 96, and the cut note 62 leaves no trace.
    EXPECT_EQ(notesOf(imported.image), std::vector<Note>({{0, 60, 100, 0, 96}}));
    // A variable-length number of five bytes runs past the end as well.
    const auto tooLong =
        importBytes(smfFile(0, 96, {{0x00, 0x90, 60, 100, 0x81, 0x81, 0x81, 0x81, 0x01, 0x80, 60, 0}}));
    ASSERT_EQ(tooLong.result, SmfImportConverter::kSuccess);
    // A MIDI file number has at most four bytes. The track therefore stops before the note off,
    // and the note ends at tick 0, where it began.
    EXPECT_EQ(notesOf(tooLong.image), std::vector<Note>({{0, 60, 100, 0, 0}}));
}

TEST(SmfImport, CraftedHeadersGiveTheirCodes)
{
    const auto track = TrackBuilder().end().data;
    auto lengthPastEnd = smfFile(0, 96, {track});
    // The track length is big-endian at offsets 18 to 21, so this sets its lowest byte to 16.
    lengthPastEnd[21] = 0x10; // the track claims 16 bytes more than there are
    auto trailing = smfFile(0, 96, {track});
    trailing.push_back(0);
    auto notTrack = smfFile(0, 96, {track});
    // Offset 14 is the first byte after the file header, the M of MTrk.
    notTrack[14] = 'X';
    auto hugeLength = smfFile(0, 96, {track});
    // Fills the highest length byte, which puts the length above 2^31, where adding it to an
    // offset in 32 bits could wrap.
    hugeLength[18] = 0xFF;
    struct Case
    {
        const char* name;
        Bytes smf;
        int code;
    };
    // Some entries also settle which check comes first. Format 2 with division 0 must give the
    // format code, and 257 claimed tracks must fail on the count although only one track is there.
    // With two tracks claimed and one present, the missing track header gives the track size code.
    const Case cases[] = {
        {"20 bytes", Bytes(20, 0), SmfImportConverter::kSmfSize},
        {"not MThd",
         []
         {
             auto b = smfFile(0, 96, {TrackBuilder().end().data});
             b[0] = 'X';
             return b;
         }(),
         SmfImportConverter::kSmfHeader},
        {"header length 7",
         []
         {
             auto b = smfFile(0, 96, {TrackBuilder().end().data});
             b[7] = 7;
             return b;
         }(),
         SmfImportConverter::kSmfHeader},
        {"division 0", smfFile(0, 0, {track}), SmfImportConverter::kSmfTimeBase},
        {"format 2 with division 0", smfFile(2, 0, {track}), SmfImportConverter::kSmfFormat},
        {"257 tracks", smfFile(1, 96, {track}, 257), SmfImportConverter::kSmfTrackOver},
        {"a track too few", smfFile(1, 96, {track}, 2), SmfImportConverter::kSmfTrackSize},
        {"no MTrk", notTrack, SmfImportConverter::kSmfTrackHeader},
        {"length past the end", lengthPastEnd, SmfImportConverter::kSmfIllegalSize},
        {"length near 4 GiB", hugeLength, SmfImportConverter::kSmfIllegalSize},
        {"trailing bytes", trailing, SmfImportConverter::kSmfIllegalSize},
    };
    for (const auto& c : cases)
        EXPECT_EQ(importBytes(c.smf).result, c.code) << c.name;
}

TEST(SmfImport, TheLargestDivisionAndAllTracksEndAtNinetyNineMeasures)
{
    // 256 tracks at division 65535, each with one note at a far tick: the
    // conversion jumps from event to event.
    std::vector<Bytes> tracks;
    // A measure has 4 * 65535 = 262140 ticks here, so the last note on, at 255 * 100000, falls in
    // the 98th measure. The delta 0x0FFFFFFF is the largest a four-byte number can hold and
    // carries each note off past the cut at 99 measures.
    for (int i = 0; i < 256; ++i)
        tracks.push_back(TrackBuilder()
                             .event(static_cast<std::uint32_t>(i) * 100000u, noteOn(i % 2, i % 128, 1))
                             .event(0x0FFFFFFF, noteOff(i % 2, i % 128))
                             .end()
                             .data);
    const auto imported = importBytes(smfFile(1, 65535, tracks));
    ASSERT_EQ(imported.result, SmfImportConverter::kSuccess);
    expectWellFormed(imported.image);
    EXPECT_EQ(big16(imported.image, 10), 99);
}

TEST(SmfExport, MalformedImagesGiveTheirCodes)
{
    auto image = initialImage();
    struct Case
    {
        const char* name;
        Bytes image;
        int code;
    };
    // Puts the event over the one after the opening of measure 0, at 512 + 4, in a copy, so the
    // cases do not affect one another.
    auto withEvent = [&](Bytes event)
    {
        auto b = image;
        std::copy(event.begin(), event.end(), b.begin() + 512 + 4);
        return b;
    };
    // A bare 512-byte front part without measure offsets; the events are appended from there.
    Bytes manyAdvances(512, 0xFF);
    std::copy_n("SEQP", 4, manyAdvances.begin());
    manyAdvances[11] = 1;
    // Each advance adds 65535 ticks, and 4200 of them make 275247000, more than the 268435455 that
    // fits a four-byte delta.
    for (int i = 0; i < 4200; ++i)
        manyAdvances.insert(manyAdvances.end(), {0xF0, 0, 0xFF, 0xFF});
    // The note on is what would need that delta written; the end measure after it completes the
    // sequence.
    manyAdvances.insert(manyAdvances.end(), {0x90, 60, 1, 1, 0xFF, 1, 0, 1});

    // The order of checks shows here: a bad mark gives the header code, an image one byte short
    // the size code, and a bad event the data code. Tracks are 0 and 1 only, so status 0x92 is
    // refused. With 100 measures asked for, the walk goes past the end measure and runs out of
    // image, be it at an event boundary or two bytes into an event.
    const Case cases[] = {
        {"empty", {}, SmfExportConverter::kErrorHeader},
        {"3 bytes", {'S', 'E', 'Q'}, SmfExportConverter::kErrorHeader},
        {"no SEQP",
         [&]
         {
             auto b = image;
             b[0] = 'X';
             return b;
         }(),
         SmfExportConverter::kErrorHeader},
        {"1307 bytes", Bytes(image.begin(), image.end() - 1), SmfExportConverter::kErrorSeqSize},
        {"unknown event", withEvent({0xA0, 1, 2, 3}), SmfExportConverter::kErrorData},
        {"track 2 note", withEvent({0x92, 1, 2, 3}), SmfExportConverter::kErrorData},
        {"data byte above 127", withEvent({0x90, 0x80, 2, 1}), SmfExportConverter::kErrorData},
        {"delta of 2^28", manyAdvances, SmfExportConverter::kErrorData},
        {"no end measure",
         [&]
         {
             auto b = image;
             b[11] = 100;
             return b;
         }(),
         SmfExportConverter::kErrorSeqSize},
        {"last event cut",
         [&]
         {
             auto b = image;
             b[11] = 100;
             b.resize(b.size() + 2, 0xF0);
             return b;
         }(),
         SmfExportConverter::kErrorSeqSize},
    };
    for (const auto& c : cases)
    {
        int result = -1;
        exportImage(c.image, 0, 1, &result);
        EXPECT_EQ(result, c.code) << c.name;
    }

    // Every byte of the event area set to a few values never gives more
    // than the table's codes.
    for (size_t at = 0; at < image.size(); ++at)
        for (const std::uint8_t value : std::initializer_list<std::uint8_t>{0x00, 0x63, 0x80, 0xF0, 0xFF})
        {
            // A fresh copy each time, so exactly one byte is set: 1308 positions with five values
            // give 6540 exports.
            auto changed = image;
            changed[at] = value;
            int result = -1;
            exportImage(changed, 0, 1, &result);
            // The result carries either a small code or the size of the file written, so a value
            // between 2 and the smallest file size is neither.
            EXPECT_TRUE(result == 0 || result == 1 || result == 2 ||
                        result >= SmfExportConverter::kMinFileSize)
                << at << " " << int(value) << " " << result;
        }
}

TEST(SequenceDataFiles, ImporterAndExporterResultsAndKeys)
{
    TempFolder temp;
    SequenceData pattern;
    SequenceDataImporter importer;
    EXPECT_EQ(importer.getLastErrorString(), "SeqImport_Success");

    // The importer returns 0 for failure and 1 for success; the reason is kept as a key until the
    // next call.
    EXPECT_EQ(importer.execute(&pattern, temp.folder.getChildFile("missing.mid"), 0, 1), 0);
    EXPECT_EQ(importer.getLastErrorString(), "SeqImport_FailedToOpenFile");

    const auto huge = temp.folder.getChildFile("huge.mid");
    huge.create();
    // Sets the length without writing the contents, one byte above the limit.
    std::filesystem::resize_file(huge.getFullPathName().toStdString(),
                                 SequenceDataImporter::kMaxFileSize + 1);
    EXPECT_EQ(importer.execute(&pattern, huge, 0, 1), 0);
    EXPECT_EQ(importer.getLastErrorString(), "SeqImport_FailedToReadFile");

    const auto bad = temp.folder.getChildFile("bad.mid");
    bad.replaceWithData(Bytes(20, 0).data(), 20);
    EXPECT_EQ(importer.execute(&pattern, bad, 0, 1), 0);
    EXPECT_EQ(importer.getLastErrorString(), "SeqImport_Smf_Size");
    EXPECT_EQ(pattern, SequenceData()) << "a failed import leaves the pattern";

    // A lower-case name is stored upper-cased; a name with a byte above 127 as it came.
    const auto named = temp.folder.getChildFile("named.mid");
    // The name has ten characters, two more than the image holds, so it must also be cut.
    auto smf = smfFile(0, 96,
                       {TrackBuilder()
                            .event(0, {0xFF, 0x03, 10, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'})
                            .end()
                            .data});
    named.replaceWithData(smf.data(), smf.size());
    EXPECT_EQ(importer.execute(&pattern, named, 0, 1), 1);
    EXPECT_EQ(pattern.getName(), "ABCDEFGH");
    // The first character of the name: 22 bytes of headers, then the delta, FF, 03 and the length
    // byte.
    smf[26] = 0xE9;
    named.replaceWithData(smf.data(), smf.size());
    EXPECT_EQ(importer.execute(&pattern, named, 0, 1), 1);
    // The name starts at 488 in the image. The b at 489 shows that upper-casing was left out for
    // the whole name, not just for the odd byte.
    EXPECT_EQ(static_cast<const std::uint8_t*>(pattern.getData())[488], 0xE9);
    EXPECT_EQ(static_cast<const std::uint8_t*>(pattern.getData())[489], 'b');

    SequenceDataExporter exporter;
    EXPECT_EQ(exporter.getLastErrorString(), "SeqExport_Success");
    const auto out = temp.folder.getChildFile("out.mid");
    ASSERT_TRUE(exporter.execute(&pattern, out, 0, 1));
    // An eight-byte name and no notes give the same size as the initial pattern's file.
    EXPECT_EQ(out.getSize(), 49);
    EXPECT_FALSE(exporter.execute(&pattern, temp.folder, 0, 1)) << "a folder in the target's place";
    EXPECT_EQ(exporter.getLastErrorString(), "SeqExport_FailedToOpenFile");

    juce::MemoryBlock before;
    out.loadFileAsData(before);
    // Changes the pattern, so that a failed export that still replaced the file would differ from
    // the bytes saved above.
    pattern.initialize();
    SafeFileWriter::setInjectedFaults({-1, true});
    EXPECT_FALSE(exporter.execute(&pattern, out, 0, 1));
    // The faults are shared state of the writer and would hit later exports if they stayed set.
    SafeFileWriter::setInjectedFaults({});
    EXPECT_EQ(exporter.getLastErrorString(), "SeqExport_FailedToWriteFile");
    juce::MemoryBlock after;
    out.loadFileAsData(after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(temp.folder.getNumberOfChildFiles(juce::File::findFiles, ".*"), 0) << "no temporary file left";

    // Three bytes cannot hold the SEQP mark, so the converter's header error must come through as
    // the exporter's key.
    pattern.setDataSize(3);
    EXPECT_FALSE(exporter.execute(&pattern, out, 0, 1));
    EXPECT_EQ(exporter.getLastErrorString(), "SeqExport_Error_Header");
}
