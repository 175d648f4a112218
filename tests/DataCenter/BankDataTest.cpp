/*
 * Checks how banks are packed to bytes, loaded back, copied, swapped and held in slots backed by a
 * temporary file or by memory. Most tests build a bank or a full set of eight, turn it into bytes
 * with bytesOf, and compare those bytes with a golden image or with the bytes taken before an
 * operation. Loads go through loadFromBytes, which gives an empty string on success and a message
 * key on failure. The recurring rule is that a failed load or store leaves a slot exactly as it
 * was. Several tests touch state outside their own objects, namely the process's file size limit
 * and the user's temporary folder, and put it back or clear it before they end.
 */
#include <gtest/gtest.h>
#include <initializer_list>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/DataCenter/BankParameter.h"
#include "common/DataCenter/FileBasedStoredBankData.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/MemoryBasedStoredBankData.h"
#include "common/DataCenter/SequenceSet.h"
#include "platform/userstore/UserTemporaryFolder.h"
#include "tests/DataCenter/BankTestSupport.h"
#include "tests/DataCenter/LeafGoldens.h"

using namespace banktest;
using chunktest::concat;
using chunktest::loadFromBytes;
using chunktest::putInt32;

namespace
{
/** Runs fn with writes limited to limit bytes per file, as a full disk would. */
template <typename Fn>
auto withFileSizeLimit(rlim_t limit, Fn&& fn)
{
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which kills the process by default. With the signal
    // ignored, the write fails with an error instead, and that is the path under test.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit goes down. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards without privileges.
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is held until the limit and the handler are back, so fn has to return a value.
    // The limit covers the whole process while fn runs, not just the file being tested.
    auto result = fn();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return result;
}

/** All data whose slot i holds a varied bank named "BANK<i>". */
std::unique_ptr<AllData> variedAllData()
{
    auto all = std::make_unique<AllData>();
    for (int i = 0; i < 8; ++i)
    {
        BankData bank;
        // The third argument grows with the slot, so the banks differ in content as well as in
        // name: slot 5 gets 15. Tests that rebuild an expected bank must use the same pair of name
        // and number.
        fillBank(bank, "BANK" + juce::String(i), i * 3);
        // A non-fatal check, because the ASSERT macros can only be used in functions that return
        // void.
        EXPECT_TRUE(all->getBankSet()->storeBankDataTo(&bank, i));
    }
    all->getGlobalData()->setParameter(GlobalData::kMetronome, 1);
    return all;
}
} // namespace

TEST(BankData, BankImageGolden)
{
    BankData bank;
    bank.setBankName("ab");
    bank.setBpm(1234);
    bank.setAudioInThruFxEnable(true);
    // The name comes out in upper case and padded with spaces to eight characters, so "ab" is
    // packed as "AB" and six spaces. Reading the image back drops the padding.
    const auto image = bank.getPackedBankParameter();
    EXPECT_EQ(Bytes(image.bytes.begin(), image.bytes.end()), goldens::bankImage("AB      ", 1234, true));
    bank.setAudioInThruFxEnable(false);
    EXPECT_EQ(bank.getPackedBankParameter().bytes[11], 0x00);

    BankData other;
    other.setByPackedBankParameter(image);
    EXPECT_EQ(other.getBankName(), "AB");
    EXPECT_EQ(other.getBpm(), 1234);
    EXPECT_TRUE(other.isAudioInThruFxEnable());

    other.setBankName(juce::String::fromUTF8("B\xc3\xa4nk"));
    EXPECT_EQ(other.getBankName(), "AB") << "characters above 127 are refused";
    // Unlike a refused character, excess length is no error: the name is cut to its first eight
    // characters, space included, and put in upper case.
    other.setBankName("longer than eight");
    EXPECT_EQ(other.getBankName(), "LONGER T");

    BankData copy(bank);
    EXPECT_FALSE(copy.isAudioInThruFxEnable()) << "copying takes the flag";
    EXPECT_EQ(bytesOf(copy), bytesOf(bank));
}

