#include <gtest/gtest.h>

#include <optional>

#include "common/Base/StringTable.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/EffectParameterAccessor.h"
#include "common/DataCenter/EffectParameterIdConverter.h"
#include "library/tbx/CTBXResource.h"
#include "tests/DataCenter/ChunkTestSupport.h"

using namespace chunktest;

namespace
{
const Bytes kDefaultEffectChunk = concat(
    {fromHex(
         "34 38 30 37 4D 66 78 44 20 00 40 00 00 00 00 00 03 00 00 00 01 00 00 00 40 00 00 00 FF FF FF FF"),
     fromHex("06 00 02 00 0A 01 13 27 0A 14 00 3F"), repeat(0x00, 24), repeat(0xFF, 28)});

/** An accessor whose tempo the test sets; list texts come from the shipped
    parameter strings. */
class EffectAccess : public testing::Test
{
protected:
    void SetUp() override
    {
        CTBXSingleton<CTBXResource>::CreateInstance();
        m_strings = std::make_unique<StringTable>("ParameterStrings");
        m_accessor = std::make_unique<EffectParameterAccessor>(m_strings.get());
        m_accessor->setTempoSource([this] { return m_tempo; });
    }

    void TearDown() override
    {
        m_accessor.reset();
        m_strings.reset();
        CTBXSingleton<CTBXResource>::DestroyInstance();
    }

    /** The first (type, slot) whose value texts use key. */
    std::pair<int, int> slotWithKey(const juce::String& key, bool signedRange = false)
    {
        EffectData effect;
        for (int type = 0; type < 22; ++type)
        {
            effect.setEffectType(type);
            for (int slot = 0; slot < 32; ++slot)
                if (m_accessor->getStringTableKey(&effect, slot) == key &&
                    (m_accessor->getParameterMin(&effect, slot) < 0) == signedRange)
                    return {type, slot};
        }
        ADD_FAILURE() << "no slot shows " << key;
        return {0, 0};
    }

    std::unique_ptr<StringTable> m_strings;
    std::unique_ptr<EffectParameterAccessor> m_accessor;
    std::optional<int> m_tempo = 1200;
};
} // namespace

TEST(EffectData, DefaultIsReverbAndItsChunkMatchesTheGolden)
{
    EffectData effect;
    EXPECT_EQ(effect.getEffectType(), 6);
    EXPECT_EQ(effect.getKnobAssign(0), 2);
    EXPECT_EQ(effect.getKnobAssign(1), 0);
    EXPECT_EQ(effect.getStreamLength(), 96);
    EXPECT_EQ(saveToBytes(effect), kDefaultEffectChunk);

    EffectData loaded;
    loaded.setEffectType(21);
    EXPECT_EQ(loadFromBytes(loaded, kDefaultEffectChunk), "");
    EXPECT_EQ(loaded.getPackedEffectData(), effect.getPackedEffectData());
}

TEST(EffectData, StoresBytesUncheckedAndIgnoresIndicesOutside)
{
    EffectData effect;
    effect.setEffectType(0x1FF);
    EXPECT_EQ(effect.getEffectType(), 0xFF) << "the low byte, unchecked";
    effect.setKnobAssign(2, 9);
    effect.setKnobAssign(-1, 9);
    EXPECT_EQ(effect.getKnobAssign(-1), 0);
    EXPECT_EQ(effect.getKnobAssign(2), 0);
    effect.setParameter(32, 5);
    effect.setParameter(31, 300);
    EXPECT_EQ(effect.getParameter(31), 300 & 0xFF);
    EXPECT_EQ(effect.getParameter(32), 0);
    EXPECT_EQ(effect.getParameter(-1), 0);
    EffectParameterAccessor accessor(nullptr);
    EXPECT_EQ(accessor.getTypeDesc(&effect), nullptr) << "types above 21 have no descriptor";
    EXPECT_EQ(accessor.getParamDesc(&effect, 0), nullptr);
    EXPECT_FALSE(accessor.isEnable(&effect, 0));
    const auto before = effect.getPackedEffectData();
    accessor.initializeFxParameters(&effect);
    EXPECT_EQ(effect.getPackedEffectData(), before);
}

