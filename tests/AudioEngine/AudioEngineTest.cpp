/*
 * Drives AudioEngine, its ring buffer and its device manager against fake devices, so no sound
 * hardware is needed. Most engine tests describe devices as FakeDeviceSpec values, hand them to
 * the engine through fakeTypes together with an AudioPreferences, call start and then compare the
 * preferences and the device with what was expected. Where the opening itself matters, a
 * FakeOpenLog records the rate, outputs and buffer size. Engine calls report success as an empty
 * string and failure as an error key.
 */
#include <gtest/gtest.h>

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPreferences.h"
#include "common/AudioEngine/PcmRingBuffer.h"
#include "common/AudioEngine/PreviewPlayer.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "common/AudioEngine/V4807AudioDeviceManager.h"
#include "tests/AudioEngine/EngineTestSupport.h"
#include "tests/AudioEngine/FakeAudioDevice.h"

using vxtest::FakeDeviceSpec;
using vxtest::fakeTypes;

namespace
{
// Builds a device that keeps the spec's default name, which the tests see as "Fake Out". The
// preset outputs are cleared first, so the device has exactly the requested number, named from
// "Out 1".
FakeDeviceSpec deviceWith(juce::Array<double> rates, juce::Array<int> sizes = {64, 128, 256, 512},
                          int outputs = 2)
{
    FakeDeviceSpec spec;
    spec.rates = rates;
    spec.bufferSizes = sizes;
    spec.outputs.clear();
    for (int i = 0; i < outputs; ++i)
        spec.outputs.add("Out " + juce::String(i + 1));
    return spec;
}
} // namespace

