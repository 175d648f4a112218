#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <vector>

#include "common/DataCenter/EffectParameterTable.h"

namespace
{
/** Each type's default stored bytes (user value + 64 for signed ranges) and
    default knobs, written out from the instrument's parameter lists apart
    from the table source. */
struct ExpectedType
{
    const char* name;
    std::vector<int> storedDefaults;
    int knob0;
    int knob1;
};

const ExpectedType kExpected[22] = {
    {"Effect Off", {}, 0, 0},
    {"Compressor", {100, 0, 70, 19, 50}, 2, 3},
    {"Filter", {100, 2, 63, 0, 127, 64, 90, 1, 28, 8, 2, 64, 0, 0}, 2, 3},
    {"4 Band EQ", {100, 127, 0, 12, 15, 64, 28, 25, 64, 35, 5, 64, 0, 48, 5, 64}, 15, 5},
    {"Distortion", {100, 50, 56, 0, 64, 20, 20, 64, 50, 30, 64, 55, 8, 64, 30}, 4, 1},
    {"Decimator", {100, 0, 0, 22, 8, 127, 64, 0, 19, 5, 3, 64, 0, 0}, 3, 4},
    {"Reverb", {10, 1, 19, 39, 10, 20, 0, 63}, 2, 0},
    {"Delay", {30, 0, 1, 64, 45, 45, 7, 5, 5, 90, 0, 127, 127}, 6, 9},
    {"L/C/R Delay", {30, 1, 64, 59, 79, 49, 7, 7, 8, 5, 100, 50, 100, 90, 127, 63}, 6, 13},
    {"Auto Panning Delay", {70, 1, 64, 53, 45, 7, 5, 5, 90, 110, 0, 28, 3, 3, 64, 0, 0, 73, 10, 127}, 5, 8},
    {"Modulation Delay", {30, 1, 64, 53, 45, 7, 7, 5, 90, 30, 34, 82}, 5, 8},
    {"Tape Echo", {30, 1, 64, 77, 61, 7, 7, 5, 100, 100, 85, 20, 20, 127, 50, 19, 0, 80, 127}, 5, 10},
    {"Chorus", {50, 63, 28, 82, 53, 55, 100, 72}, 2, 1},
    {"Flanger", {50, 10, 63, 63, 0, 1, 28, 3, 3, 64, 0, 0, 66, 0}, 7, 3},
    {"Vibrato", {100, 30, 0, 70, 13, 3, 64, 0, 0, 65}, 3, 1},
    {"Phaser", {50, 0, 110, 40, 50, 0, 1, 30, 3, 2, 64, 0, 0, 64, 0}, 8, 4},
    {"Tremolo", {100, 127, 1, 52, 5, 3, 64, 0, 0, 82}, 4, 1},
    {"Ring Modulator", {100, 0, 47, 64, 64, 2, 64, 0, 28, 8, 2, 64, 0, 0, 0}, 2, 0},
    {"Grain Shifter", {100, 0, 64, 30, 7, 0, 0, 66, 11, 0, 0}, 7, 2},
    {"Pitch Shifter", {100, 52, 64, 0, 64, 0, 7, 8, 0, 0, 2, 0, 127}, 1, 0},
    {"Talking Modulator ", {100, 64, 1, 0, 2, 63, 0, 127, 127, 1, 28, 5, 3, 64, 0, 0}, 1, 5},
    {"Looper", {0, 7, 62, 0}, 1, 0},
};

/** The display formats the effect accessor makes itself; every other key
    names a list of the parameter string table. */
const juce::StringArray kFormattedKeys = {"Value",       "PercentValue", "MsecValue",   "FxWetDry",
                                          "FxLfoSpread", "FxGainAdjust", "FxFineValue", "FxVoiceCtrl",
                                          "FxdBValue",   "FxEqQ",        "KHzValue"};

const EffectParameterTable kTable;

int visibleCount(unsigned int type)
{
    int count = 0;
    for (unsigned int slot = 0; slot < EffectParameterTable::kNumSlots; ++slot)
        count += kTable.getFxParamDescriptor(type, slot)->visible ? 1 : 0;
    return count;
}

bool isVisible(unsigned int type, int slot)
{
    if (slot < 0)
        return false;
    const auto* descriptor = kTable.getFxParamDescriptor(type, static_cast<unsigned int>(slot));
    return descriptor != nullptr && descriptor->visible;
}
} // namespace

TEST(EffectParameterTable, DefaultsAndKnobsMatchTheHandWrittenTable)
{
    for (unsigned int type = 0; type < EffectParameterTable::kNumTypes; ++type)
    {
        const auto& expected = kExpected[type];
        const auto* descriptor = kTable.getFxTypeDescriptor(type);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_STREQ(descriptor->name, expected.name);
        EXPECT_EQ(descriptor->defaultKnobAssign[0], expected.knob0) << expected.name;
        EXPECT_EQ(descriptor->defaultKnobAssign[1], expected.knob1) << expected.name;
        ASSERT_EQ(visibleCount(type), static_cast<int>(expected.storedDefaults.size())) << expected.name;
        for (size_t slot = 0; slot < expected.storedDefaults.size(); ++slot)
        {
            const auto* parameter = kTable.getFxParamDescriptor(type, static_cast<unsigned int>(slot));
            EXPECT_EQ(parameter->defaultValue + parameter->center, expected.storedDefaults[slot])
                << expected.name << " slot " << slot;
        }
    }
}