TEST(BankData, DefaultBankAndAllDataChunksMatchTheGoldens)
{
    BankData bank;
    const auto bankGolden = goldens::defaultBank();
    // The golden's own size is checked first, so a mistake in the golden builder is not taken for
    // one in the bank. The 26400 bytes are a 32-byte bank header, 96 of bank parameters, 32 + 36 *
    // 128 of samples, 32 + 16 * 1344 of patterns and 96 of effect.
    ASSERT_EQ(bankGolden.size(), 26400u);
    EXPECT_EQ(bank.getStreamLength(), 26400);
    EXPECT_EQ(bytesOf(bank), bankGolden);

    AllData all;
    const auto allGolden = goldens::defaultAllData();
    // Two 32-byte headers, eight banks of 26400 bytes and 48 bytes after the last bank: 64 +
    // 211200 + 48 = 211312. The offsets in the damage tests below rest on this layout.
    ASSERT_EQ(allGolden.size(), 211312u);
    EXPECT_EQ(all.getStreamLength(), 211312);
    EXPECT_EQ(bytesOf(all), allGolden);

    EXPECT_TRUE(bank.isValidStorageSize());
    EXPECT_EQ(bank.getSequenceFreeStorageSize(), 0x60000 - 0x8000);
}

TEST(BankData, TruncatedOrShortBankParameterImagesChangeNothing)
{
    const auto full =
        concat({goldens::header("4807BnkP", 64, 1, 64), goldens::bankImage("NEWNAME ", 999, false)});
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* key;
    };
    auto tenBytes =
        concat({goldens::header("4807BnkP", 10, 1, 10), goldens::bankImage("NEWNAME ", 999, false)});
    // The header states 10 bytes of payload, so the chunk ends at 32 + 10 = 42. It is consistent
    // in itself but too short for the 64-byte image, and it loads without a key while changing
    // nothing.
    tenBytes.resize(42);
    auto cut = full;
    // Here the header still promises 64 bytes, but only 70 - 32 = 38 of them follow.
    cut.resize(70);
    auto negative = full;
    // The payload size sits at offset 10 of a chunk header, and all bits set reads as -1. Unlike
    // the two short images, this one must report a key.
    putInt32(negative, 10, 0xFFFFFFFFu);
    const Case cases[] = {{"10-byte image", tenBytes, ""},
                          {"image cut short", cut, ""},
                          {"negative payload", negative, "Error_FileFailedToReadDataSetHeader"}};
    for (const auto& c : cases)
    {
        BankData bank;
        bank.setBankName("KEPT");
        BankParameter parameter(&bank);
        EXPECT_EQ(loadFromBytes(parameter, c.bytes), c.key) << c.what;
        EXPECT_EQ(bank.getBankName(), "KEPT") << c.what;
        EXPECT_EQ(bank.getBpm(), 1200) << c.what;
    }
    // The undamaged chunk does load, which shows that the cases above kept the old values because
    // of their damage and not because the test bytes were unusable.
    BankData bank;
    BankParameter parameter(&bank);
    EXPECT_EQ(loadFromBytes(parameter, full), "");
    EXPECT_EQ(bank.getBankName(), "NEWNAME");
    EXPECT_EQ(bank.getBpm(), 999);
}

TEST(BankData, OverfullBankIsInvalidInItsSummary)
{
    BankData bank;
    fillSample(*bank.getSampleData(0), 2, SampleSet::kStorageSize / 4 + 1, 48000.0, 1);
    EXPECT_LT(bank.getSampleFreeStorageSize(), 0);
    EXPECT_FALSE(bank.isValidStorageSize());
    AllData all;
    // Storing does not enforce the storage limit: the overfull bank is accepted, and both the
    // slot's summary and the whole set then report it as invalid.
    ASSERT_TRUE(all.getBankSet()->storeBankDataTo(&bank, 3));
    EXPECT_FALSE(all.getBankDataInformation(3)->isValidStorageSize());
    EXPECT_FALSE(all.getBankSet()->isValidStorageSize());
}