// Each row starts a fresh engine and checks both what the device was asked for and what was
// written back. With automatic settings 48000 wins over 44100, 44100 wins over other rates, and
// otherwise the first listed rate is used.
TEST(AudioEngine, OpensTheDeviceTheSettingsSelect)
{
    struct Case
    {
        const char* what;
        FakeDeviceSpec device;
        std::function<void(AudioPreferences&)> settings;
        double rate;
        juce::BigInteger outputs;
        int storedPair;
    };
    // Builds the channel mask the device is opened with: the list {2, 3} sets bits 2 and 3, which
    // are the third and fourth outputs.
    const auto bits = [](std::initializer_list<int> list)
    {
        juce::BigInteger b;
        for (int i : list)
            b.setBit(i);
        return b;
    };
    const auto none = [](AudioPreferences&) {};
    // Pair p covers outputs 2p and 2p + 1. Four outputs hold pairs 0 and 1, so a stored 3 comes
    // down to 1 and opens outputs 2 and 3. With a single output the pair becomes 0 and only bit 0
    // is set. The last column is the index expected in the preferences afterwards, so the clamped
    // value replaces the stored one.
    const Case cases[] = {
        {"44100 and 48000 open at 48000", deviceWith({44100, 48000}), none, 48000, bits({0, 1}), 0},
        {"96000 and 44100 open at 44100", deviceWith({96000, 44100}), none, 44100, bits({0, 1}), 0},
        {"neither opens at the first", deviceWith({22050, 32000}), none, 22050, bits({0, 1}), 0},
        {"pair 1 opens outputs 2 and 3", deviceWith({48000}, {512}, 4),
         [](AudioPreferences& p) { p.setOutputChannelIndex(false, 1); }, 48000, bits({2, 3}), 1},
        {"pair 3 on four outputs is clamped", deviceWith({48000}, {512}, 4),
         [](AudioPreferences& p) { p.setOutputChannelIndex(false, 3); }, 48000, bits({2, 3}), 1},
        {"one output opens output 0 alone", deviceWith({48000}, {512}, 1),
         [](AudioPreferences& p) { p.setOutputChannelIndex(false, 1); }, 48000, bits({0}), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The log and the preferences are declared before the engine that receives their
        // addresses, so they are destroyed after it.
        vxtest::FakeOpenLog log;
        AudioPreferences prefs;
        c.settings(prefs);
        AudioEngine engine(fakeTypes({{"ALSA", {c.device}}}, &log), &prefs);
        EXPECT_EQ(engine.start(), "");
        // One start must open the device exactly once. The assertion also stops the test before
        // opens[0] is read from an empty list.
        ASSERT_EQ(log.opens.size(), 1u);
        EXPECT_EQ(log.opens[0].rate, c.rate);
        EXPECT_EQ(log.opens[0].outputs, c.outputs);
        EXPECT_EQ(log.opens[0].bufferSize, 512);
        EXPECT_EQ(prefs.getOutputChannelIndex(), c.storedPair);
        EXPECT_EQ(prefs.getDeviceType(), "ALSA");
        EXPECT_EQ(prefs.getDeviceName(), "Fake Out");
        EXPECT_EQ(prefs.getSampleRate(), c.rate);
        // The concrete type name is stored, yet the flag stays automatic: filling in a value does
        // not turn it into a user's choice.
        EXPECT_TRUE(prefs.isDefaultDeviceType());
    }
}

TEST(AudioEngine, ListsPairsAndBufferSizes)
{
    struct Case
    {
        juce::Array<int> sizes;
        int outputs;
        juce::Array<int> listedSizes;
        juce::StringArray pairs;
    };
    // A size of 16 is left out of the list while 32 is kept. Outputs are listed in whole pairs, so
    // the third of three outputs does not appear.
    const Case cases[] = {
        {{16, 32, 64}, 3, {32, 64}, {"Out 1 / Out 2"}},
        {{512}, 4, {512}, {"Out 1 / Out 2", "Out 3 / Out 4"}},
    };
    for (const auto& c : cases)
    {
        AudioPreferences prefs;
        auto spec = deviceWith({48000}, c.sizes, c.outputs);
        spec.defaultBufferSize = 512;
        AudioEngine engine(fakeTypes({{"ALSA", {spec}}}), &prefs);
        // Both lists are empty until start has opened a device, so a caller cannot fill a settings
        // page from them beforehand.
        EXPECT_TRUE(engine.getBufferSizes().isEmpty());
        EXPECT_TRUE(engine.getOutputChannels().isEmpty());
        ASSERT_EQ(engine.start(), "");
        EXPECT_EQ(engine.getBufferSizes(), c.listedSizes);
        EXPECT_EQ(engine.getOutputChannels(), c.pairs);
        EXPECT_EQ(engine.getSampleRates(), juce::Array<double>(48000.0));
    }
}

// A failed start must leave no device behind and must not touch the preferences, so a user's
// stored choice survives while its device is unplugged.
TEST(AudioEngine, FailuresGiveTheirKeyOpenNothingAndWriteNothingBack)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<juce::String, std::vector<FakeDeviceSpec>>> types;
        std::function<void(AudioPreferences&)> settings;
        const char* key;
    };
    // Two devices that exist but cannot be used: one returns an error when opened, the other
    // reports a rate of 0. Both end in the same key.
    FakeDeviceSpec refusing = deviceWith({48000});
    refusing.openError = "busy";
    FakeDeviceSpec zeroRate = deviceWith({48000});
    zeroRate.reportsZeroRate = true;
    const auto none = [](AudioPreferences&) {};
    // The keys separate the stage that failed. A missing type, or an empty type list, gives the
    // type key; a type without a usable device name gives the create key; a device that was found
    // but did not open properly gives the open key.
    const Case cases[] = {
        {"a stored type that is gone",
         {{"ALSA", {deviceWith({48000})}}},
         [](AudioPreferences& p) { p.setDeviceType(false, "CoreAudio"); },
         "Error_AudioNotFoundDeviceType"},
        {"no type has a device", {{"ALSA", {}}, {"JACK", {}}}, none, "Error_AudioFailedToCreateAudioDevice"},
        {"no types at all", {}, none, "Error_AudioNotFoundDeviceType"},
        {"a stored device that is gone",
         {{"ALSA", {deviceWith({48000})}}},
         [](AudioPreferences& p) { p.setDeviceName(false, "USB Box"); },
         "Error_AudioFailedToCreateAudioDevice"},
        {"the device refuses to open", {{"ALSA", {refusing}}}, none, "Error_AudioFailedToOpenAudioDevice"},
        {"a device at 0 Hz", {{"ALSA", {zeroRate}}}, none, "Error_AudioFailedToOpenAudioDevice"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        AudioPreferences prefs;
        c.settings(prefs);
        // The settings are compared as XML text, so an added, removed or reordered child would
        // show up as well as a changed value.
        const auto before = prefs.createXml()->toString();
        AudioEngine engine(fakeTypes(c.types), &prefs);
        EXPECT_EQ(engine.start(), c.key);
        EXPECT_EQ(engine.getDevice(), nullptr);
        EXPECT_EQ(prefs.createXml()->toString(), before);
        // Without a device the peak reads as the floor of -60, not as an error.
        EXPECT_EQ(engine.getPeakLevel(0), -60.0f);
    }
}

