// Saves under SIGKILL: the save loop driver is killed at random moments, over
// and over, and after every kill each of its files must hold exactly the old
// or the new content, load cleanly, and sit beside no file that the program
// would take for data.

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Base/Exception.h"
#include "common/Core/PreferencesData.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/FileFormatManager.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "library/tbx/TBXUtilities.h"
#include "tests/SafeSave/SaveLoopContent.h"
#include "tests/support/ProcessEnd.h"

namespace
{
constexpr int kKills = 200;
/** Generous: a loaded machine or a sanitizer build runs the driver slowly;
    every wait ends as soon as the driver has printed or ended. */
constexpr int kGenerousTimeoutMs = 120000;
/** What wait() gives for a driver that had not ended in time (and was then
    ended by the test). */
constexpr int kNotEnded = 1000;

/** Runs the driver; with a line wanted, returns it once printed (the driver
    then keeps running as pid). It is killed and reaped, within a bound, at
    the latest when this goes. */
struct Driver
{
    pid_t pid = -1;
    int output = -1;

    Driver(const juce::String& set, const juce::File& folder, bool reference)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const auto temp = folder.getChildFile("tmp");
        temp.createDirectory();
        pid = ::fork();
        if (pid == 0)
        {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            // The driver's temporary bank files stay in the loop's own folder.
            setenv("TMPDIR", temp.getFullPathName().toRawUTF8(), 1);
            const juce::String path(folder.getFullPathName());
            if (reference)
                ::execl(VXGBX_SAVE_LOOP, VXGBX_SAVE_LOOP, set.toRawUTF8(), path.toRawUTF8(), "reference",
                        nullptr);
            else
                ::execl(VXGBX_SAVE_LOOP, VXGBX_SAVE_LOOP, set.toRawUTF8(), path.toRawUTF8(), nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        output = fds[0];
    }

    ~Driver()
    {
        if (output >= 0)
            ::close(output);
        if (pid > 0 && !reaped)
            vxtest::stopChild(pid, 0);
    }

    /** The first line the driver printed; empty when it ended first or
        printed none in time. */
    std::string readLine()
    {
        std::string line;
        char c = 0;
        pollfd readable{output, POLLIN, 0};
        while (::poll(&readable, 1, kGenerousTimeoutMs) == 1 && ::read(output, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    /** Waits up to the time for the end; the exit status, or -signal; after
        the time, kNotEnded, and the driver is ended. */
    int wait(int timeoutMs = kGenerousTimeoutMs)
    {
        auto status = vxtest::waitForChild(pid, timeoutMs);
        const bool ended = status.has_value();
        if (!ended)
            status = vxtest::stopChild(pid);
        reaped = status.has_value();
        if (!ended)
            return kNotEnded;
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : -WTERMSIG(*status);
    }

private:
    bool reaped = false;
};

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

bool same(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() &&
           (a.getSize() == 0 || std::memcmp(a.getData(), b.getData(), a.getSize()) == 0);
}

/** Whether the program's own loader of the file's kind reads it. */
bool loadsCleanly(const juce::File& file)
{
    const auto read = [&file](Data& item)
    {
        juce::FileInputStream stream(file);
        try
        {
            return stream.openedOk() && item.loadFromStream(&stream);
        }
        catch (const Exception&)
        {
            return false;
        }
    };
    const auto extension = file.getFileExtension();
    if (extension == ".xml")
    {
        const auto bytes = bytesOf(file);
        const auto root = parseXmlBytes(bytes.getData(), bytes.getSize());
        return root != nullptr && root->hasTagName(PreferencesData::kRootName);
    }
    if (extension == ".vxgbx_all")
    {
        AllData item;
        return read(item);
    }
    if (extension == ".vxgbx_bank")
    {
        BankData item;
        return read(item);
    }
    if (extension == ".vxgbx_sample")
    {
        SampleData item;
        return read(item);
    }
    GlobalData item;
    return read(item);
}

/** The figures of one kill run. */
struct KillFigures
{
    int kills = 0;
    int killedInsideWrite = 0; ///< a temporary sibling was left behind
    int oldContent = 0;
    int newContent = 0;
};

class KillTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        CTBXSingleton<FileFormatManager>::CreateInstance();
        m_root = juce::File::createTempFile("kill");
        m_root.createDirectory();
    }

    void TearDown() override
    {
        m_root.deleteRecursively();
        CTBXSingleton<FileFormatManager>::DestroyInstance();
    }

    /** Every file in the file's folder that is neither a loop file nor a
        temporary sibling that no file kind claims fails the test; returns the
        siblings found. They stay: the next driver's writes must remove them. */
    int checkSiblings(const juce::File& folder, const juce::StringArray& loopFiles)
    {
        int siblings = 0;
        for (const auto& entry :
             folder.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        {
            if (loopFiles.contains(entry.getFileName()))
                continue;
            ++siblings;
            EXPECT_TRUE(entry.getFileName().startsWith(".") && entry.hasFileExtension(".tmp"))
                << entry.getFullPathName();
            EXPECT_EQ(CTBXSingleton<FileFormatManager>::sm_pInstance->getFileType(entry),
                      kFileTypeNotSupported)
                << entry.getFullPathName();
        }
        return siblings;
    }

    juce::File m_root;
};
} // namespace

TEST_P(KillTest, EveryFileIsWholeOldOrWholeNewAfterEachKill)
{
    const juce::String set(GetParam());
    const auto names = saveloop::getFileNames(set);
    const auto reference = m_root.getChildFile("reference");
    {
        Driver driver(set, reference, true);
        ASSERT_EQ(driver.wait(), 0);
    }
    std::vector<std::pair<juce::MemoryBlock, juce::MemoryBlock>> contents;
    for (const auto& name : names)
    {
        contents.emplace_back(bytesOf(reference.getChildFile("a").getChildFile(name)),
                              bytesOf(reference.getChildFile("b").getChildFile(name)));
        ASSERT_GT(contents.back().first.getSize(), 0u) << name;
        ASSERT_FALSE(same(contents.back().first, contents.back().second)) << name;
    }

    const auto loop = m_root.getChildFile("loop");
    std::mt19937 random(20261212);
    KillFigures figures;
    for (int kill = 0; kill < kKills; ++kill)
    {
        Driver driver(set, loop, false);
        const auto roundMicros = std::atol(driver.readLine().c_str());
        ASSERT_GT(roundMicros, 0) << "the driver ended before its first round: " << driver.wait();
        // Anywhere within the next two rounds: every moment of every write.
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, 2 * roundMicros)(random)));
        ::kill(driver.pid, SIGKILL);
        ASSERT_EQ(driver.wait(), -SIGKILL);
        ++figures.kills;

