// The save loop of the kill test: saves its files again and again through the
// program's own save paths, alternating between two contents, until it is
// killed.
//
//   vxgbx-save-loop <files|settings> <folder>            loops; prints the
//       duration of one round in microseconds once every file was saved once
//   vxgbx-save-loop <files|settings> <folder> reference  writes content A to
//       <folder>/a and B to <folder>/b, then ends

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "common/Core/PreferencesData.h"
#include "common/DataCenter/AllData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/BankSet.h"
#include "common/DataCenter/GlobalData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/StoredBankData.h"
#include "common/DataCenter/StoredGlobalSettings.h"
#include "library/tbx/SafeFileWriter.h"
#include "tests/SafeSave/SaveLoopContent.h"

namespace
{
/** Saves one file of one content into a folder; false when the save failed. */
using Saver = std::function<bool(const juce::File& folder, int variant)>;

// Fills every channel with a sine and makes the two contents differ in channels, length, pitch and
// name. Variant 0 gets 1 channel of 2001 frames stepping 0.02 radians a frame, variant 1 gets 2
// channels of 5001 frames stepping 0.03.
void fillSample(SampleData& sample, int variant)
{
    const int frames = variant == 0 ? 2000 : 5000;
    // The size is frames + 1 because the loop below runs up to and including index frames; a size
    // of frames would let the last write run past the buffer.
    sample.setSize(variant + 1, frames + 1, 48000);
    for (int ch = 0; ch <= variant; ++ch)
        for (int i = 0; i <= frames; ++i)
            sample.getWritePointer(ch)[i] = 0.4f * std::sin(0.01f * static_cast<float>(i * (variant + 2)));
    sample.modified();
    sample.setSampleName(variant == 0 ? "SAMPLEA" : "SAMPLEB");
}

// Streams the item through SafeFileWriter. The lambda passes on the result of saveToStream(), so
// the writer learns when the item could not be serialised.
bool saveItem(Data& item, const juce::File& file)
{
    return SafeFileWriter::write(file, [&item](juce::OutputStream& out) { return item.saveToStream(&out); });
}

// Builds the items of both variants once, before the first round, so that a round only saves. The
// savers share them through shared_ptr: std::function needs copyable captures, which vectors of
// unique_ptr are not, and the captured pointers keep the items alive after this returns.
std::vector<Saver> makeFileSavers()
{
    auto banks = std::make_shared<std::vector<std::unique_ptr<BankData>>>();
    auto samples = std::make_shared<std::vector<std::unique_ptr<SampleData>>>();
    auto all = std::make_shared<std::vector<std::unique_ptr<AllData>>>();
    for (int variant = 0; variant < 2; ++variant)
    {
        auto sample = std::make_unique<SampleData>();
        fillSample(*sample, variant);
        auto bank = std::make_unique<BankData>();
        bank->setBankName(variant == 0 ? "BANKA" : "BANKB");
        *bank->getSampleData(variant * 5) = *sample;
        auto allData = std::make_unique<AllData>();
        // The bank goes into stored slot 1 for variant 0 and slot 2 for variant 1. This has to
        // come before the moves below, which leave bank null.
        allData->getBankSet()->getStoredBankData(variant + 1)->storeBankData(bank.get());
        samples->push_back(std::move(sample));
        banks->push_back(std::move(bank));
        all->push_back(std::move(allData));
    }
    const auto names = saveloop::getFileNames("files");
    // Saver i writes names[i], so the order here must follow getFileNames(); v picks the item in
    // each vector.
    return {[all, names](const juce::File& folder, int v)
            { return saveItem(*(*all)[static_cast<size_t>(v)], folder.getChildFile(names[0])); },
            [banks, names](const juce::File& folder, int v)
            { return saveItem(*(*banks)[static_cast<size_t>(v)], folder.getChildFile(names[1])); },
            [samples, names](const juce::File& folder, int v)
            { return saveItem(*(*samples)[static_cast<size_t>(v)], folder.getChildFile(names[2])); }};
}

// Each saver names its config folder anew before it saves, because the reference run changes the
// folder between the variants.
std::vector<Saver> makeSettingsSavers()
{
    // The preferences and the stored global settings live in the folder that
    // XDG_CONFIG_HOME names, as in the program.
    const auto useFolder = [](const juce::File& folder)
    {
        const auto config = folder.getChildFile("config");
        config.getChildFile("vexaGRAINBOX").createDirectory();
        // The last argument makes setenv replace the value an earlier call left; with 0 the second
        // folder would never take effect.
        setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    };
    return {[useFolder](const juce::File& folder, int v)
            {
                useFolder(folder);
                // Created at the first save and reused by every later one, so the instance may be
                // destroyed only after the last save, as main() does.
                static auto* preferences = CTBXSingleton<PreferencesData>::CreateInstance();
                // The preferences are written into the folder they were read
                // from: read again from the one now named.
                preferences->read();
                preferences->setDefaults();
                preferences->m_windowHeight = v == 0 ? 500 : 640;
                preferences->m_bankFileFolder = v == 0 ? "/tmp" : "/tmp/banks/of/the/second/content";
                // Variant 0 adds 3 entries and variant 1 adds 8, which makes the two files differ
                // in length as well as in values.
                for (int i = 0; i < 3 + 5 * v; ++i)
                    preferences->m_sampleFileTreeHistories.add("/tmp/history" + juce::String(i));
                return preferences->write();
            },
            [useFolder](const juce::File& folder, int v)
            {
                useFolder(folder);
                GlobalData global;
                auto image = global.getPackedGlobalData();
                // The cast wraps at 256, so the two images differ by 0x40 at every index: byte 200
                // is 200 in variant 0 and 264 - 256 = 8 in variant 1.
                for (size_t i = 0; i < image.bytes.size(); ++i)
                    image.bytes[i] = static_cast<unsigned char>(v == 0 ? i : 0x40 + i);
                global.setByPackedGlobalData(image);
                return StoredGlobalSettings::saveGlobalData(global,
                                                            StoredGlobalSettings::getStoredSettingsFile());
            }};
}
} // namespace

// Ends with 2 on missing arguments, 1 when a save fails and 0 after a reference run. The loop
// itself has no normal end.
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <files|settings> <folder> [reference]\n", argv[0]);
        return 2;
    }
    const juce::String set(argv[1]);
    // A relative argument is resolved against the working directory; an absolute one is taken as
    // it stands.
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
    const auto savers = set == "files" ? makeFileSavers() : makeSettingsSavers();

    if (argc > 3 && juce::String(argv[3]) == "reference")
    {
        for (int variant = 0; variant < 2; ++variant)
        {
            const auto target = folder.getChildFile(variant == 0 ? "a" : "b");
            target.createDirectory();
            for (const auto& save : savers)
                if (!save(target, variant))
                    return 1;
        }
        CTBXSingleton<PreferencesData>::DestroyInstance();
        return 0;
    }

    folder.createDirectory();
    // Even rounds write content A and odd rounds B. After round 0 each file holds A, so a kill in
    // round 1 finds files already on B beside files still on A.
    for (long round = 0;; ++round)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        for (const auto& save : savers)
            if (!save(folder, static_cast<int>(round % 2)))
                return 1;
        if (round == 0)
        {
            const auto micros =
                juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start) * 1e6;
            std::printf("%ld\n", static_cast<long>(micros));
            // Standard output is a pipe under the test and therefore fully buffered. Without the
            // flush the line would stay in the buffer and the test would wait for it until its
            // time-out.
            std::fflush(stdout);
        }
    }
}
