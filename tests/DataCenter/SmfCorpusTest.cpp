/*
 * Checks the MIDI file import and export against a Python script that reads the same files
 * independently. The suite setup has the script write a folder of files and an expected.json,
 * which the tests reach through the shared folder() and expected() statics. One test imports each
 * file and compares the result with the JSON, another exports patterns, has the script read them
 * back and imports some again, and the last feeds cut and altered files to the converter. Notes
 * from either side are brought to sorted Note lists, so that they compare directly.
 */
#include <gtest/gtest.h>
#include <initializer_list>

#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceDataExporter.h"
#include "common/DataCenter/SequenceDataImporter.h"
#include "tests/DataCenter/SmfTestSupport.h"
#include "tests/support/StartedProcess.h"

using namespace smftest;

namespace
{
/** Runs the corpus script with the arguments; its standard output, or an
    empty string (after a test failure) when it did not succeed. */
juce::String runScript(const juce::StringArray& arguments)
{
    juce::StringArray command{VXGBX_PYTHON, VXGBX_SMF_CORPUS_SCRIPT};
    command.addArray(arguments);
    vxtest::StartedProcess process;
    if (!process.start(command, vxtest::StartedProcess::Kept::outputOnly))
    {
        ADD_FAILURE() << "cannot start " << command.joinIntoString(" ");
        return {};
    }
    // The wait is bounded at 120000 ms, so that a script that hangs cannot hold up the whole test
    // run.
    if (!process.waitForEnd(120000))
        process.stop();
    const auto output = process.getOutput();
    if (process.getExitCode() != 0)
    {
        ADD_FAILURE() << command.joinIntoString(" ") << " failed (is python3-mido installed?)";
        return {};
    }
    return output;
}

// The result of the load is not looked at: a file that cannot be read comes back as an empty
// vector, which the caller has to check for.
Bytes readFile(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    const auto* p = static_cast<const std::uint8_t*>(block.getData());
    return Bytes(p, p + block.getSize());
}

// Copies the pattern's raw bytes, so that two patterns can be compared by value and the helpers
// that take Bytes can be used on them.
Bytes imageOf(const SequenceData& pattern)
{
    const auto* p = static_cast<const std::uint8_t*>(pattern.getData());
    return Bytes(p, p + pattern.getDataSize());
}

/** The corpus, written once per test process. */
class SmfCorpus : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder is only given a free name here; its path goes to the script, which fills it.
        // Two test processes running one after the other therefore do not share a corpus.
        folder() =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("corpus", "");
        runScript({"corpus", folder().getFullPathName()});
        // When the script has failed there is no expected.json and this becomes a void value.
        // entries() is then empty, and the tests notice that by their own checks on what they
        // need.
        expected() = juce::JSON::parse(folder().getChildFile("expected.json"));
    }
    static void TearDownTestSuite() { folder().deleteRecursively(); }

    // A static function with a local static, since the suite setup and teardown are static and
    // have no fixture object to keep the value in. The reference returned lets the setup assign
    // it.
    static juce::File& folder()
    {
        static juce::File f;
        return f;
    }
    static juce::var& expected()
    {
        static juce::var v;
        return v;
    }

    /** Every file of the corpus, with what the script expects of it. */
    static std::vector<std::pair<juce::String, juce::var>> entries()
    {
        std::vector<std::pair<juce::String, juce::var>> list;
        if (auto* object = expected().getDynamicObject())
            for (const auto& property : object->getProperties())
                list.emplace_back(property.name.toString(), property.value);
        return list;
    }

    // Turns the script's lists of five numbers into Notes, in the field order of Note. The sort
    // matters: notesOf() sorts as well, and the two lists are compared element by element.
    static std::vector<Note> notesFrom(const juce::var& list)
    {
        std::vector<Note> notes;
        if (auto* array = list.getArray())
            for (const auto& n : *array)
                notes.push_back({int(n[0]), int(n[1]), int(n[2]), int(n[3]), int(n[4])});
        std::sort(notes.begin(), notes.end());
        return notes;
    }
};
} // namespace

