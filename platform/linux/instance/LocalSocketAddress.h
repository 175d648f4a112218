#pragma once

#include <juce_core/juce_core.h>
#include <sys/socket.h>
#include <sys/un.h>

/** The address of a local socket named by its path, for bind and connect.
    A path too long for the address (108 bytes with its end) is reached
    through its folder, held open while this object lives, as
    /proc/self/fd/<folder>/<name>: the socket keeps its place, and with it the
    folder's permissions. */
class LocalSocketAddress
{
public:
    explicit LocalSocketAddress(const juce::File& path);
    ~LocalSocketAddress();
    LocalSocketAddress(const LocalSocketAddress&) = delete;
    LocalSocketAddress& operator=(const LocalSocketAddress&) = delete;

    /** False when the path cannot be addressed (its folder cannot be opened). */
    bool isValid() const { return m_valid; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t getSize() const { return sizeof(m_address); }

private:
    sockaddr_un m_address = {};
    int m_folder = -1;
    bool m_valid = false;
};