TEST(EffectData, LoadingTakesTheImageFromInsideThePayloadOnly)
{
    // A longer payload: the first 36 bytes are the image, the stream ends after all of it.
    auto longer = kDefaultEffectChunk;
    putInt32(longer, 10, 100);
    longer.insert(longer.end(), 36, 0xEE);
    longer[32] = 9;
    EffectData effect;
    juce::int64 position = 0;
    EXPECT_EQ(loadFromBytes(effect, longer, &position), "");
    EXPECT_EQ(effect.getEffectType(), 9);
    EXPECT_EQ(position, 132);

    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* key;
    };
    const Case cases[] = {
        {"payload of 20 bytes", [](Bytes& b) { putInt32(b, 10, 20); }, "Error_FileFailedToReadEffectData"},
        {"payload past the bytes there", [](Bytes& b) { b.resize(80); }, "Error_FileFailedToReadEffectData"},
        {"image cut short", [](Bytes& b) { b.resize(50); }, "Error_FileFailedToReadEffectData"},
        {"negative payload", [](Bytes& b) { putInt32(b, 10, 0xFFFFFFF0u); },
         "Error_FileFailedToReadEffectHeader"},
        {"header size 16", [](Bytes& b) { putInt16(b, 8, 16); }, "Error_FileFailedToReadEffectHeader"},
        {"another chunk", [](Bytes& b) { b[4] = 'X'; }, "Error_FileFailedToReadEffectHeader"},
        {"header cut short", [](Bytes& b) { b.resize(20); }, "Error_FileFailedToReadEffectHeader"},
    };
    for (const auto& c : cases)
    {
        auto bytes = kDefaultEffectChunk;
        bytes[32] = 3;
        c.damage(bytes);
        EffectData kept;
        kept.setEffectType(12);
        EXPECT_EQ(loadFromBytes(kept, bytes), c.key) << c.what;
        EXPECT_EQ(kept.getEffectType(), 12) << c.what << ": the image stays";
    }
}

TEST(EffectData, SaveFailuresGiveTheirKeys)
{
    EffectData effect;
    EXPECT_EQ(saveKeyWithBudget(effect, 10), "Error_FileFailedToWriteEffectHeader");
    EXPECT_EQ(saveKeyWithBudget(effect, 40), "Error_FileFailedToWriteEffectData");
    EXPECT_EQ(saveKeyWithBudget(effect, 80), "Error_FileFailedToWriteEffectData") << "the padding counts too";
    EXPECT_EQ(saveKeyWithBudget(effect, 96), "");
}

TEST(EffectData, ParameterIdsClampTheirIndex)
{
    int group = 0, id = 0;
    EXPECT_TRUE(EffectParameterIdConverter::getFxTypeParameterId(group, id));
    EXPECT_EQ(std::make_pair(group, id), std::make_pair(80, 1));
    EffectParameterIdConverter::getKnobAssignParameterId(group, id, 5);
    EXPECT_EQ(std::make_pair(group, id), std::make_pair(80, 3));
    EffectParameterIdConverter::getEffectParameterId(group, id, -1);
    EXPECT_EQ(std::make_pair(group, id), std::make_pair(80, 16));
    EffectParameterIdConverter::getEffectParameterId(group, id, 40);
    EXPECT_EQ(id, 47);
}

TEST_F(EffectAccess, ChoosingFilterSetsItsDefaultsAndKnobs)
{
    EffectData effect;
    effect.setParameter(20, 99);
    m_accessor->setEffectType(&effect, 2);
    EXPECT_EQ(m_accessor->getFxName(2), "Filter");
    EXPECT_EQ(effect.getParameter(5), 64) << "Mod Depth 0 is stored as 64";
    EXPECT_EQ(m_accessor->getParameter(&effect, 5), 0);
    EXPECT_EQ(effect.getParameter(2), 63);
    for (int slot = 14; slot < 32; ++slot)
        EXPECT_EQ(effect.getParameter(slot), 0) << slot;
    EXPECT_EQ(effect.getKnobAssign(0), 2);
    EXPECT_EQ(effect.getKnobAssign(1), 3);
}

TEST_F(EffectAccess, TempoSyncSwitchDecidesWhichPartnerIsActiveAndOnTheKnob)
{
    EffectData effect;
    m_accessor->setEffectType(&effect, 2);
    ASSERT_EQ(m_accessor->getParameter(&effect, 7), 1) << "LFO Tempo Sync on by default";
    EXPECT_FALSE(m_accessor->isEnable(&effect, 8));
    EXPECT_FALSE(m_accessor->getParameterKnobAssignable(&effect, 8));
    EXPECT_TRUE(m_accessor->isEnable(&effect, 9));
    m_accessor->setKnobAssign(&effect, 0, 8);
    EXPECT_EQ(effect.getKnobAssign(0), 9);

    m_accessor->setParameter(&effect, 7, 0);
    EXPECT_EQ(effect.getKnobAssign(0), 8) << "the fix-up moves the knob to the free rate";
    EXPECT_TRUE(m_accessor->isEnable(&effect, 8));
    EXPECT_FALSE(m_accessor->isEnable(&effect, 9));

    EXPECT_FALSE(m_accessor->isEnable(&effect, 13)) << "key sync off: init phase inactive";
    m_accessor->setParameter(&effect, 12, 1);
    EXPECT_TRUE(m_accessor->isEnable(&effect, 13));

    m_accessor->swapKnobAssign(&effect, 1, true, 3, 6);
    EXPECT_EQ(effect.getKnobAssign(1), 6);
    m_accessor->swapKnobAssign(&effect, 1, true, 4, 5);
    EXPECT_EQ(effect.getKnobAssign(1), 6) << "a knob on neither stays";
}

