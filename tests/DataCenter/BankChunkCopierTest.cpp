/*
 * Checks that BankChunkCopier::copy passes a bank chunk through byte for byte when it already has
 * the form that saving writes, and declines otherwise. The helpers walk the chunk tree of a saved
 * bank to find, change or re-version single chunks, and copyOf() runs the copier on the result.
 * Each outcome is held against the plain road, in which a BankData decodes the same bytes and
 * saves them again. Further tests load through FileBasedStoredBankData and AllData, where both
 * roads must end in the same bytes, error key and summary.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/DataCenter/BankChunkCopier.h"
#include "common/DataCenter/FileBasedStoredBankData.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/PackedBytes.h"
#include "common/DataCenter/SequenceSet.h"
#include "tests/DataCenter/BankTestSupport.h"

using namespace banktest;
using chunktest::concat;
using chunktest::getInt32;
using chunktest::loadFromBytes;
using chunktest::putInt16;
using chunktest::putInt32;

namespace
{
// Tells the chunks that contain other chunks from the ones that hold data. The recursive helpers
// go down only into these, since the payload of any other chunk would be misread as headers. At
// least eight bytes must follow offset.
bool isSetId(const Bytes& bytes, size_t offset)
{
    static const char* const sets[] = {"4807AllD", "4807BnkS", "4807BnkD", "4807SmpS", "4807SeqS"};
    return std::any_of(std::begin(sets), std::end(sets),
                       [&](const char* id)
                       { return std::equal(id, id + 8, bytes.begin() + static_cast<long>(offset)); });
}

/** The offsets and lengths of the chunks inside the set chunk at offset. */
std::vector<std::pair<size_t, size_t>> childrenOf(const Bytes& bytes, size_t offset)
{
    std::vector<std::pair<size_t, size_t>> children;
    // A header takes 32 bytes and stores the payload size at byte 10, without counting itself. A
    // set at offset 0 with a payload of 200 thus ends at 232.
    const auto end = offset + 32 + static_cast<size_t>(getInt32(bytes, offset + 10));
    for (auto child = offset + 32; child < end;)
    {
        // Even an empty chunk counts its 32 header bytes, so the walk moves on at every step.
        const auto length = 32 + static_cast<size_t>(getInt32(bytes, child + 10));
        children.emplace_back(child, length);
        child += length;
    }
    return children;
}

/** Gives every chunk header of the tree at offset the format version. */
void setVersion(Bytes& bytes, size_t offset, int version)
{
    // The version sits at byte 16 of each header. Changing it moves no size field, so the children
    // can still be walked afterwards.
    putInt16(bytes, offset + 16, version);
    if (isSetId(bytes, offset))
        for (const auto& child : childrenOf(bytes, offset))
            setVersion(bytes, child.first, version);
}

/** The offset of the nth chunk of the id, found by walking the tree. */
size_t findChunk(const Bytes& bytes, size_t offset, const char* id, int& nth)
{
    // nth is shared by the whole recursion and drops only when an id matches. Asked for nth 2, the
    // first two matches take it to 1 and 0, and the third is returned. A result of 0 means not
    // found, so a match at the root cannot be told from a miss.
    if (std::equal(id, id + 8, bytes.begin() + static_cast<long>(offset)) && nth-- == 0)
        return offset;
    if (isSetId(bytes, offset))
        for (const auto& child : childrenOf(bytes, offset))
            if (const auto found = findChunk(bytes, child.first, id, nth); found != 0)
                return found;
    return 0;
}

size_t chunkAt(const Bytes& bytes, const char* id, int nth = 0)
{
    return findChunk(bytes, 0, id, nth);
}

