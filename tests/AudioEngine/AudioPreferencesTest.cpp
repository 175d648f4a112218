/*
 * Checks how AudioPreferences stores the audio settings as XML children and reads them back. Each
 * setting is a pair: a flag saying whether the choice is automatic, and the value itself. The
 * tests cover reading an empty element, writing and updating pairs, loading from XML, copying, and
 * a round trip through the file that PreferencesData writes.
 */
#include <gtest/gtest.h>

#include "common/AudioEngine/AudioPreferences.h"
#include "common/Core/PreferencesData.h"

namespace
{
// Flattens the children into "tag=value" text in document order, so one comparison covers order,
// values and missing or extra entries.
juce::String childOrder(const AudioPreferences& prefs)
{
    juce::StringArray tags;
    const auto xml = prefs.createXml();
    for (const auto* child : xml->getChildIterator())
        tags.add(child->getTagName() + "=" + child->getStringAttribute("Value"));
    return tags.joinIntoString(",");
}
} // namespace

// Without stored children every flag reads as true and each value as empty or zero. A caller must
// therefore check the flag before using a value such as a buffer size of 0.
TEST(AudioPreferences, AnEmptyElementAsksForEveryAutomaticChoice)
{
    AudioPreferences prefs;
    EXPECT_TRUE(prefs.isDefaultDeviceType());
    EXPECT_TRUE(prefs.isDefaultDeviceName());
    EXPECT_TRUE(prefs.isDefaultBufferSize());
    EXPECT_TRUE(prefs.isDefaultOutputChannelIndex());
    EXPECT_TRUE(prefs.isDefaultSampleRate());
    EXPECT_EQ(prefs.getDeviceType(), "");
    EXPECT_EQ(prefs.getDeviceName(), "");
    EXPECT_EQ(prefs.getBufferSize(), 0);
    EXPECT_EQ(prefs.getOutputChannelIndex(), 0);
    EXPECT_EQ(prefs.getSampleRate(), 0.0);
}

TEST(AudioPreferences, SettersWriteTheFlagThenTheValueAndUpdateInPlace)
{
    AudioPreferences prefs;
    prefs.setBufferSize(false, 256);
    EXPECT_EQ(childOrder(prefs), "DefaultBufferSize=0,BufferSize=256");

    // The order after a first start from scratch.
    AudioPreferences first;
    first.setDeviceType(true, "ALSA");
    first.setDeviceName(true, "default");
    first.setBufferSize(true, 512);
    first.setOutputChannelIndex(true, 0);
    first.setSampleRate(true, 48000.0);
    EXPECT_EQ(childOrder(first), "DefaultDeviceType=1,DeviceType=ALSA,DefaultDeviceName=1,DeviceName=default,"
                                 "DefaultBufferSize=1,BufferSize=512,DefaultOutputChannel=1,OutputChannel=0,"
                                 "DefaultSampleRate=1,SampleRate=48000");
    // Changing a stored pair must neither append a second one nor move it, so BufferSize stays
    // third in the list.
    first.setBufferSize(false, 64);
    EXPECT_EQ(childOrder(first), "DefaultDeviceType=1,DeviceType=ALSA,DefaultDeviceName=1,DeviceName=default,"
                                 "DefaultBufferSize=0,BufferSize=64,DefaultOutputChannel=1,OutputChannel=0,"
                                 "DefaultSampleRate=1,SampleRate=48000");
    EXPECT_FALSE(first.isDefaultBufferSize());
    EXPECT_EQ(first.getBufferSize(), 64);
    EXPECT_EQ(first.getSampleRate(), 48000.0);
}

TEST(AudioPreferences, StoredValuesReadAsTheXmlLayerReadsThem)
{
    // Covers three shapes: a flag with a value, a flag without one, and a text setting without
    // one. A missing Value attribute leaves the flag at true and the text empty, while "0" reads
    // as false.
    const auto xml = juce::parseXML("<AudioDeviceSettings><DefaultSampleRate Value=\"0\"/>"
                                    "<DefaultDeviceName/><DeviceType/></AudioDeviceSettings>");
    AudioPreferences prefs;
    ASSERT_TRUE(prefs.fromXml(xml.get()));
    EXPECT_FALSE(prefs.isDefaultSampleRate());
    EXPECT_EQ(prefs.getSampleRate(), 0.0);    // no "SampleRate" child
    EXPECT_TRUE(prefs.isDefaultDeviceName()); // present without a value
    EXPECT_EQ(prefs.getDeviceType(), "");
}

TEST(AudioPreferences, AForeignTagChangesNothing)
{
    AudioPreferences prefs;
    prefs.setDeviceType(false, "JACK");
    juce::XmlElement foreign("DEVICESETUP");
    // The foreign element carries a DeviceType child that would be valid elsewhere, so the test
    // fails if the root tag is not checked before the children are read.
    foreign.createNewChildElement("DeviceType")->setAttribute("Value", "ALSA");
    EXPECT_FALSE(prefs.fromXml(&foreign));
    EXPECT_FALSE(prefs.fromXml(nullptr));
    EXPECT_EQ(prefs.getDeviceType(), "JACK");

    AudioPreferences copy(prefs);
    EXPECT_EQ(copy.getDeviceType(), "JACK");
    // Changing the copy must not reach the source; only the assignment further down carries ALSA
    // across.
    copy.setDeviceType(false, "ALSA");
    EXPECT_EQ(prefs.getDeviceType(), "JACK"); // a deep copy
    prefs = copy;
    EXPECT_EQ(prefs.getDeviceType(), "ALSA");
}

TEST(AudioPreferences, SettingsSurviveThePreferencesFile)
{
    {
        PreferencesData prefs;
        auto* audio = prefs.getAudioPreferences();
        audio->setDeviceType(false, "JACK");
        audio->setDeviceName(false, "system");
        audio->setBufferSize(false, 128);
        audio->setOutputChannelIndex(false, 1);
        audio->setSampleRate(false, 44100.0);
        ASSERT_TRUE(prefs.write());
    }
    PreferencesData back;
    const auto* audio = back.getAudioPreferences();
    EXPECT_EQ(audio->getDeviceType(), "JACK");
    EXPECT_EQ(audio->getDeviceName(), "system");
    EXPECT_EQ(audio->getBufferSize(), 128);
    EXPECT_EQ(audio->getOutputChannelIndex(), 1);
    EXPECT_EQ(audio->getSampleRate(), 44100.0);
    for (bool flag :
         {audio->isDefaultDeviceType(), audio->isDefaultDeviceName(), audio->isDefaultBufferSize(),
          audio->isDefaultOutputChannelIndex(), audio->isDefaultSampleRate()})
        EXPECT_FALSE(flag);
    // Removes the file so that later tests do not start from these settings.
    PreferencesData::getPreferencesFile().deleteFile();
}
