// Bank transfer benchmark: a full bank written with BankWrite and received
// with BankReceive through the session manager, the real transport and the
// simulated instrument throttled to USB full-speed bulk (1,216,000 bytes/s,
// IN and OUT together), with production timing. For each job it prints the
// bytes on the wire, the time the wire alone needs for them, the measured
// time, their ratio (what the exchanges cost beyond the wire) and the number
// of exchanges; a bank of empty samples is timed for reference. The received
// bank is checked image by image, so that a broken transfer is never timed.

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <juce_events/juce_events.h>

#include "common/DataCenter/BankData.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/BankWrite.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "platform/simulated/ModelInstrumentImageFactory.h"
#include "platform/simulated/SimulatedUsbAccess.h"

namespace
{
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

/** Hears the relayed end of the current job. */
class EndListener : public UsbSessionListener
{
public:
    void sessionEnded(UsbSession*, bool succeeded) override
    {
        ended = true;
        result = succeeded;
    }

    bool ended = false;
    bool result = false;
};

/** 36 samples of 425,984 PCM bytes (half mono 48 kHz, half stereo 24 kHz),
    which fill the sample memory exactly, and 16 patterns. */
void fillBank(BankData& bank)
{
    constexpr int pcmBytes = 425984;
    bank.setBankName("BENCH");
    bank.setBpm(1234);
    for (int i = 0; i < 36; ++i)
    {
        auto& sample = *bank.getSampleData(i);
        const bool stereo = i % 2 == 1;
        const int channels = stereo ? 2 : 1;
        const int frames = pcmBytes / 2 / channels;
        sample.setSize(channels, frames, stereo ? 24000.0 : 48000.0);
        for (int c = 0; c < channels; ++c)
        {
            auto* out = sample.getWritePointer(c);
            for (int f = 0; f < frames; ++f)
                out[f] = static_cast<float>(((f * 37 + i * 101 + c * 7) % 65536) - 32768) / 32768.0f;
        }
        sample.modified();
        sample.setSampleName("S" + juce::String(i));
        sample.setParameter(SampleData::kEndPoint, frames - 1);
    }
    for (int j = 0; j < 16; ++j)
        bank.getSequenceData(j)->setName("P" + juce::String(j));
    bank.getEffectData()->setEffectType(12);
}

std::vector<Bytes> imagesOf(const BankData& bank)
{
    std::vector<Bytes> images;
    const auto p = bank.getPackedBankParameter();
    images.emplace_back(p.bytes.begin(), p.bytes.end());
    const auto& e = bank.getEffectData()->getPackedEffectData();
    images.emplace_back(e.bytes.begin(), e.bytes.end());
    for (int i = 0; i < 36; ++i)
    {
        const auto& s = *bank.getSampleData(i);
        const auto sp = s.getPackedSampleParameter();
        const auto sh = s.getPackedSampleHeader();
        images.emplace_back(sp.bytes.begin(), sp.bytes.end());
        images.emplace_back(sh.bytes.begin(), sh.bytes.end());
        Bytes pcm(static_cast<size_t>(s.getPackedSampleDataSize()));
        s.getPackedSampleData(pcm.data(), static_cast<int>(pcm.size()));
        images.push_back(std::move(pcm));
    }
    for (int j = 0; j < 16; ++j)
    {
        const auto& image = bank.getSequenceData(j)->getImage();
        const auto* b = static_cast<const unsigned char*>(image.getData());
        images.emplace_back(b, b + image.getSize());
    }
    return images;
}

struct Figures
{
    bool ok = false;
    double seconds = 0.0;
    juce::int64 bytes = 0;
    int exchanges = 0;
};

/** Runs the job through the manager, pumping the message loop, and measures it. */
Figures measure(UsbSessionManager& manager, SimulatedInstrument& instrument, std::unique_ptr<UsbSession> job)
{
    EndListener listener;
    manager.addListener(&listener);
    instrument.getWireLog().clear();
    const auto start = Clock::now();
    Figures figures;
    if (manager.startSession(std::move(job)))
    {
        while (!listener.ended)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        figures.ok = listener.result;
    }
    manager.removeListener(&listener);
    auto& log = instrument.getWireLog();
    figures.bytes = log.getBytesToDevice() + log.getBytesToHost();
    juce::StringArray exchanges;
    exchanges.addTokens(log.getExchanges(), " ", "");
    for (const auto& e : exchanges)
        figures.exchanges += e.startsWith(">") ? 1 : 0;
    if (!log.getViolations().isEmpty())
    {
        std::printf("protocol violations: %s\n", log.getViolations().joinIntoString("; ").toRawUTF8());
        figures.ok = false;
    }
    return figures;
}

void print(const char* name, const Figures& f)
{
    const double wire = static_cast<double>(f.bytes) / SimulatedInstrument::fullSpeedBulkBytesPerSecond;
    std::printf("%-22s %12lld bytes  wire %7.3f s  measured %7.3f s  ratio %6.3f  %4d exchanges\n", name,
                static_cast<long long>(f.bytes), wire, f.seconds, wire > 0.0 ? f.seconds / wire : 0.0,
                f.exchanges);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto instrument = std::make_shared<SimulatedInstrument>(ModelInstrumentImageFactory(), false);
    instrument->setThrottle(SimulatedInstrument::fullSpeedBulkBytesPerSecond);
    UsbSessionManager::setUsbAccessFactory([instrument](int)
                                           { return std::make_unique<SimulatedUsbAccess>(instrument); });
    int status = 0;
    {
        UsbSessionManager manager;
        if (!manager.openUsbPort())
        {
            std::printf("the simulated instrument did not open\n");
            return 1;
        }

        BankData empty;
        BankData emptyReceived;
        const auto emptyWrite = measure(manager, *instrument, std::make_unique<BankWrite>(&empty, -1, false));
        const auto emptyReceive =
            measure(manager, *instrument, std::make_unique<BankReceive>(&emptyReceived, -1, false, false));

        BankData bank;
        fillBank(bank);
        if (!bank.isValidStorageSize())
        {
            std::printf("the fixture does not fit the sample memory\n");
            return 1;
        }
        BankData received;
        const auto write = measure(manager, *instrument, std::make_unique<BankWrite>(&bank, -1, false));
        const auto receive =
            measure(manager, *instrument, std::make_unique<BankReceive>(&received, -1, false, false));
        const bool equal = imagesOf(received) == imagesOf(bank);

        std::printf(
            "Full bank: 36 samples of 425984 PCM bytes (0xEA0000 in all), 16 patterns, at %.0f bytes/s\n",
            SimulatedInstrument::fullSpeedBulkBytesPerSecond);
        if (!write.ok || !receive.ok || !equal || !emptyWrite.ok || !emptyReceive.ok)
        {
            std::printf(
                "FAILED: write %d, receive %d, received bank equal %d, empty write %d, empty receive %d\n",
                write.ok, receive.ok, equal, emptyWrite.ok, emptyReceive.ok);
            status = 1;
        }
        else
        {
            print("BankWrite", write);
            print("BankReceive", receive);
            print("BankWrite (empty)", emptyWrite);
            print("BankReceive (empty)", emptyReceive);
        }
    }
    UsbSessionManager::setUsbAccessFactory(nullptr);
    return status;
}
