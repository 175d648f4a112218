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

#include "bench/UsbSession/BenchBank.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/BankWrite.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "platform/simulated/ModelInstrumentImageFactory.h"
#include "platform/simulated/SimulatedUsbAccess.h"
#include "tests/UsbSession/BankImages.h"

namespace
{
using Clock = std::chrono::steady_clock;
using benchbank::EndListener;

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
        benchbank::fillBank(bank, 425984);
        if (!bank.isValidStorageSize())
        {
            std::printf("the fixture does not fit the sample memory\n");
            return 1;
        }
        BankData received;
        const auto write = measure(manager, *instrument, std::make_unique<BankWrite>(&bank, -1, false));
        const auto receive =
            measure(manager, *instrument, std::make_unique<BankReceive>(&received, -1, false, false));
        const bool equal = transfertest::bankImages(received) == transfertest::bankImages(bank);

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
