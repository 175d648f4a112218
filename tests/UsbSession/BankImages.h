#pragma once

#include <vector>

#include "common/DataCenter/BankData.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "platform/simulated/SimulatedInstrument.h"
#include "tests/UsbSession/Bytes.h"

/** A bank as the device images it is sent as, from the editor's model or from
    the simulated instrument, for comparing banks image by image. */
namespace transfertest
{
/** Every device image of a bank: bank parameters, effect, the three images of
    each sample and each pattern image, in that order. */
inline std::vector<usbtest::Bytes> bankImages(const BankData& bank)
{
    std::vector<usbtest::Bytes> images;
    const auto parameter = bank.getPackedBankParameter();
    images.emplace_back(parameter.bytes.begin(), parameter.bytes.end());
    const auto& effect = bank.getEffectData()->getPackedEffectData();
    images.emplace_back(effect.bytes.begin(), effect.bytes.end());
    for (int i = 0; i < 36; ++i)
    {
        const auto& sample = *bank.getSampleData(i);
        const auto p = sample.getPackedSampleParameter();
        const auto h = sample.getPackedSampleHeader();
        images.emplace_back(p.bytes.begin(), p.bytes.end());
        images.emplace_back(h.bytes.begin(), h.bytes.end());
        usbtest::Bytes pcm(static_cast<size_t>(sample.getPackedSampleDataSize()));
        sample.getPackedSampleData(pcm.data(), static_cast<int>(pcm.size()));
        images.push_back(std::move(pcm));
    }
    for (int j = 0; j < 16; ++j)
        images.push_back(usbtest::toBytes(bank.getSequenceData(j)->getImage()));
    return images;
}

/** The images the instrument holds of a bank, in the order of bankImages(). */
inline std::vector<usbtest::Bytes> bankImages(const SimulatedInstrument::Bank& bank)
{
    using usbtest::toBytes;
    std::vector<usbtest::Bytes> images{toBytes(bank.parameters), toBytes(bank.effect)};
    for (const auto& slot : bank.samples)
    {
        images.push_back(toBytes(slot.parameters));
        images.push_back(toBytes(slot.header));
        images.push_back(toBytes(slot.pcm));
    }
    for (const auto& pattern : bank.patterns)
        images.push_back(toBytes(pattern));
    return images;
}
/** The instrument's images of a bank. */
inline SimulatedInstrument::Bank instrumentBankOf(const BankData& bank)
{
    const auto images = bankImages(bank);
    SimulatedInstrument::Bank b;
    b.parameters = usbtest::toBlock(images[0]);
    b.effect = usbtest::toBlock(images[1]);
    for (size_t i = 0; i < 36; ++i)
        b.samples[i] = {usbtest::toBlock(images[2 + 3 * i]), usbtest::toBlock(images[3 + 3 * i]),
                        usbtest::toBlock(images[4 + 3 * i])};
    for (size_t j = 0; j < 16; ++j)
        b.patterns[j] = usbtest::toBlock(images[2 + 3 * 36 + j]);
    return b;
}

} // namespace transfertest
