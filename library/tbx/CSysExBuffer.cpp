/*
 * Frees the collected bytes or copies them into a new array that the caller owns, one zero byte
 * long when empty.
 */
#include "library/tbx/CSysExBuffer.h"

#include <algorithm>

void CSysExBuffer::Clear()
{
    std::vector<std::uint8_t>().swap(m_bytes);
}

std::unique_ptr<std::uint8_t[]> CSysExBuffer::GetBufferPtr() const
{
    auto copy = std::make_unique<std::uint8_t[]>(m_bytes.size() == 0 ? 1 : m_bytes.size());
    std::copy(m_bytes.begin(), m_bytes.end(), copy.get());
    return copy;
}
