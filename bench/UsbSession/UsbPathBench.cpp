// USB path benchmark: a full-bank receive through the application's libusb
// transport against the instrument emulated as a USB device (umockdev), timed
// against the same receive through the pipe-level simulator, in one run. The
// instrument is the same model in both, throttled to USB full-speed bulk
// (1,216,000 bytes/s), with production timing; so the difference is what the
// libusb path costs beyond the pipes (its URBs, its event handling, the
// device node). The goal is at most 10 % more. Each receive runs twice, the
// best time counts, and every received bank is checked image by image.
// Runs itself under umockdev-wrapper when started without it.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

#include <linux/usbdevice_fs.h>
#include <vector>

#include <juce_events/juce_events.h>

#include "common/DataCenter/BankData.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "platform/UsbAccessFactory.h"
#include "platform/simulated/ModelInstrumentImageFactory.h"
#include "platform/simulated/SimulatedUsbAccess.h"
#include "tests/UsbSession/EmulatedUsbInstrument.h"

namespace
{
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

constexpr double maxOverhead = 0.10;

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

Bytes toBytes(const juce::MemoryBlock& block)
{
    const auto* b = static_cast<const unsigned char*>(block.getData());
    return Bytes(b, b + block.getSize());
}

/** Every image of the instrument's bank: parameters, effect, each sample's three and each pattern. */
std::vector<Bytes> imagesOf(const SimulatedInstrument::Bank& bank)
{
    std::vector<Bytes> images{toBytes(bank.parameters), toBytes(bank.effect)};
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
        images.push_back(toBytes(bank.getSequenceData(j)->getImage()));
    return images;
}

/** The instrument's bank built from a full bank of the data model: 36 samples of
    pcmBytes PCM bytes each, half mono and half stereo, and 16 named patterns. */
SimulatedInstrument::Bank fullBank(int pcmBytes)
{
    BankData bank;
    bank.setBankName("BENCH");
    for (int i = 0; i < 36; ++i)
    {
        auto& sample = *bank.getSampleData(i);
        const int channels = 1 + i % 2;
        const int frames = pcmBytes / 2 / channels;
        sample.setSize(channels, frames, channels == 2 ? 24000.0 : 48000.0);
        for (int c = 0; c < channels; ++c)
        {
            auto* out = sample.getWritePointer(c);
            for (int f = 0; f < frames; ++f)
                out[f] = static_cast<float>(((f * 37 + i * 101 + c * 7) % 65536) - 32768) / 32768.0f;
        }
        sample.modified();
        sample.setParameter(SampleData::kEndPoint, frames - 1);
    }
    for (int j = 0; j < 16; ++j)
        bank.getSequenceData(j)->setName("P" + juce::String(j));
    const auto images = imagesOf(bank);
    const auto block = [&](size_t i) { return juce::MemoryBlock(images[i].data(), images[i].size()); };
    SimulatedInstrument::Bank b;
    b.parameters = block(0);
    b.effect = block(1);
    for (size_t i = 0; i < 36; ++i)
        b.samples[i] = {block(2 + 3 * i), block(3 + 3 * i), block(4 + 3 * i)};
    for (size_t j = 0; j < 16; ++j)
        b.patterns[j] = block(2 + 3 * 36 + j);
    return b;
}

/** The current bank received through a new manager over the installed transport; seconds, or -1 on failure.
 */
double receiveSeconds(const SimulatedInstrument& instrument)
{
    UsbSessionManager manager;
    if (!manager.openUsbPort())
        return -1.0;
    EndListener listener;
    manager.addListener(&listener);
    BankData received;
    const auto start = Clock::now();
    if (!manager.startSession(std::make_unique<BankReceive>(&received, -1, false, false)))
        return -1.0;
    while (!listener.ended)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    manager.removeListener(&listener);
    const bool equal = imagesOf(received) == imagesOf(instrument.getBank(instrument.getCurrentBank()));
    return listener.result && equal ? seconds : -1.0;
}

int totalRequests(const EmulatedUsbInstrument& emulated)
{
    int n = 0;
    for (const auto& entry : emulated.getRequestCounts())
        n += entry.second;
    return n;
}

/** The mean time of one usbdevfs request through the emulated node, in microseconds. */
double requestMicroseconds(const EmulatedUsbInstrument& emulated)
{
    const int fd = ::open(emulated.getNodePath().c_str(), O_RDWR);
    if (fd < 0)
        return -1.0;
    constexpr int rounds = 500;
    std::uint32_t capabilities = 0;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        ioctl(fd, USBDEVFS_GET_CAPABILITIES, &capabilities);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds;
    ::close(fd);
    return us;
}

/** Starts this program again under umockdev-wrapper, which the emulated device needs. */
void runUnderUmockdev(char** argv)
{
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload != nullptr && std::strstr(preload, "libumockdev-preload") != nullptr)
        return;
    char self[4096];
    const auto n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return;
    self[n] = 0;
    std::vector<char*> args{const_cast<char*>("umockdev-wrapper"), self};
    for (char** a = argv + 1; *a != nullptr; ++a)
        args.push_back(*a);
    args.push_back(nullptr);
    execvp("umockdev-wrapper", args.data());
    std::perror("umockdev-wrapper");
    std::exit(1);
}
} // namespace