TEST(BankData, VariedBanksRoundTripByteIdenticallyThroughTheTemporaryFiles)
{
    for (int type = 0; type < 22; ++type)
    {
        BankData bank;
        fillBank(bank, "T" + juce::String(type), type);
        const auto saved = bytesOf(bank);
        // Loading into a fresh default bank means that a field the loader skipped would keep its
        // default and show up as a difference in the bytes.
        BankData loaded;
        ASSERT_EQ(loadFromBytes(loaded, saved), "") << type;
        EXPECT_EQ(bytesOf(loaded), saved) << "effect type " << type;
    }

    auto all = variedAllData();
    const auto saved = bytesOf(*all);
    EXPECT_EQ(static_cast<int>(saved.size()), all->getStreamLength());
    AllData loaded;
    ASSERT_EQ(loadFromBytes(loaded, saved), "");
    EXPECT_EQ(bytesOf(loaded), saved);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(nameInSlot(loaded, i), "BANK" + juce::String(i));
    EXPECT_EQ(loaded.getGlobalData()->getParameter(GlobalData::kMetronome), 1);

    BankData back;
    ASSERT_TRUE(loaded.getBankSet()->loadBankDataFrom(&back, 5));
    BankData expected;
    fillBank(expected, "BANK5", 15);
    EXPECT_EQ(bytesOf(back), bytesOf(expected));
}

TEST(BankData, CopyAndSwapOfStoredBanks)
{
    auto all = variedAllData();
    // Taken as bytes before the swap, since slot 1 holds another bank afterwards. The two leading
    // headers take 64 bytes, so slot 0's bank starts at offset 64 of the saved data.
    const auto bankB = bytesOf(*all->getBankSet()->getStoredBankData(1));
    all->swapBank(0, 1);
    EXPECT_EQ(nameInSlot(*all, 0), "BANK1");
    EXPECT_EQ(nameInSlot(*all, 1), "BANK0");
    const auto saved = bytesOf(*all);
    EXPECT_EQ(Bytes(saved.begin() + 64, saved.begin() + 64 + static_cast<long>(bankB.size())), bankB)
        << "B's bank is written first";

    all->copyBank(2, 2);
    // Valid slots run from 0 to 7, so 8 is one past the end and the call must be ignored, as must
    // a copy of a slot onto itself. The first argument is the source and the second the target.
    all->copyBank(0, 8);
    EXPECT_EQ(bytesOf(*all), saved) << "nothing changes";
    all->copyBank(3, 4);
    EXPECT_EQ(nameInSlot(*all, 4), "BANK3");
    EXPECT_EQ(bytesOf(*all->getBankSet()->getStoredBankData(4)),
              bytesOf(*all->getBankSet()->getStoredBankData(3)));
}

TEST(BankData, CopyAndSwapWorkAcrossSlotKinds)
{
    FileBasedStoredBankData file;
    MemoryBasedStoredBankData memory;
    ASSERT_TRUE(file.isReady());
    BankData a, b;
    fillBank(a, "FILEBANK", 1);
    fillBank(b, "MEMBANK", 2);
    ASSERT_TRUE(file.storeBankData(&a));
    ASSERT_TRUE(memory.storeBankData(&b));

    // Each slot kind keeps a summary beside the bank's bytes. A swap has to move both, so the
    // names in the summaries and the contents are checked separately.
    ASSERT_TRUE(file.swap(&memory));
    EXPECT_EQ(file.getBankDataInformation().getBankName(), "MEMBANK");
    EXPECT_EQ(memory.getBankDataInformation().getBankName(), "FILEBANK");
    EXPECT_EQ(bytesOf(file), bytesOf(b));
    EXPECT_EQ(bytesOf(memory), bytesOf(a));

    ASSERT_TRUE(memory.assign(&file));
    EXPECT_EQ(bytesOf(memory), bytesOf(b));
    // After the swap the file slot already holds b. Storing a first makes the next assign a real
    // change rather than a copy of equal banks.
    ASSERT_TRUE(file.storeBankData(&a));
    ASSERT_TRUE(file.assign(&memory));
    EXPECT_EQ(bytesOf(file), bytesOf(b));
    EXPECT_EQ(file.getBankDataInformation().getBankName(), "MEMBANK");
}

