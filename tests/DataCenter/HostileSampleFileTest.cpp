// Crafted sample files (the committed regression inputs of the audio import
// fuzz target) go through the sample importer with the process's address
// space held to a few hundred megabytes more than it uses, so an allocation
// of a size that a file claims fails the test. A file that made the importer
// loop for ever leaves only the test's time-out to catch it.

#include <cstdio>
#include <gtest/gtest.h>

#include "common/Core/Utilities.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/ThreadRunningSampleImporter.h"
#include "tests/support/ScopedAddressSpaceLimit.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer reserves its shadow memory up front, so the address space
// cannot be limited; its allocator refuses large blocks instead.
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=256";
}
#endif

TEST(HostileSampleFile, CraftedWaveAndAiffFilesEndImportedOrRefused)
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
        {"wav-smpl-loop-count-past-chunk", -1}, {"aiff-inst-claims-7ffffff0", 8},
        {"aiff-comment-count-past-chunk", -1},  {"aiff-unreadable-depth", -1},
    };
    const juce::File inputs(VXGBX_AUDIO_REGRESSIONS);
    const auto scratch = juce::File::createTempFile("hostile");
    ASSERT_TRUE(scratch.createDirectory());
    const auto failed = getLocalizedString("ThreadRunningSampleImporter_FailedToImport");

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.input);
        const auto aiff = juce::String(c.input).startsWith("aiff");
        const auto file = scratch.getChildFile(juce::String(c.input) + (aiff ? ".aif" : ".wav"));
        ASSERT_TRUE(inputs.getChildFile(c.input).copyFileTo(file));
        SampleData sample;
        const int before = sample.getNumSamples();
        ThreadRunningSampleImporter importer(&sample, file);
        {
            const vxtest::ScopedAddressSpaceLimit limit;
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
            EXPECT_EQ(importer.getCurrentStatusText(), failed + "\n" + file.getFullPathName());
            EXPECT_EQ(sample.getNumSamples(), before);
        }
    }
    scratch.deleteRecursively();
}