int main(int, char** argv)
{
    runUnderUmockdev(argv);
    bool quick = false;
    for (char** a = argv + 1; *a != nullptr; ++a)
        quick = quick || std::strcmp(*a, "--quick") == 0;

    juce::ScopedJuceInitialiser_GUI juce;
    auto instrument = std::make_shared<SimulatedInstrument>(ModelInstrumentImageFactory(), false);
    instrument->setBank(instrument->getCurrentBank(), fullBank(quick ? 8192 : 425984));
    instrument->setThrottle(SimulatedInstrument::fullSpeedBulkBytesPerSecond);
    EmulatedUsbInstrument emulated(instrument);
    emulated.plugIn();
    unsetenv("VXGBX_INSTRUMENT");

    double pipes = -1.0;
    double libusb = -1.0;
    int urbs = 0;
    int requests = 0;
    const auto best = [](double best_, double t) {
        return t < 0.0 ? -1.0 : best_ < 0.0 ? t : std::min(best_, t);
    };
    for (int round = 0; round < 2; ++round)
    {
        UsbSessionManager::setUsbAccessFactory([instrument](int)
                                               { return std::make_unique<SimulatedUsbAccess>(instrument); });
        const double p = receiveSeconds(*instrument);
        UsbSessionManager::setUsbAccessFactory(createUsbAccess);
        const int urbsBefore = emulated.getSubmittedUrbs();
        const int requestsBefore = totalRequests(emulated);
        const double l = receiveSeconds(*instrument);
        urbs = emulated.getSubmittedUrbs() - urbsBefore;
        requests = totalRequests(emulated) - requestsBefore;
        if (p < 0.0 || l < 0.0)
        {
            std::printf("FAILED: a receive failed or brought back another bank (pipes %d, libusb %d)\n",
                        p >= 0.0, l >= 0.0);
            UsbSessionManager::setUsbAccessFactory(nullptr);
            return 1;
        }
        pipes = round == 0 ? p : best(pipes, p);
        libusb = round == 0 ? l : best(libusb, l);
    }
    UsbSessionManager::setUsbAccessFactory(nullptr);

    const double overhead = libusb / pipes - 1.0;
    std::printf("Full-bank receive at %.0f bytes/s: pipe-level simulator %.3f s, libusb path %.3f s\n",
                SimulatedInstrument::fullSpeedBulkBytesPerSecond, pipes, libusb);
    std::printf("libusb path: %d bulk URBs and %d usbdevfs requests per receive; one request through "
                "umockdev's emulated node takes %.0f us (a kernel node: a few us)\n",
                urbs, requests, requestMicroseconds(emulated));
    std::printf("libusb path overhead over the pipe-level simulator: %+.1f %% (goal at most %.0f %%): %s\n",
                overhead * 100.0, maxOverhead * 100.0, overhead <= maxOverhead ? "met" : "missed");
    return 0;
}
