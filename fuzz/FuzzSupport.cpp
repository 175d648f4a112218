#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <juce_events/juce_events.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "common/DataCenter/AudioBufferIdManager.h"
#include "common/DataCenter/FileFormatManager.h"
#include "library/tbx/CTBXResource.h"

namespace vxfuzz
{
namespace
{
std::string& rootPath()
{
    static std::string path;
    return path;
}

void shutDown()
{
    CTBXSingleton<AudioBufferIdManager>::DestroyInstance();
    CTBXSingleton<FileFormatManager>::DestroyInstance();
    CTBXSingleton<CTBXResource>::DestroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(rootPath(), ignored);
}
} // namespace

void initialise()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // Every file a run writes (the input, the stored banks, the preferences)
    // goes to a memory file system unless TMPDIR names a folder: a run never
    // needs the disk, and the syncs of the crash-safe saves would wait for it
    // on every input.
    const char* base = std::getenv("TMPDIR");
    if (base == nullptr || *base == 0)
        base = ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/vxgbx-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a fuzz folder");
    rootPath() = pattern;
    std::atexit(shutDown);
    const std::string home = pattern + "/home";
    const std::string config = home + "/.config";
    const std::string temp = pattern + "/tmp";
    for (const auto& dir : {config, temp, pattern + "/scratch"})
        std::filesystem::create_directories(dir);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("TMPDIR", temp.c_str(), 1);
    setenv("VXGBX_RESOURCES", VXGBX_FUZZ_RESOURCES_DIR, 0);
    setenv("VXGBX_NO_AUDIO", "1", 0);
    // No display either: without DISPLAY the window system would take ":0".
    setenv("DISPLAY", ":65535", 1);

    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    CTBXSingleton<CTBXResource>::CreateInstance();
    CTBXSingleton<FileFormatManager>::CreateInstance();
    CTBXSingleton<AudioBufferIdManager>::CreateInstance();
}

juce::File getScratchFolder()
{
    return juce::File(juce::String(rootPath())).getChildFile("scratch");
}

bool writeFile(const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    // Plain POSIX calls: JUCE's stream syncs the file to disk on flush, which
    // would make each run wait for the disk.
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    while (written < size)
    {
        const auto n = ::write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && written == size;
}

bool isSame(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() &&
           (a.getSize() == 0 || std::memcmp(a.getData(), b.getData(), a.getSize()) == 0);
}

void dispatchPendingMessages()
{
    // A marker posted last tells when everything before it ran; the loop
    // never waits while a message is queued, so it ends without sleeping.
    bool delivered = false;
    if (!juce::MessageManager::callAsync([&delivered] { delivered = true; }))
        return;
    while (!delivered)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
}

std::uint8_t InputReader::takeByte()
{
    return m_position < m_size ? m_data[m_position++] : 0;
}

int InputReader::takeInt(int bound)
{
    if (bound <= 0)
        return 0;
    int value = takeByte();
    if (bound > 256)
        value = (value << 8) | takeByte();
    return value % bound;
}

const std::uint8_t* InputReader::takeBytes(std::size_t count, std::size_t& taken)
{
    taken = std::min(count, getRemaining());
    const auto* start = m_data + m_position;
    m_position += taken;
    return start;
}
} // namespace vxfuzz