TEST(AudioEngine, TheDefaultTypeIsTheFirstWithADevice)
{
    struct Case
    {
        std::vector<std::pair<juce::String, std::vector<FakeDeviceSpec>>> types;
        const char* type;
    };
    // A type without devices is passed over, so JACK is chosen in the second row. The third row
    // lists JACK first and still expects ALSA, so the order given here does not decide alone.
    const Case cases[] = {
        {{{"ALSA", {deviceWith({48000})}}, {"JACK", {deviceWith({48000})}}}, "ALSA"},
        {{{"ALSA", {}}, {"JACK", {deviceWith({48000})}}}, "JACK"},
        {{{"JACK", {deviceWith({48000})}}, {"ALSA", {deviceWith({48000})}}}, "ALSA"},
    };
    for (const auto& c : cases)
    {
        AudioPreferences prefs;
        AudioEngine engine(fakeTypes(c.types), &prefs);
        EXPECT_EQ(engine.start(), "");
        EXPECT_EQ(prefs.getDeviceType(), c.type);
        EXPECT_EQ(engine.getDevice()->getTypeName(), c.type);
    }
}

// Follows one engine through a chain of changes, where each step relies on the state left by the
// one before. Changing the rate, the buffer size or the device name leaves a device open, while
// changing the type closes it and waits for a name.
TEST(AudioEngine, ChangesRestartWithTheirSettings)
{
    vxtest::FakeOpenLog log;
    AudioPreferences prefs;
    AudioEngine engine(
        fakeTypes({{"ALSA", {deviceWith({44100, 48000})}}, {"JACK", {deviceWith({48000})}}}, &log), &prefs);
    ASSERT_EQ(engine.start(), "");
    ASSERT_EQ(log.opens.size(), 1u);

    EXPECT_EQ(engine.changeSampleRate(48000.0), ""); // the stored rate: nothing
    EXPECT_EQ(log.opens.size(), 1u);
    EXPECT_NE(engine.getDevice(), nullptr);

    // A rate that differs from the stored one reopens the device, hence the second log entry, and
    // clears the automatic flag because the rate is now an explicit choice.
    EXPECT_EQ(engine.changeSampleRate(44100.0), "");
    ASSERT_EQ(log.opens.size(), 2u);
    EXPECT_EQ(log.opens.back().rate, 44100.0);
    EXPECT_FALSE(prefs.isDefaultSampleRate());

    EXPECT_EQ(engine.changeBufferSize(128), "");
    EXPECT_EQ(log.opens.back().bufferSize, 128);
    EXPECT_EQ(prefs.getBufferSize(), 128);

    // A new type drops the settings tied to the old device: the name is emptied, and the explicit
    // 44100 gives way to an automatic 48000.
    EXPECT_EQ(engine.changeDeviceType("JACK"), ""); // no device until a name is chosen
    EXPECT_EQ(engine.getDevice(), nullptr);
    EXPECT_EQ(prefs.getDeviceType(), "JACK");
    EXPECT_EQ(prefs.getDeviceName(), "");
    EXPECT_TRUE(prefs.isDefaultSampleRate());
    EXPECT_EQ(prefs.getSampleRate(), 48000.0);

    EXPECT_EQ(engine.changeDeviceName("Fake Out"), "");
    ASSERT_NE(engine.getDevice(), nullptr);
    EXPECT_EQ(engine.getDevice()->getTypeName(), "JACK");
    EXPECT_EQ(engine.reopenAudioDevice(), "");
    EXPECT_NE(engine.getDevice(), nullptr);
    EXPECT_EQ(engine.getDeviceTypeNames(), juce::StringArray("ALSA", "JACK"));
    // Index 1 is JACK in the list of type names. Index 2 is one past the end and gives an empty
    // list.
    EXPECT_EQ(engine.getDeviceNames(1), juce::StringArray("Fake Out"));
    EXPECT_TRUE(engine.getDeviceNames(2).isEmpty());
}

// Pins the order of the children as well as their values: each flag comes directly before its
// setting, and the rate is written as 48000 without decimals.
TEST(AudioEngine, AFirstStartWritesEverySettingInOrder)
{
    AudioPreferences prefs;
    AudioEngine engine(fakeTypes({{"ALSA", {deviceWith({44100, 48000})}}}), &prefs);
    ASSERT_EQ(engine.start(), "");
    juce::StringArray tags;
    const auto xml = prefs.createXml();
    for (const auto* child : xml->getChildIterator())
        tags.add(child->getTagName() + "=" + child->getStringAttribute("Value"));
    EXPECT_EQ(tags.joinIntoString(","),
              "DefaultDeviceType=1,DeviceType=ALSA,DefaultDeviceName=1,DeviceName=Fake Out,"
              "DefaultBufferSize=1,BufferSize=512,DefaultOutputChannel=1,OutputChannel=0,"
              "DefaultSampleRate=1,SampleRate=48000");
}

