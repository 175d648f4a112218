/*
 * Holds a bank's own parameters next to four child data sets and converts those parameters to and
 * from a 64-byte image. The constructor adds the children in a fixed order, and the typed getters
 * find them again by index, so the rest of the class reaches samples, patterns and effect through
 * them. The parameter child has no values of its own here: it is given this bank and works on its
 * fields.
 */
#include "common/DataCenter/BankData.h"

#include "common/Base/BaseUtilities.h"
#include "common/DataCenter/BankParameter.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/PackedBytes.h"
#include "common/DataCenter/SampleSet.h"
#include "common/DataCenter/SequenceSet.h"
#include "library/tbx/TBXUtilities.h"

namespace
{
// These values must match the order of the addChildData() calls in the constructor.
enum ChildIndex
{
    kParameterChild = 0,
    kSampleChild,
    kSequenceChild,
    kEffectChild
};
} // namespace

BankData::BankData()
{
    initializeParameters();
    addChildData(std::make_unique<BankParameter>(this));
    addChildData(std::make_unique<SampleSet>());
    addChildData(std::make_unique<SequenceSet>());
    addChildData(std::make_unique<EffectData>());
}

// Delegating first gives the copy its own children, with a BankParameter tied to this bank instead
// of the source; assign() then only transfers contents.
BankData::BankData(const BankData& other) : BankData()
{
    assign(other);
}

BankData& BankData::operator=(const BankData& other)
{
    assign(other);
    return *this;
}

BankData::~BankData() = default;

void BankData::assign(const BankData& other)
{
    if (&other == this)
        return;
    m_bankName = other.m_bankName;
    m_bpm = other.m_bpm;
    m_audioInThruFx = other.m_audioInThruFx;
    if (auto* samples = getSampleSet(); samples != nullptr && other.getSampleSet() != nullptr)
        samples->assign(*other.getSampleSet());
    if (auto* effect = getEffectData(); effect != nullptr && other.getEffectData() != nullptr)
        effect->assign(*other.getEffectData());
    if (auto* sequences = getSequenceSet(); sequences != nullptr && other.getSequenceSet() != nullptr)
        sequences->assign(*other.getSequenceSet());
}

void BankData::setBankName(const juce::String& name)
{
    // A refused name leaves the previous one in place.
    if (isUsingMultiByteChar(name))
        return;
    m_bankName = getAvailableString(name).substring(0, 8);
}

SampleSet* BankData::getSampleSet() const
{
    // The cast gives null for a child of another type, which is why the callers below test the
    // result.
    return dynamic_cast<SampleSet*>(getChildData(kSampleChild));
}

SequenceSet* BankData::getSequenceSet() const
{
    return dynamic_cast<SequenceSet*>(getChildData(kSequenceChild));
}

EffectData* BankData::getEffectData() const
{
    return dynamic_cast<EffectData*>(getChildData(kEffectChild));
}

SampleData* BankData::getSampleData(int index) const
{
    auto* samples = getSampleSet();
    return samples != nullptr ? samples->getSampleData(index) : nullptr;
}

SequenceData* BankData::getSequenceData(int index) const
{
    auto* sequences = getSequenceSet();
    return sequences != nullptr ? sequences->getSequenceData(index) : nullptr;
}

int BankData::getSampleFreeStorageSize() const
{
    auto* samples = getSampleSet();
    return samples != nullptr ? samples->getFreeStorageSize() : 0;
}

int BankData::getSequenceFreeStorageSize() const
{
    auto* sequences = getSequenceSet();
    return sequences != nullptr ? sequences->getFreeStorageSize() : 0;
}

bool BankData::isValidStorageSize() const
{
    // The sets are tested first because the free-size getters return 0 for a missing set, which
    // would otherwise pass as fitting.
    return getSampleSet() != nullptr && getSequenceSet() != nullptr && getSampleFreeStorageSize() >= 0 &&
           getSequenceFreeStorageSize() >= 0;
}

BankData::PackedBankParameter BankData::getPackedBankParameter() const
{
    PackedBankParameter image;
    // Bytes not written below, such as byte 10 and everything from byte 12 on, stay 0xFF, so equal
    // parameters give equal images.
    image.bytes.fill(0xFF);
    auto* b = image.bytes.data();
    fillSpaceString(reinterpret_cast<char*>(b), m_bankName.toRawUTF8(), 8);
    PackedBytes::putInt16(b + 8, m_bpm);
    b[11] = m_audioInThruFx ? 0x80 : 0x00;
    return image;
}

void BankData::setByPackedBankParameter(const PackedBankParameter& image)
{
    const auto* b = image.bytes.data();
    // When the name bytes cannot be read as ASCII, the bank keeps its current name but still takes
    // the tempo and the flag.
    if (juce::String name; PackedBytes::getAsciiName(b, name))
        setBankName(name);
    m_bpm = PackedBytes::getUInt16(b + 8);
    m_audioInThruFx = (b[11] & 0x80) != 0;
}

void BankData::initializeParameters()
{
    setBankName("InitBank");
    // Tempo is held in tenths of a BPM, so 1200 means 120.0.
    m_bpm = 1200;
    m_audioInThruFx = true;
}