// The expected summary is built from the decoded bank by updateInformationFrom(), so the one the
// copier gathers has to agree with it in each field compared here.
void expectSameSummary(const BankDataInformation& copied, const BankData& bank, const juce::String& what)
{
    BankDataInformation expected;
    expected.updateInformationFrom(&bank);
    EXPECT_EQ(copied.getBankName(), expected.getBankName()) << what;
    for (int i = 0; i < BankDataInformation::kNumSamples; ++i)
        EXPECT_EQ(copied.getSampleName(i), expected.getSampleName(i)) << what << " sample " << i;
    for (int i = 0; i < BankDataInformation::kNumSequences; ++i)
        EXPECT_EQ(copied.getSequenceName(i), expected.getSequenceName(i)) << what << " pattern " << i;
    EXPECT_EQ(copied.getEffectType(), expected.getEffectType()) << what;
    EXPECT_EQ(copied.isValidStorageSize(), expected.isValidStorageSize()) << what;
}

/** Copies bytes with the copier; the copy, or nothing when it declined. */
std::optional<Bytes> copyOf(const Bytes& bytes, BankDataInformation& information)
{
    // Three bytes before the chunk and two behind it make sure that the copier works from the
    // current position and stops at the end of the chunk, not of the stream.
    const auto input = concat({Bytes{1, 2, 3}, bytes, Bytes{4, 5}});
    // The stream reads from input without a copy of its own, so input has to outlive it.
    juce::MemoryInputStream in(input.data(), input.size(), false);
    in.setPosition(3);
    juce::MemoryOutputStream out;
    if (!BankChunkCopier::copy(in, out, information))
    {
        // A declined chunk has to leave the stream where it was, so that the decoding load can
        // read the same chunk from its start.
        EXPECT_EQ(in.getPosition(), 3) << "the input is back where it was";
        return std::nullopt;
    }
    EXPECT_EQ(in.getPosition(), static_cast<juce::int64>(3 + bytes.size()))
        << "the input is at the chunk's end";
    const auto* data = static_cast<const unsigned char*>(out.getData());
    return Bytes(data, data + out.getDataSize());
}
/** The names of the files made in a folder while it is watched, as the
    kernel reports them: every creation is queued before the call that made
    it returns. Removals are watched too, so that a file made again after
    its removal is not merged into the report of its first making. */
class FilesMadeIn
{
public:
    // Non-blocking mode is what lets take() end: with the queue empty, read() fails at once
    // instead of waiting for the next file.
    explicit FilesMadeIn(const juce::File& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // If either call fails, m_watching stays false. Tests must ask isWatching() first, or an
        // empty list could be taken for no files made.
        if (m_fd >= 0)
            m_watching =
                ::inotify_add_watch(m_fd, folder.getFullPathName().toRawUTF8(), IN_CREATE | IN_DELETE) >= 0;
    }
    ~FilesMadeIn()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The object owns the descriptor, and a copy would close it a second time.
    FilesMadeIn(const FilesMadeIn&) = delete;
    FilesMadeIn& operator=(const FilesMadeIn&) = delete;

    bool isWatching() const { return m_watching; }

    /** The names made since the last call, in order. */
    std::vector<juce::String> take() const
    {
        std::vector<juce::String> names;
        // The events are read in place through a pointer to the struct, so the buffer needs that
        // struct's alignment.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && (event->mask & IN_CREATE) != 0)
                    names.emplace_back(juce::CharPointer_UTF8(event->name));
                // Events differ in length: the struct is followed by len bytes of name, padding
                // included. A step of the struct's size alone would land inside the name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return names;
    }

private:
    int m_fd;
    bool m_watching = false;
};
} // namespace