TEST_F(SmfCorpus, ImportsAsMidoReadsTheFiles)
{
    const auto all = entries();
    // Without this a corpus that was not written would give an empty loop and a passing test.
    ASSERT_GE(all.size(), 9u);
    for (const auto& [name, entry] : all)
    {
        SCOPED_TRACE(name);
        SequenceData pattern;
        SequenceDataImporter importer;
        const int result = importer.execute(&pattern, folder().getChildFile(name), 0, 1);
        const auto image = imageOf(pattern);
        expectWellFormed(image);
        if (entry["kind"].toString() == "sizeover")
        {
            // A file too large for a pattern gives its own code, yet the image must still be well
            // formed. notesOf() ends an unfinished note at -1, which is below any start, so the
            // loop catches notes left sounding where the import stopped.
            EXPECT_EQ(result, 2);
            EXPECT_EQ(importer.getLastErrorString(), "SeqImport_SizeOver");
            for (const auto& note : notesOf(image))
                EXPECT_GE(note[4], note[3]) << "every note ends";
            continue;
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(importer.getLastErrorString(), "SeqImport_Success");
        // The name is a field of 8 bytes at 488, ahead of the events at 512. The length is passed
        // explicitly, because nothing here ensures a terminating zero.
        EXPECT_EQ(juce::String(reinterpret_cast<const char*>(image.data() + 488), 8),
                  entry["name"].toString());
        EXPECT_EQ(pattern.getSampleNumber(), int(entry["sample"]));
        EXPECT_EQ(pattern.getSequenceLength(), int(entry["length"]));
        EXPECT_EQ(pattern.getSequenceSpecifiedLength(), int(entry["length"]));
        EXPECT_EQ(notesOf(image), notesFrom(entry["notes"]));
    }
}

TEST_F(SmfCorpus, ExportsReadBackByMidoAndReimportByteForByte)
{
    const auto out = folder().getChildFile("exports");
    out.createDirectory();
    std::map<juce::String, SequenceData> exported;
    exported["initial.mid"] = SequenceData();
    for (const auto& [name, entry] : entries())
    {
        if (entry["kind"].toString() != "compare")
            continue;
        SequenceData pattern;
        SequenceDataImporter importer;
        ASSERT_EQ(importer.execute(&pattern, folder().getChildFile(name), 0, 1), 1) << name;
        // Makes the specified length differ from the 8 measures recorded. The export has to follow
        // the recorded length, so the track must end at 8 x 384 = 3072 and not at 4 x 384 = 1536.
        if (name == "eight.mid")
            pattern.setSequenceSpecifiedLength(4);
        exported[name] = pattern;
    }
    // The special checks on this pattern sit behind a comparison of names and would be skipped
    // silently if it were absent.
    ASSERT_TRUE(exported.count("eight.mid"));
    // The first argument selects what the script does; the paths follow, so that a single run
    // reads all the exports.
    juce::StringArray paths{"read"};
    for (auto& [name, pattern] : exported)
    {
        SequenceDataExporter exporter;
        // Channels 2 and 9 differ from the 0 and 1 used for the import, so an export that ignored
        // its channel arguments would be found out.
        ASSERT_TRUE(exporter.execute(&pattern, out.getChildFile(name), 2, 9)) << name;
        paths.add(out.getChildFile(name).getFullPathName());
    }

    const auto read = juce::JSON::parse(runScript(paths));
    for (auto& [name, pattern] : exported)
    {
        SCOPED_TRACE(name);
        const auto file = read[juce::Identifier(name)];
        EXPECT_EQ(int(file["type"]), 0);
        EXPECT_EQ(int(file["division"]), 96);
        ASSERT_EQ(file["tracks"].size(), 1);
        const auto image = imageOf(pattern);
        const int length = pattern.getSequenceLength();
        if (name == "eight.mid")
        {
            EXPECT_EQ(length, 8);
            EXPECT_EQ(pattern.getSequenceSpecifiedLength(), 4);
        }

        std::vector<Note> notes;
        // Notes still sounding: (track, note) to (start tick, velocity).
        std::map<std::pair<int, int>, std::pair<int, int>> open;
        bool named = false, tempo = false, program = false;
        int endOfTrack = -1;
        for (const auto& message : *file["tracks"][0].getArray())
        {
            const auto type = message["type"].toString();
            const int tick = message["tick"];
            if (type == "track_name")
                named = message["name"].toString() ==
                        juce::String(reinterpret_cast<const char*>(image.data() + 488), 8);
            else if (type == "set_tempo")
                tempo = int(message["tempo"]) == 500000;
            else if (type == "program_change")
                program =
                    int(message["channel"]) == 9 && int(message["program"]) == pattern.getSampleNumber();
            else if (type == "end_of_track")
                endOfTrack = tick;
            else if (type == "note_on" || type == "note_off")
            {
                const int channel = message["channel"];
                ASSERT_TRUE(channel == 2 || channel == 9);
                // Takes the channel back to the track number that notesOf() gives: 2 becomes 0 and
                // 9 becomes 1.
                const auto key = std::make_pair(channel == 2 ? 0 : 1, int(message["note"]));
                // An event for a sounding note ends it, even if it is another note_on, just as in
                // notesOf(). With note_on at 0 and 96 and note_off at 192, the notes are 0 to 96
                // and 96 to 192.
                if (auto found = open.find(key); found != open.end())
                {
                    notes.push_back({key.first, key.second, found->second.second, found->second.first, tick});
                    open.erase(found);
                }
                // A note_on with velocity 0 is a note off in MIDI, so it ends a note above but
                // starts none.
                if (type == "note_on" && int(message["velocity"]) > 0)
                    open[key] = {tick, int(message["velocity"])};
            }
        }
        EXPECT_TRUE(named && tempo && program);
        EXPECT_TRUE(open.empty());
        EXPECT_EQ(endOfTrack, length * 384);
        std::sort(notes.begin(), notes.end());
        EXPECT_EQ(notes, notesOf(image));

        // Left out are the two patterns that are not as an import leaves them. An import sets both
        // lengths alike, so the 4 given to eight.mid could not come back.
        if (name != "initial.mid" && name != "eight.mid")
        {
            SequenceData again;
            SequenceDataImporter importer;
            EXPECT_EQ(importer.execute(&again, out.getChildFile(name), 2, 9), 1);
            EXPECT_EQ(imageOf(again), image) << "exported and imported again";
        }
    }
}

TEST_F(SmfCorpus, DamagedFilesGiveATableCode)
{
    // The results a damaged file may give. The 2 of an oversized file is not among them, so damage
    // to these files must not lead there either.
    const std::set<int> table = {0, 1, 256, 257, 258, 259, 260, 272, 273, 274};
    for (const char* name : {"both_channels.mid", "boundaries.mid", "long.mid", "single_div480.mid"})
    {
        SCOPED_TRACE(name);
        const auto original = readFile(folder().getChildFile(name));
        ASSERT_FALSE(original.empty());
        // Tries each length from the empty file up to one byte short of the whole.
        for (size_t size = 0; size < original.size(); ++size)
        {
            const Bytes cut(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_TRUE(table.count(importBytes(cut).result)) << "cut to " << size;
        }
        for (size_t at = 0; at < original.size(); ++at)
            for (const std::uint8_t value :
                 std::initializer_list<std::uint8_t>{0x00, 0x2F, 0x7F, 0x80, 0x90, 0xF0, 0xFF})
            {
                // Starts from a fresh copy each time, so that exactly one byte is set and a
                // failure can be traced to its position and value.
                auto changed = original;
                changed[at] = value;
                const auto imported = importBytes(changed);
                ASSERT_TRUE(table.count(imported.result)) << at << " := " << int(value);
                // Above 1 the import has failed and its image is not examined.
                if (imported.result <= 1)
                    expectWellFormed(imported.image);
            }
    }
}