TEST(AudioEngine, PowerOfTwo)
{
    // 1 << 30 is the largest power of two a 32-bit int can hold. Zero and negative numbers must be
    // refused too, as a bare bit test would accept 0.
    for (int n : {1, 2, 64, 1 << 30})
        EXPECT_TRUE(AudioEngine::isPowerOfTwo(n)) << n;
    for (int n : {0, -2, 3, 96})
        EXPECT_FALSE(AudioEngine::isPowerOfTwo(n)) << n;
}

// A request of the full capacity or more moves nothing, whereas a smaller one moves as much as
// fits. With 8 slots, writing 6 and then 5 stores 6 and 2, which fills the ring.
TEST(PcmRingBuffer, KeepsOrderAndRefusesWhatCannotFit)
{
    PcmRingBuffer ring(8, 2);
    std::vector<float> l(10), r(10);
    // The right channel is the negative of the left, so swapped channels or a channel copied twice
    // would be noticed.
    for (int i = 0; i < 10; ++i)
    {
        l[static_cast<size_t>(i)] = static_cast<float>(i);
        r[static_cast<size_t>(i)] = static_cast<float>(-i);
    }
    const float* src[2] = {l.data(), r.data()};
    EXPECT_EQ(ring.write(src, 10), 0);
    EXPECT_EQ(ring.write(src, 8), 0); // n equal to the capacity stores nothing either
    EXPECT_EQ(ring.write(src, 6), 6);
    EXPECT_EQ(ring.write(src, 5), 2);
    EXPECT_EQ(ring.getNumReadReadySamples(), 8);

    std::vector<float> a(8), b(8);
    float* dst[2] = {a.data(), b.data()};
    // Reading follows the same rule as writing: 8 samples are ready, but asking for all 8 at once
    // returns 0.
    EXPECT_EQ(ring.read(dst, 8), 0);
    EXPECT_EQ(ring.read(dst, 5), 5);
    EXPECT_EQ(a[4], 4.0f);
    EXPECT_EQ(b[4], -4.0f);
    // A wrap keeps the order: 5, 0, 1 then the new 0..4.
    EXPECT_EQ(ring.write(src, 5), 5);
    EXPECT_EQ(ring.read(dst, 7), 7);
    const std::vector<float> expected{5, 0, 1, 0, 1, 2, 3, 4};
    EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + 7),
              std::vector<float>(expected.begin(), expected.end() - 1));
    // Eight samples were stored and seven read, so a request for three returns the single one
    // left, the 4 written last.
    EXPECT_EQ(ring.read(dst, 3), 1);
    EXPECT_EQ(a[0], 4.0f);
    ring.clear();
    EXPECT_EQ(ring.getNumReadReadySamples(), 0);
}

// changeDevice only creates a device, and open then opens it, which is why the log holds one entry
// after two changes.
TEST(V4807AudioDeviceManager, CreatesTheNamedDeviceOrTheDefaultOne)
{
    FakeDeviceSpec usb = deviceWith({48000});
    usb.name = "USB Box";
    vxtest::FakeOpenLog log;
    V4807AudioDeviceManager manager(
        fakeTypes({{"ALSA", {deviceWith({48000}), usb}}, {"JACK", {deviceWith({48000})}}}, &log));
    EXPECT_FALSE(manager.open(256)); // no device yet

    EXPECT_TRUE(manager.changeDevice("ALSA", "USB Box"));
    EXPECT_EQ(manager.getDevice()->getName(), "USB Box");
    // An unknown name still succeeds, but the requested type is dropped along with it: the result
    // is ALSA's first device, not JACK's.
    EXPECT_TRUE(manager.changeDevice("JACK", "Gone"));
    EXPECT_EQ(manager.getDevice()->getTypeName(), "ALSA"); // the default type's default device
    EXPECT_EQ(manager.getDevice()->getName(), "Fake Out");
    EXPECT_TRUE(manager.open(256));
    ASSERT_EQ(log.opens.size(), 1u);
    EXPECT_EQ(log.opens[0].rate, 48000.0);
    EXPECT_EQ(log.opens[0].bufferSize, 256);
    manager.close();
    // close leaves the device object in place, so it can still be queried afterwards.
    EXPECT_FALSE(manager.getDevice()->isOpen());

    // With no device of any type there is nothing to fall back on, so the call reports false.
    V4807AudioDeviceManager none(fakeTypes({{"ALSA", {}}}));
    EXPECT_FALSE(none.changeDevice("ALSA", ""));
}