TEST(BankData, ANewSlotHoldsTheDefaultBankUntilAnotherIsStored)
{
    const auto golden = goldens::defaultBank();
    BankData varied;
    fillBank(varied, "VARIED", 5);
    FileBasedStoredBankData fresh, other;
    MemoryBasedStoredBankData memory;
    ASSERT_TRUE(fresh.isReady());
    EXPECT_TRUE(fresh.getTemporaryFile().existsAsFile());
    EXPECT_EQ(fresh.getStreamLength(), static_cast<int>(golden.size()));
    EXPECT_EQ(bytesOf(fresh), golden);
    BankData loaded;
    // A name other than the default proves that loading from an untouched slot really writes the
    // default bank into the target and does not just leave it alone.
    loaded.setBankName("OLD");
    ASSERT_TRUE(fresh.loadBankData(&loaded));
    EXPECT_EQ(bytesOf(loaded), golden);
    EXPECT_EQ(fresh.getBankDataInformation().getBankName(), BankData().getBankName());

    // Copied and swapped as any bank: the default goes where it is copied.
    ASSERT_TRUE(other.storeBankData(&varied));
    ASSERT_TRUE(other.assign(&fresh));
    EXPECT_EQ(bytesOf(other), golden);
    EXPECT_EQ(other.getBankDataInformation().getBankName(), BankData().getBankName());
    ASSERT_TRUE(other.storeBankData(&varied));
    ASSERT_TRUE(fresh.swap(&other));
    EXPECT_EQ(bytesOf(fresh), bytesOf(varied));
    EXPECT_EQ(bytesOf(other), golden);
    // The source of this assign got its default bank through the swap, so a default that has been
    // moved must still copy correctly into a slot of the other kind.
    ASSERT_TRUE(memory.storeBankData(&varied));
    ASSERT_TRUE(memory.assign(&other));
    EXPECT_EQ(bytesOf(memory), golden);
}

TEST(BankData, ARemovedTemporaryFileFailsTheSlotWithItsKey)
{
    AllData all;
    // The cast only succeeds when the set could use its temporary folder; otherwise the slots are
    // memory based and there is no file to delete.
    auto* slot = dynamic_cast<FileBasedStoredBankData*>(all.getBankSet()->getStoredBankData(2));
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(slot->getTemporaryFile().deleteFile());
    BankData bank;
    EXPECT_FALSE(all.getBankSet()->loadBankDataFrom(&bank, 2));
    juce::MemoryOutputStream stream;
    try
    {
        // Loading a slot reports the lost file by returning false, but saving has to throw, or the
        // stream would end up without one of its banks. The failure on the next line is reached
        // only if nothing was thrown.
        all.saveToStream(&stream);
        ADD_FAILURE() << "saving went on without the bank";
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.getMessageKey(), "Error_FileFailedToReadTemporaryFile");
    }
}

