#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>
#include <vector>

#include "common/Base/Exception.h"
#include "common/DataCenter/Data.h"

namespace chunktest
{
using Bytes = std::vector<unsigned char>;

/** "34 38 FF" and the like; blanks between bytes. */
inline Bytes fromHex(const std::string& hex)
{
    Bytes bytes;
    juce::StringArray tokens;
    tokens.addTokens(juce::String(hex), " ", "");
    tokens.removeEmptyStrings();
    for (const auto& token : tokens)
        bytes.push_back(static_cast<unsigned char>(token.getHexValue32()));
    return bytes;
}

inline Bytes repeat(unsigned char value, size_t count)
{
    return Bytes(count, value);
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes saveToBytes(Data& data)
{
    juce::MemoryOutputStream stream;
    EXPECT_TRUE(data.saveToStream(&stream));
    const auto* begin = static_cast<const unsigned char*>(stream.getData());
    return Bytes(begin, begin + stream.getDataSize());
}

/** Loads data from bytes; the message key of the Exception it threw, or ""
    on success. position receives the stream position afterwards. */
inline juce::String loadFromBytes(Data& data, const Bytes& bytes, juce::int64* position = nullptr)
{
    juce::MemoryInputStream stream(bytes.data(), bytes.size(), false);
    juce::String key;
    try
    {
        data.loadFromStream(&stream);
    }
    catch (const Exception& e)
    {
        key = e.getMessageKey();
        EXPECT_TRUE(key.isNotEmpty());
    }
    if (position != nullptr)
        *position = stream.getPosition();
    return key;
}

inline void putInt32(Bytes& bytes, size_t offset, juce::uint32 value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

inline void putInt16(Bytes& bytes, size_t offset, int value)
{
    bytes[offset] = static_cast<unsigned char>(value & 0xFF);
    bytes[offset + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

inline int getInt32(const Bytes& bytes, size_t offset)
{
    juce::uint32 v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<juce::uint32>(bytes[offset + i]) << (8 * i);
    return static_cast<int>(v);
}

/** An output stream that takes a given number of bytes and refuses the rest,
    as a full disk or a broken pipe would. */
class FailingOutputStream : public juce::OutputStream
{
public:
    explicit FailingOutputStream(size_t budget, juce::OutputStream* target = nullptr)
        : m_budget(budget), m_target(target)
    {
    }

    void flush() override {}
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return static_cast<juce::int64>(m_written); }

    bool write(const void* data, size_t numBytes) override
    {
        if (m_written + numBytes > m_budget)
            return false;
        if (m_target != nullptr && !m_target->write(data, numBytes))
            return false;
        m_written += numBytes;
        return true;
    }

private:
    size_t m_budget;
    size_t m_written = 0;
    juce::OutputStream* m_target;
};

/** The message key thrown by data.saveToStream on a stream taking budget
    bytes, or "" when it returned true. */
inline juce::String saveKeyWithBudget(Data& data, size_t budget)
{
    FailingOutputStream stream(budget);
    try
    {
        EXPECT_TRUE(data.saveToStream(&stream));
    }
    catch (const Exception& e)
    {
        return e.getMessageKey();
    }
    return {};
}
} // namespace chunktest
