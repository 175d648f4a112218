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

#include "bench/UsbSession/BenchBank.h"
#include "common/UsbSession/BankReceive.h"
#include "common/UsbSession/UsbSessionManager.h"
#include "platform/UsbAccessFactory.h"
#include "platform/simulated/ModelInstrumentImageFactory.h"
#include "platform/simulated/SimulatedUsbAccess.h"
#include "tests/UsbSession/BankImages.h"
#include "tests/UsbSession/EmulatedUsbInstrument.h"

namespace
{
using Clock = std::chrono::steady_clock;
using benchbank::EndListener;

constexpr double maxOverhead = 0.10;

/** The instrument's bank built from a full bank of the data model: 36 samples of
    pcmBytes PCM bytes each, half mono and half stereo, and 16 named patterns. */
SimulatedInstrument::Bank fullBank(int pcmBytes)
{
    BankData bank;
    benchbank::fillBank(bank, pcmBytes);
    return transfertest::instrumentBankOf(bank);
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
    const bool equal = transfertest::bankImages(received) ==
                       transfertest::bankImages(instrument.getBank(instrument.getCurrentBank()));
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