TEST(BankData, AFailedStoreKeepsTheOldBank)
{
    AllData all;
    BankData first;
    fillBank(first, "FIRST", 4);
    ASSERT_TRUE(all.getBankSet()->storeBankDataTo(&first, 0));
    const auto before = bytesOf(*all.getBankSet()->getStoredBankData(0));

    BankData second;
    fillBank(second, "SECOND", 5);
    // Even a default bank takes 26400 bytes, so a limit of 4096 stops the write partway. That
    // tells a store which replaces the old file only after a complete write from one which
    // overwrites it in place.
    const bool stored =
        withFileSizeLimit(4096, [&] { return all.getBankSet()->storeBankDataTo(&second, 0); });
    EXPECT_FALSE(stored);
    EXPECT_EQ(nameInSlot(all, 0), "FIRST");
    EXPECT_EQ(bytesOf(*all.getBankSet()->getStoredBankData(0)), before);
    const auto* slot = dynamic_cast<FileBasedStoredBankData*>(all.getBankSet()->getStoredBankData(0));
    ASSERT_NE(slot, nullptr);
    juce::Array<juce::File> files;
    // The pattern matches names that begin with a dot, so the slots' own files, which begin with
    // "tempBank_", are not counted. Only hidden leftovers of the failed write would be found.
    slot->getTemporaryFile().getParentDirectory().findChildFiles(files, juce::File::findFiles, false, ".*");
    EXPECT_TRUE(files.isEmpty()) << "no sibling file is left behind";
}

TEST(BankData, DamagedAllDataFilesLeaveEverySlotUnchanged)
{
    auto source = variedAllData();
    const auto good = bytesOf(*source);
    // Offsets inside the first bank: its header, its bank image, a sample's
    // PCM, a pattern, the effect padding; then a chunk boundary.
    const size_t bank0 = 64;
    const auto bankSize = static_cast<size_t>(source->getBankSet()->getStoredBankData(0)->getStreamLength());
    const struct
    {
        const char* what;
        size_t length;
    } cuts[] = {
        {"inside the all-data header", 20},
        {"inside the bank-set header", 40},
        {"inside a bank header", bank0 + 10},
        {"inside a bank image", bank0 + 32 + 40},
        {"inside PCM", bank0 + 32 + 96 + 32 + 200},
        {"inside the effect padding", bank0 + bankSize - 5},
        {"inside a pattern", bank0 + bankSize - 96 - 600},
        {"at a chunk boundary", bank0 + bankSize},
    };

    // The target's banks are renamed to OLD0 to OLD7 below, while the damaged data carries BANK0
    // to BANK7. A single slot taken over from a failed load therefore shows in the names.
    auto target = variedAllData();
    const auto names = [&]
    {
        juce::StringArray n;
        for (int i = 0; i < 8; ++i)
            n.add(nameInSlot(*target, i));
        return n;
    };
    for (int i = 0; i < 8; ++i)
    {
        BankData other;
        other.setBankName("OLD" + juce::String(i));
        target->getBankSet()->storeBankDataTo(&other, i);
    }
    const auto before = bytesOf(*target);
    const auto namesBefore = names();

    // In the cut at the chunk boundary the first bank is complete and only the later ones are
    // missing. A loader that stored each bank as soon as it was read would already have changed
    // slot 0, so all banks have to be read before any slot is touched.
    for (const auto& cut : cuts)
    {
        const Bytes damaged(good.begin(), good.begin() + static_cast<long>(cut.length));
        EXPECT_NE(loadFromBytes(*target, damaged), "") << cut.what;
        EXPECT_EQ(names(), namesBefore) << cut.what;
    }

    struct Damage
    {
        const char* what;
        std::function<void(Bytes&)> apply;
    };
    // Offsets count from the start of a 32-byte chunk header: 10 is the payload size, 20 the
    // element count and 24 the element size. The bank-set header begins at 32, right after the
    // all-data header.
    const Damage damages[] = {
        {"negative all-data payload", [](Bytes& b) { putInt32(b, 10, 0xFFFFFFF0u); }},
        {"negative bank-set payload", [](Bytes& b) { putInt32(b, 32 + 10, 0xFFFFFFF0u); }},
        {"bank-set count -1", [](Bytes& b) { putInt32(b, 32 + 20, 0xFFFFFFFFu); }},
        {"second bank's pattern element size past its payload",
         [&](Bytes& b)
         {
             // The last pattern chunk of the second bank sits before its effect chunk.
             const size_t effect = bank0 + 2 * bankSize - 96;
             // A pattern chunk of 1344 bytes has 1312 bytes of payload after its header, so an
             // element size of 1313 is one byte too many. The position is right only while the
             // second bank is as long as the first.
             const size_t pattern = effect - 1344;
             putInt32(b, pattern + 24, 1313);
         }},
        {"last bank's effect payload of 20 bytes",
         [&](Bytes& b) { putInt32(b, good.size() - 48 - 96 + 10, 20); }},
    };
    for (const auto& damage : damages)
    {
        auto bytes = good;
        damage.apply(bytes);
        EXPECT_NE(loadFromBytes(*target, bytes), "") << damage.what;
        EXPECT_EQ(names(), namesBefore) << damage.what;
    }
    // The target is never reset between cases, so this one comparison of the full contents covers
    // all the cuts and damages above.
    EXPECT_EQ(bytesOf(*target), before) << "every slot as it was";

    auto huge = good;
    // The largest positive count is tolerated where -1 is refused: the loader stops at the eight
    // slots there are, and the result equals a load of the intact data.
    putInt32(huge, 32 + 20, 0x7FFFFFFF);
    EXPECT_EQ(loadFromBytes(*target, huge), "") << "a count beyond eight reads the eight banks there";
    EXPECT_EQ(bytesOf(*target), good);
}