TEST(BankChunkCopier, SavedBanksAreCopiedAsTheyAreWithTheirSummary)
{
    struct Case
    {
        juce::String what;
        std::function<void(BankData&)> fill;
    };
    std::vector<Case> cases = {
        {"default bank", [](BankData&) {}},
        {"overfull samples",
         [](BankData& bank)
         {
             fillSample(*bank.getSampleData(7), 2, SampleSet::kStorageSize / 4 + 1, 48000.0, 1);
             bank.getSequenceData(0)->setName("OVER");
         }},
        {"overfull patterns",
         [](BankData& bank)
         {
             for (int i = 0; i < SequenceSet::kNumSequences; ++i)
                 bank.getSequenceData(i)->setDataSize(SequenceData::kMaxSize);
         }},
        {"one-frame sample", [](BankData& bank) { fillSample(*bank.getSampleData(35), 1, 1, 6000.0, 2); }},
    };
    for (int type = 0; type < 22; ++type)
        cases.push_back({"effect type " + juce::String(type),
                         [type](BankData& bank) { fillBank(bank, "T" + juce::String(type), type); }});

    for (const auto& c : cases)
    {
        BankData bank;
        c.fill(bank);
        const auto saved = bytesOf(bank);
        BankDataInformation information;
        const auto copy = copyOf(saved, information);
        ASSERT_TRUE(copy.has_value()) << c.what;
        // Comparing inside EXPECT_TRUE keeps a failure from printing both banks byte by byte.
        EXPECT_TRUE(*copy == saved) << c.what;
        expectSameSummary(information, bank, c.what);
    }
}

TEST(BankChunkCopier, OtherBanksAreDecodedAndGiveTodaysBytesAndKeys)
{
    BankData varied;
    fillBank(varied, "VARIED", 8);
    const auto good = bytesOf(varied);
    // The positions are looked up in the undamaged bytes, and each damage is applied to a fresh
    // copy of them. That way the offsets hold for every row.
    const auto sample0 = chunkAt(good, "4807SmpD");
    // The PCM size stands 64 bytes into the sample's payload, behind the 32-byte header, hence 96.
    // The PCM data itself begins 80 bytes into the payload, so the padding starts at 32 + 80 +
    // pcm0.
    const auto pcm0 = static_cast<size_t>(PackedBytes::getUInt32(good.data() + sample0 + 96));
    const auto pattern2 = chunkAt(good, "4807SeqD", 2);

    struct Damage
    {
        const char* what;
        std::function<void(Bytes&)> apply;
    };
    const Damage damages[] = {
        {"bank of format version 2", [](Bytes& b) { putInt16(b, 16, 2); }},
        {"every chunk of format version 0", [](Bytes& b) { setVersion(b, 0, 0); }},
        {"every chunk of format version 1", [](Bytes& b) { setVersion(b, 0, 1); }},
        {"every chunk of format version 2", [](Bytes& b) { setVersion(b, 0, 2); }},
        {"a sample of format version 1", [&](Bytes& b) { putInt16(b, sample0 + 16, 1); }},
        {"filler not 0xFF", [&](Bytes& b) { b[sample0 + 32 + 72] = 0; }},
        {"sample padding not 0xFF", [&](Bytes& b) { b[sample0 + 32 + 80 + pcm0] = 0; }},
        {"lower-case sample name", [&](Bytes& b) { b[sample0 + 32] = 's'; }},
        {"unused parameter byte", [&](Bytes& b) { b[sample0 + 32 + 9] = 0; }},
        {"start point past the frames", [&](Bytes& b) { putInt32(b, sample0 + 32 + 12, 5000); }},
        {"original tempo out of range", [&](Bytes& b) { putInt16(b, sample0 + 32 + 64 + 4, 100); }},
        {"odd PCM size",
         [&](Bytes& b) { putInt32(b, sample0 + 32 + 64, static_cast<juce::uint32>(pcm0 - 1)); }},
        {"pattern padding not 0xFF", [&](Bytes& b) { b[pattern2 + 32 + 1312] = 0; }},
        {"effect padding not 0xFF", [](Bytes& b) { b[b.size() - 1] = 0; }},
        {"bank payload with bytes after its children",
         [](Bytes& b)
         {
             // The size in the bank's header grows with the 16 added bytes, so they count as
             // payload and not as data behind the chunk.
             putInt32(b, 10, static_cast<juce::uint32>(getInt32(b, 10) + 16));
             b.insert(b.end(), 16, 0);
         }},
        {"bank cut inside PCM", [&](Bytes& b) { b.resize(sample0 + 32 + 80 + 10); }},
        {"bank cut inside a pattern", [&](Bytes& b) { b.resize(pattern2 + 100); }},
        {"sample PCM size past its payload", [&](Bytes& b) { putInt32(b, sample0 + 32 + 64, 0x7FFFFFF0); }},
        {"pattern element size past its payload", [&](Bytes& b) { putInt32(b, pattern2 + 24, 1400); }},
        {"sample-set count 35", [](Bytes& b) { putInt32(b, 128 + 20, 35); }},
    };

    for (const auto& damage : damages)
    {
        auto bytes = good;
        damage.apply(bytes);
        BankDataInformation information;
        EXPECT_FALSE(copyOf(bytes, information).has_value()) << damage.what;

        // Through a slot the bank takes the decoding road: the same key, or
        // the bytes a decoded bank saves.
        BankData decoded;
        // An empty key means the bank loaded. Some damages still decode and others do not, so the
        // plain load decides which of the two branches below applies.
        const auto key = loadFromBytes(decoded, bytes);
        FileBasedStoredBankData slot;
        ASSERT_TRUE(slot.isReady());
        // Taken before the load, because a refused bank must leave the slot's content as it was.
        const auto before = bytesOf(slot);
        EXPECT_EQ(loadFromBytes(slot, bytes), key) << damage.what;
        if (key.isEmpty())
        {
            const auto once = bytesOf(slot);
            EXPECT_TRUE(once == bytesOf(decoded)) << damage.what;
            EXPECT_EQ(slot.getBankDataInformation().getBankName(), "VARIED") << damage.what;
            // Saved once, the bank is in the saved form and stays so.
            FileBasedStoredBankData again;
            ASSERT_EQ(loadFromBytes(again, once), "") << damage.what;
            EXPECT_TRUE(bytesOf(again) == once) << damage.what;
        }
        else
        {
            EXPECT_TRUE(bytesOf(slot) == before) << damage.what;
        }
    }
}