TEST_F(EffectAccess, ReverbTypeSelectsTheTimeParameter)
{
    EffectData effect;
    EXPECT_TRUE(m_accessor->isEnable(&effect, 2));
    EXPECT_FALSE(m_accessor->isEnable(&effect, 3));
    m_accessor->setParameter(&effect, 1, 4);
    EXPECT_FALSE(m_accessor->isEnable(&effect, 2));
    EXPECT_TRUE(m_accessor->isEnable(&effect, 3));
    EXPECT_EQ(effect.getKnobAssign(0), 3) << "a knob on 2 is moved to 3";
    EXPECT_FALSE(m_accessor->getParameterKnobAssignable(&effect, 2));
}

TEST_F(EffectAccess, LooperLengthIsLimitedByTheTempo)
{
    EffectData effect;
    m_accessor->setEffectType(&effect, 21);
    m_accessor->setParameterDirect(&effect, 1, 7);
    const struct
    {
        std::optional<int> tempo;
        int reads;
    } cases[] = {{350, 5}, {600, 6}, {1200, 7}, {399, 5}, {400, 6}, {800, 7}, {std::nullopt, 7}};
    for (const auto& c : cases)
    {
        m_tempo = c.tempo;
        EXPECT_EQ(m_accessor->getParameter(&effect, 1), c.reads) << c.tempo.value_or(-1);
        EXPECT_EQ(m_accessor->getParameterMax(&effect, 1), c.reads);
        EXPECT_EQ(m_accessor->getParameterDirect(&effect, 1), 7) << "the stored byte stays";
    }
}

TEST_F(EffectAccess, SpecialTypesSwitchTheirSlots)
{
    EffectData effect;
    m_accessor->setEffectType(&effect, 17);
    m_accessor->setParameterDirect(&effect, 1, 0);
    EXPECT_TRUE(m_accessor->isEnable(&effect, 2));
    EXPECT_FALSE(m_accessor->isEnable(&effect, 3));
    EXPECT_FALSE(m_accessor->isEnable(&effect, 4));
    m_accessor->setParameterDirect(&effect, 1, 1);
    EXPECT_FALSE(m_accessor->isEnable(&effect, 2));
    EXPECT_TRUE(m_accessor->isEnable(&effect, 4));
    m_accessor->setKnobAssign(&effect, 1, 2);
    EXPECT_EQ(effect.getKnobAssign(1), 3);

    m_accessor->setEffectType(&effect, 3);
    m_accessor->setParameterDirect(&effect, 2, 1);
    EXPECT_FALSE(m_accessor->isEnable(&effect, 4));
    m_accessor->setParameterDirect(&effect, 12, 0);
    EXPECT_TRUE(m_accessor->isEnable(&effect, 14));

    m_accessor->setEffectType(&effect, 7);
    const auto* type = m_accessor->getTypeDesc(&effect);
    ASSERT_TRUE(type != nullptr && type->tempoPair.enabled);
    m_accessor->setParameterDirect(&effect, type->tempoPair.switchParam, 0);
    EXPECT_TRUE(m_accessor->isEnable(&effect, 3));
    EXPECT_FALSE(m_accessor->isEnable(&effect, 6));
    m_accessor->setParameterDirect(&effect, type->tempoPair.switchParam, 1);
    EXPECT_FALSE(m_accessor->isEnable(&effect, 5));
    EXPECT_TRUE(m_accessor->isEnable(&effect, 8));
}

TEST_F(EffectAccess, ValueTextsOfEveryFormat)
{
    const struct
    {
        const char* key;
        bool signedRange;
        int value;
        const char* text;
    } cases[] = {
        {"Value", true, 0, "+0"},
        {"Value", true, -5, "-5"},
        {"Value", false, 12, "12"},
        {"PercentValue", false, 30, "30%"},
        {"MsecValue", false, 70, "70ms"},
        {"FxWetDry", false, 0, "Dry"},
        {"FxWetDry", false, 50, "50:50"},
        {"FxWetDry", false, 30, "70:30"},
        {"FxWetDry", false, 100, "Wet"},
        {"FxLfoSpread", true, 18, "+180"},
        {"FxLfoSpread", true, -18, "-180"},
        {"FxLfoSpread", true, 0, "0"},
        {"FxFineValue", true, 0, "+0cent"},
        {"FxFineValue", true, -50, "-100cent"},
        {"FxVoiceCtrl", true, -63, "Bottom"},
        {"FxVoiceCtrl", true, 63, "Top"},
        {"FxVoiceCtrl", true, 0, "Center"},
        {"FxVoiceCtrl", true, -3, "-3"},
        {"FxVoiceCtrl", true, 3, "+3"},
        {"FxdBValue", true, 0, "+0.0dB"},
        {"FxdBValue", true, -3, "-1.5dB"},
        {"FxEqQ", false, 0, "0.5"},
        {"FxEqQ", false, 95, "10.0"},
        {"FxFltType", false, 2, "Type 3"},
    };
    EffectData effect;
    for (const auto& c : cases)
    {
        const auto [type, slot] = slotWithKey(c.key, c.signedRange);
        effect.setEffectType(type);
        EXPECT_EQ(m_accessor->getParameterValueString(&effect, slot, c.value), c.text)
            << c.key << " " << c.value;
    }
}