TEST(BankData, DamagedBankChunksLeaveTheSlotUnchanged)
{
    BankData varied;
    fillBank(varied, "VARIED", 8);
    const auto good = bytesOf(varied);
    const auto bankSize = good.size();
    for (const bool inMemory : {false, true})
    {
        std::unique_ptr<StoredBankData> slot;
        if (inMemory)
            slot = std::make_unique<MemoryBasedStoredBankData>();
        else
            slot = std::make_unique<FileBasedStoredBankData>();
        BankData kept;
        kept.setBankName("KEPT");
        ASSERT_TRUE(slot->storeBankData(&kept));
        const auto before = bytesOf(*slot);
        // The lengths end in turn inside the bank header, the bank image at 72, the first sample
        // at 360, the last pattern and the effect chunk's final bytes. Both slot kinds must pass
        // the same cases.
        for (const size_t length :
             {size_t{10}, size_t{32 + 40}, size_t{32 + 96 + 32 + 200}, bankSize - 600, bankSize - 5})
        {
            EXPECT_NE(loadFromBytes(*slot, Bytes(good.begin(), good.begin() + static_cast<long>(length))), "")
                << length;
            EXPECT_EQ(slot->getBankDataInformation().getBankName(), "KEPT") << length;
            EXPECT_EQ(bytesOf(*slot), before) << length;
        }
        // An intact load must still work after the failed ones, so a failure may not leave the
        // slot unusable.
        EXPECT_EQ(loadFromBytes(*slot, good), "");
        EXPECT_EQ(bytesOf(*slot), good);
        EXPECT_EQ(slot->getBankDataInformation().getBankName(), "VARIED");
    }
}