        for (int i = 0; i < names.size(); ++i)
        {
            const auto file = loop.getChildFile(names[i]);
            const auto bytes = bytesOf(file);
            const bool isOld = same(bytes, contents[static_cast<size_t>(i)].first);
            const bool isNew = same(bytes, contents[static_cast<size_t>(i)].second);
            ASSERT_TRUE(isOld || isNew)
                << file.getFullPathName() << " after kill " << kill << ": " << bytes.getSize() << " bytes";
            ASSERT_TRUE(loadsCleanly(file)) << file.getFullPathName();
            figures.oldContent += isOld ? 1 : 0;
            figures.newContent += isNew ? 1 : 0;
        }
        juce::StringArray loopFiles;
        for (const auto& name : names)
            loopFiles.add(name.fromLastOccurrenceOf("/", false, false));
        int siblings = 0;
        for (const auto& folder : {loop, loop.getChildFile("config/vexaGRAINBOX")})
            siblings += checkSiblings(folder, loopFiles);
        // The driver had saved every file once before it was killed, which
        // removed what earlier kills left: only the write it was killed in remains.
        ASSERT_LE(siblings, 1) << "after kill " << kill;
        figures.killedInsideWrite += siblings;
        loop.getChildFile("tmp").deleteRecursively();
    }

    std::printf("kill test (%s): %d kills, %d inside a write, files found old %d times and new %d times, "
                "0 lost or half-written\n",
                set.toRawUTF8(), figures.kills, figures.killedInsideWrite, figures.oldContent,
                figures.newContent);
    RecordProperty("kills", figures.kills);
    RecordProperty("killedInsideWrite", figures.killedInsideWrite);
    // The kills reached into the writes, and both contents were found.
    EXPECT_GT(figures.killedInsideWrite, 0);
    EXPECT_GT(figures.oldContent, 0);
    EXPECT_GT(figures.newContent, 0);
}

INSTANTIATE_TEST_SUITE_P(SaveSets, KillTest, testing::Values("files", "settings"));