TEST(EffectParameterTable, EveryRowKeepsTheTablesConventions)
{
    for (unsigned int type = 0; type < EffectParameterTable::kNumTypes; ++type)
    {
        const int count = visibleCount(type);
        for (unsigned int slot = 0; slot < EffectParameterTable::kNumSlots; ++slot)
        {
            const auto& p = *kTable.getFxParamDescriptor(type, slot);
            const auto where = juce::String(kExpected[type].name) + " slot " + juce::String(slot);
            if (static_cast<int>(slot) < count)
            {
                ASSERT_TRUE(p.visible) << where;
                EXPECT_NE(juce::String(p.name), "") << where;
                EXPECT_TRUE(p.type == 1 || p.type == 3 || p.type == 4) << where;
                EXPECT_EQ(p.center, p.min < 0 ? 64 : 0) << where;
                if (p.type == 3 || p.type == 4)
                {
                    EXPECT_EQ(p.min, 0) << where;
                }
                EXPECT_LE(p.min, p.defaultValue) << where;
                EXPECT_GE(p.max, p.defaultValue) << where;
                EXPECT_GE(p.min + p.center, 0) << where;
                EXPECT_LE(p.max + p.center, 127) << where;
            }
            else
            {
                EXPECT_FALSE(p.visible) << where;
                EXPECT_STREQ(p.name, "") << where;
                EXPECT_STREQ(p.stringTableKey, slot < 20 ? "Value" : "") << where;
                EXPECT_EQ(p.min | p.max | p.center | p.type | p.defaultValue, 0) << where;
                EXPECT_FALSE(p.knobAssignable) << where;
            }
        }

        const auto& d = *kTable.getFxTypeDescriptor(type);
        if (count > 0)
        {
            EXPECT_TRUE(isVisible(type, d.defaultKnobAssign[0])) << d.name;
            EXPECT_TRUE(isVisible(type, d.defaultKnobAssign[1])) << d.name;
        }
        if (d.tempoPair.enabled)
        {
            EXPECT_TRUE(isVisible(type, d.tempoPair.switchParam) && isVisible(type, d.tempoPair.freeParam) &&
                        isVisible(type, d.tempoPair.syncedParam))
                << d.name;
            EXPECT_EQ(
                kTable.getFxParamDescriptor(type, static_cast<unsigned int>(d.tempoPair.switchParam))->type,
                4)
                << d.name;
        }
        if (d.lfoPair.enabled)
        {
            EXPECT_TRUE(isVisible(type, d.lfoPair.switchParam) && isVisible(type, d.lfoPair.freeParam) &&
                        isVisible(type, d.lfoPair.syncedParam))
                << d.name;
            EXPECT_EQ(
                kTable.getFxParamDescriptor(type, static_cast<unsigned int>(d.lfoPair.switchParam))->type, 4)
                << d.name;
        }
        if (d.keySync.enabled)
        {
            EXPECT_TRUE(isVisible(type, d.keySync.switchParam) && isVisible(type, d.keySync.switchParam + 1))
                << d.name;
        }
    }
}

TEST(EffectParameterTable, AnswersOnlyInsideItsBounds)
{
    EXPECT_EQ(kTable.getFxTypeDescriptor(22), nullptr);
    EXPECT_EQ(kTable.getFxParamDescriptor(0, 32), nullptr);
    EXPECT_EQ(kTable.getFxParamDescriptor(22, 0), nullptr);
    const auto* empty = kTable.getFxParamDescriptor(1, 5);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->visible);
    EXPECT_STREQ(empty->stringTableKey, "Value");

    const auto* modDepth = kTable.getFxParamDescriptor(2, 5); // Filter "Mod Depth" -63..63
    EXPECT_EQ(modDepth->min + modDepth->center, 1);

    EXPECT_STREQ(kTable.getFxParamDescriptor(20, 14)->name, "LFO KeySync");
    EXPECT_EQ(kTable.getFxParamDescriptor(20, 14)->type, 4);
    EXPECT_EQ(kTable.getFxParamDescriptor(18, 10)->type, 1);
    EXPECT_FALSE(kTable.getFxParamDescriptor(19, 4)->knobAssignable);
    EXPECT_STREQ(kTable.getFxParamDescriptor(6, 3)->stringTableKey, "FxReverbTimeShort");
}

TEST(EffectParameterTable, ListKeysHaveTheirItemsInTheParameterStrings)
{
    const auto resources = juce::SystemStats::getEnvironmentVariable("VXGBX_RESOURCES", {});
    ASSERT_TRUE(resources.isNotEmpty());
    const auto xml = juce::XmlDocument::parse(juce::File(resources).getChildFile("ParameterStrings.xml"));
    ASSERT_NE(xml, nullptr) << "ParameterStrings.xml is missing or not XML";

    juce::StringArray listKeys;
    for (unsigned int type = 0; type < EffectParameterTable::kNumTypes; ++type)
    {
        for (unsigned int slot = 0; slot < EffectParameterTable::kNumSlots; ++slot)
        {
            const auto& p = *kTable.getFxParamDescriptor(type, slot);
            const juce::String key(p.stringTableKey);
            if (!p.visible || kFormattedKeys.contains(key))
                continue;
            listKeys.addIfNotAlreadyThere(key);
            const auto* list = xml->getChildByName(key);
            ASSERT_NE(list, nullptr) << key;
            EXPECT_EQ(list->getNumChildElements(), p.max - p.min + 1) << key << " of " << p.name;
            for (int item = 0; item <= p.max - p.min; ++item)
                EXPECT_NE(list->getChildByName("Item_" + juce::String(item)), nullptr)
                    << key << " item " << item;
        }
    }
    EXPECT_EQ(listKeys.size(), 37);
}
