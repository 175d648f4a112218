/*
 * Fills a sockaddr_un from a file path, going through an open folder descriptor when the path
 * itself does not fit.
 */
#include "platform/linux/instance/LocalSocketAddress.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

LocalSocketAddress::LocalSocketAddress(const juce::File& path)
{
    m_address.sun_family = AF_UNIX;
    auto text = path.getFullPathName().toStdString();
    // The terminating zero needs a byte too: 107 characters fit directly, 108 take the detour
    // through the folder.
    if (text.size() >= sizeof(m_address.sun_path))
    {
        m_folder =
            open(path.getParentDirectory().getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_folder < 0)
            return;
        text = "/proc/self/fd/" + std::to_string(m_folder) + "/" + path.getFileName().toStdString();
        if (text.size() >= sizeof(m_address.sun_path))
            return;
    }
    std::memcpy(m_address.sun_path, text.c_str(), text.size() + 1);
    m_valid = true;
}

LocalSocketAddress::~LocalSocketAddress()
{
    if (m_folder >= 0)
        close(m_folder);
}