TEST(BankChunkCopier, ASlotWritesABankOfEveryVersionOnce)
{
    BankData bank;
    fillBank(bank, "ONCE", 5);
    const auto saved = bytesOf(bank);
    for (const int version : {3, 2, 1, 0})
    {
        auto bytes = saved;
        setVersion(bytes, 0, version);
        BankData decoded;
        ASSERT_EQ(loadFromBytes(decoded, bytes), "") << version;

        FileBasedStoredBankData slot;
        ASSERT_TRUE(slot.isReady());
        const auto name = slot.getTemporaryFile().getFileName();
        // The watch begins after the slot has made its own file and before the load, so only files
        // made by the load are reported.
        const FilesMadeIn made(slot.getTemporaryFile().getParentDirectory());
        ASSERT_TRUE(made.isWatching());
        ASSERT_EQ(loadFromBytes(slot, bytes), "") << version;
        // One staging file, written by the copy or by the decoding load.
        EXPECT_EQ(made.take(), std::vector<juce::String>{"." + name + ".load.tmp"}) << version;
        EXPECT_TRUE(bytesOf(slot) == bytesOf(decoded)) << version;
        EXPECT_EQ(slot.getBankDataInformation().getBankName(), "ONCE") << version;
    }
}

TEST(BankChunkCopier, AllDataOfEveryFormatVersionRoundTripsThroughTheTemporaryFiles)
{
    AllData source;
    for (int i = 0; i < 8; ++i)
    {
        BankData bank;
        // Steps of three spread the eight banks over the effect types from 0 to 21.
        fillBank(bank, "BANK" + juce::String(i), i * 3);
        ASSERT_TRUE(source.getBankSet()->storeBankDataTo(&bank, i));
    }
    source.getGlobalData()->setParameter(GlobalData::kMetronome, 1);
    const auto current = bytesOf(source);

    for (const int version : {3, 2, 1, 0})
    {
        auto file = current;
        setVersion(file, 0, version);
        AllData first;
        ASSERT_EQ(loadFromBytes(first, file), "") << version;
        const auto once = bytesOf(first);
        // Only a version 3 file is already in the form that saving writes. An older one comes out
        // changed on the first save, and its test is that the second save repeats the first.
        if (version == 3)
        {
            EXPECT_TRUE(once == current);
        }

        // Each slot holds what its bank, decoded on its own, saves.
        const auto banks = childrenOf(file, chunkAt(file, "4807BnkS"));
        // The loop indexes the list directly, so a wrong count has to stop the test here.
        ASSERT_EQ(banks.size(), 8u);
        for (int i = 0; i < 8; ++i)
        {
            const auto& [offset, length] = banks[static_cast<size_t>(i)];
            BankData decoded;
            // Cuts one bank chunk, header included, out of the file so that it can be decoded as a
            // bank by itself.
            ASSERT_EQ(loadFromBytes(decoded, Bytes(file.begin() + static_cast<long>(offset),
                                                   file.begin() + static_cast<long>(offset + length))),
                      "");
            EXPECT_TRUE(bytesOf(*first.getBankSet()->getStoredBankData(i)) == bytesOf(decoded))
                << "version " << version << " bank " << i;
            expectSameSummary(*first.getBankDataInformation(i), decoded, "bank " + juce::String(i));
        }

        AllData second;
        ASSERT_EQ(loadFromBytes(second, once), "") << version;
        EXPECT_TRUE(bytesOf(second) == once) << "save -> load -> save, version " << version;
    }
}