TEST(BankData, EveryTruncationAndHeaderByteOfTheDefaultBankLoadsOrFailsWithAKey)
{
    const auto golden = goldens::defaultBank();
    for (size_t length = 0; length < golden.size(); ++length)
    {
        BankData bank;
        // The result is dropped on purpose, since a damaged bank may load or may give a key. What
        // would fail here is a crash or an exception that escapes loadFromBytes.
        loadFromBytes(bank, Bytes(golden.begin(), golden.begin() + static_cast<long>(length)));
    }

    // Every chunk header inside the bank: walk the tree by the sizes it states.
    std::vector<size_t> headers = {0, 32};
    size_t samples = 32 + 96;
    headers.push_back(samples);
    for (size_t i = 0; i < 36; ++i)
        headers.push_back(samples + 32 + i * 128);
    // The sample chunks start at 160 and take 128 bytes each in a default bank, which puts the
    // pattern set at 4768. Its last pattern ends at 26304, exactly 96 bytes before the end, where
    // the effect chunk begins.
    const size_t patterns = samples + 32 + 36 * 128;
    headers.push_back(patterns);
    for (size_t i = 0; i < 16; ++i)
        headers.push_back(patterns + 32 + i * 1344);
    headers.push_back(golden.size() - 96);

    for (const auto start : headers)
        for (size_t offset = start; offset < start + 32; ++offset)
            for (const unsigned char value : std::initializer_list<unsigned char>{0x00, 0x7F, 0x80, 0xFF})
            {
                // Each case starts from a clean copy, so just one byte differs at a time. In the
                // top byte of a signed field, 0x7F gives a huge positive number and 0x80 or 0xFF a
                // negative one. The 57 headers make 57 * 32 * 4 = 7296 loads.
                auto damaged = golden;
                damaged[offset] = value;
                BankData bank;
                loadFromBytes(bank, damaged);
            }
}

TEST(BankData, TheTemporaryFolderIsPrivate)
{
    const auto folder = UserTemporaryFolder::getPath();
    {
        // The inner scope ends the life of these slots before the second search below, which
        // checks that their files went with them.
        AllData all;
        struct stat info = {};
        // Unlike stat, lstat does not follow a symbolic link, so a link in the folder's place
        // would fail the directory check.
        ASSERT_EQ(lstat(folder.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_TRUE(all.isReady());
        juce::Array<juce::File> files;
        // The search is recursive because the slot files lie in a folder of their own below this
        // one. The count of eight holds only while no other set of banks keeps files there.
        folder.findChildFiles(files, juce::File::findFiles, true, "tempBank_*");
        EXPECT_EQ(files.size(), 8);
        ASSERT_EQ(lstat(files[0].getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << "the run's own folder is private too";
    }
    juce::Array<juce::File> left;
    folder.findChildFiles(left, juce::File::findFiles, true, "tempBank_*");
    EXPECT_TRUE(left.isEmpty()) << "the slots remove their files";

    chmod(folder.getFullPathName().toRawUTF8(), 0777);
    EXPECT_EQ(UserTemporaryFolder::prepare(), folder);
    struct stat info = {};
    lstat(folder.getFullPathName().toRawUTF8(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "an existing folder is made private";

    // A plain file of ours is replaced; a symbolic link is refused.
    ASSERT_TRUE(folder.deleteRecursively());
    ASSERT_TRUE(folder.replaceWithText("stray"));
    EXPECT_EQ(UserTemporaryFolder::prepare(), folder);
    EXPECT_TRUE(folder.isDirectory());

    const auto elsewhere = folder.getSiblingFile("elsewhere");
    ASSERT_TRUE(elsewhere.createDirectory());
    ASSERT_TRUE(folder.deleteRecursively());
    ASSERT_EQ(symlink(elsewhere.getFullPathName().toRawUTF8(), folder.getFullPathName().toRawUTF8()), 0);
    // An empty File is how prepare reports that it has no usable folder.
    EXPECT_EQ(UserTemporaryFolder::prepare(), juce::File());
    // The set must be built while the link is still in place, because that is what makes its slots
    // memory based.
    BankSet fallback;
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(dynamic_cast<MemoryBasedStoredBankData*>(fallback.getStoredBankData(i)), nullptr)
            << "slots fall back to memory";
    BankData bank;
    fillBank(bank, "INMEMORY", 3);
    EXPECT_TRUE(fallback.storeBankDataTo(&bank, 0));
    EXPECT_EQ(fallback.getBankDataInformation(0)->getBankName(), "INMEMORY");
    // This removes the link itself and not the directory it points to, which is deleted
    // separately.
    unlink(folder.getFullPathName().toRawUTF8());
    elsewhere.deleteRecursively();
}
