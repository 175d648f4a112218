// Crafted sample files (the committed regression inputs of the audio import
// fuzz target) go through the sample importer with the process's address
// space held to a few hundred megabytes more than it uses, so an allocation
// of a size that a file claims fails the test. A file that made the importer
// loop for ever leaves only the test's time-out to catch it.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "common/Core/Utilities.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/ThreadRunningSampleImporter.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer reserves its shadow memory up front, so the address space
// cannot be limited; its allocator refuses large blocks instead.
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=256";
}
#endif

namespace
{
constexpr rlim_t kHeadroom = 256u << 20;

/** Limits the process's address space to what it uses now plus some
    headroom, for as long as it lives. */
class ScopedAddressSpaceLimit
{
public:
    ScopedAddressSpaceLimit()
    {
#if !defined(__SANITIZE_ADDRESS__)
        getrlimit(RLIMIT_AS, &m_old);
        std::ifstream status("/proc/self/status");
        std::string line;
        rlim_t used = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0)
                used = static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024u;
        rlimit limited = m_old;
        limited.rlim_cur = used + kHeadroom;
        m_active = used > 0 && setrlimit(RLIMIT_AS, &limited) == 0;
#endif
    }
    ~ScopedAddressSpaceLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_AS, &m_old);
    }
    bool isActive() const
    {
        return m_active;
    }

private:
    rlimit m_old{};
    bool m_active = false;
};
} // namespace

TEST(HostileSampleFile, CraftedWaveFilesEndImportedOrRefused)
{
    struct Case
    {
        const char* input;
        int frames; // imported frames; -1: refused
    };
    const Case cases[] = {
        {"wav-list-adtl-past-end", 8},          {"wav-smpl-claims-20mb", 8},
        {"wav-smpl-claims-7ffffff0", 8},        {"wav-cue-claims-20mb", 8},
        {"wav-cue-claims-7ffffff0", 8},         {"wav-bext-claims-20mb", 8},
        {"wav-bext-claims-7ffffff0", 8},        {"wav-inst-claims-20mb", 8},
        {"wav-inst-claims-7ffffff0", 8},        {"wav-inst-claims-20mb-before-data", -1},
        {"wav-smpl-loop-count-past-chunk", -1},
    };
    const juce::File inputs(VXGBX_AUDIO_REGRESSIONS);
    const auto scratch = juce::File::createTempFile("hostile");
    ASSERT_TRUE(scratch.createDirectory());
    const auto failed = getLocalizedString("ThreadRunningSampleImporter_FailedToImport");

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        const auto file = scratch.getChildFile(juce::String(c.input) + ".wav");
        ASSERT_TRUE(inputs.getChildFile(c.input).copyFileTo(file));
        SampleData sample;
        const int before = sample.getNumSamples();
        ThreadRunningSampleImporter importer(&sample, file);
        {
            const ScopedAddressSpaceLimit limit;
#if defined(__SANITIZE_ADDRESS__)
            std::printf("address space not limited under the address sanitizer; its allocator caps blocks\n");
#else
            ASSERT_TRUE(limit.isActive()) << "the address space could not be limited";
#endif
            importer.perform();
        }
        EXPECT_EQ(importer.isImported(), c.frames >= 0);
        if (c.frames >= 0)
        {
            EXPECT_EQ(sample.getNumPublicSamples(), c.frames);
        }
        else
        {
            EXPECT_EQ(importer.getCurrentStatusText(), failed);
            EXPECT_EQ(sample.getNumSamples(), before);
        }
    }
    scratch.deleteRecursively();
}