TEST(BankChunkCopier, WhatItCopiesIsWhatTheDecodedBankSaves)
{
    BankData varied;
    fillBank(varied, "VARIED", 8);
    const auto good = bytesOf(varied);

    // Every chunk header, and the images of every sample that has frames.
    std::vector<std::pair<size_t, size_t>> ranges;
    // Held in a std::function because the lambda calls itself by name through its reference
    // capture.
    std::function<void(size_t)> walk = [&](size_t offset)
    {
        ranges.emplace_back(offset, 32);
        if (std::equal(good.begin() + static_cast<long>(offset), good.begin() + static_cast<long>(offset) + 8,
                       "4807SmpD") &&
            PackedBytes::getUInt32(good.data() + offset + 96) > 0)
            ranges.emplace_back(offset + 32, SampleData::kPackedImagesSize);
        if (isSetId(good, offset))
            for (const auto& child : childrenOf(good, offset))
                walk(child.first);
    };
    walk(0);

    int copied = 0;
    for (const auto& [start, length] : ranges)
        for (auto offset = start; offset < start + length; ++offset)
            for (const unsigned char value :
                 std::initializer_list<unsigned char>{0x00, 0x01, 0x40, 0x7F, 0x80, 0xFF})
            {
                if (good[offset] == value)
                    continue;
                auto bytes = good;
                bytes[offset] = value;
                BankDataInformation information;
                const auto copy = copyOf(bytes, information);
                // Declining is a valid answer to any change. What is tested is the promise made by
                // accepting: the bank must decode, and its save must equal the copy.
                if (!copy)
                    continue;
                ++copied;
                BankData decoded;
                ASSERT_EQ(loadFromBytes(decoded, bytes), "") << offset;
                EXPECT_TRUE(*copy == bytesOf(decoded)) << "byte " << offset << " = " << int{value};
                expectSameSummary(information, decoded, "byte " + juce::String(offset));
            }
    // If the copier declined every change, the loop would have compared nothing and still passed.
    EXPECT_GT(copied, 0) << "changes within the saved form are copied too";
}
