#include "library/tbx/TBXUtilities.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <sys/stat.h>

juce::uint16 swapInt16(juce::uint16 v)
{
    return static_cast<juce::uint16>(((v << 8) | (v >> 8)) & 0xFFFF);
}

juce::uint32 swapInt32(juce::uint32 v)
{
    return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}

int clipInt(int v, int lo, int hi)
{
    return juce::jmin(juce::jmax(v, lo), hi);
}

float clipFloat(float v, float lo, float hi)
{
    return juce::jmin(juce::jmax(v, lo), hi);
}

juce::String noteNumberToString(int noteNumber)
{
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (noteNumber < 0)
        return {};
    return juce::String(names[noteNumber % 12]) + juce::String(noteNumber / 12 - 1);
}

int calcDumpMessageSize(int n)
{
    int size = (n / 7) * 8;
    if (n % 7 != 0)
        size += (n % 7) + 1;
    return size;
}

void extractString(char* dst, const char* src, int n)
{
    std::memset(dst, 0, static_cast<size_t>(n));
    for (int i = 0; i < n && src[i] != 0; ++i)
        dst[i] = src[i];
    for (int i = n - 1; i >= 0; --i)
    {
        if (dst[i] != 0 && dst[i] != ' ')
            break;
        dst[i] = 0;
    }
    dst[n] = 0;
}

void fillSpaceString(char* dst, const char* src, int n)
{
    int i = 0;
    for (; i < n && src[i] != 0; ++i)
        dst[i] = src[i];
    for (; i < n; ++i)
        dst[i] = ' ';
}

bool isXmlNestingWithin(const char* text, size_t size, int maxDepth)
{
    const std::string_view xml(text, size);
    // Skips from position past the end of a construct that ends in closing,
    // or to the end of the text when it never ends.
    const auto skipPast = [&xml](size_t position, std::string_view closing)
    {
        const size_t end = xml.find(closing, position);
        return end == std::string_view::npos ? xml.size() : end + closing.size();
    };
    int depth = 0;
    size_t i = xml.find('<');
    while (i < xml.size())
    {
        const std::string_view rest = xml.substr(i);
        if (rest.substr(0, 4) == "<!--")
            i = skipPast(i + 4, "-->");
        else if (rest.substr(0, 9) == "<![CDATA[")
            i = skipPast(i + 9, "]]>");
        else if (rest.substr(0, 2) == "<?")
            i = skipPast(i + 2, "?>");
        else if (depth == 0 && rest.substr(0, 2) == "<!")
        {
            // A declaration before the root, with an internal subset of
            // declarations of its own.
            int open = 0;
            for (++i; i < xml.size() && (open > 0 || xml[i] != '>'); ++i)
                open += xml[i] == '<' ? 1 : xml[i] == '>' ? -1 : 0;
            ++i;
        }
        else if (rest.substr(0, 2) == "</")
        {
            depth = juce::jmax(0, depth - 1);
            i = skipPast(i + 2, ">");
        }
        else
        {
            // An opening tag ends at its '>' or where another tag begins: a
            // '<' is never part of a well-formed attribute value, and a
            // parser may take it as the start of an element, so the count
            // errs on the side of more depth, never less.
            size_t end = i + 1;
            while (end < xml.size() && xml[end] != '>' && xml[end] != '<')
                ++end;
            const bool selfClosing = end < xml.size() && xml[end] == '>' && xml[end - 1] == '/';
            if (!selfClosing && ++depth > maxDepth)
                return false;
            i = end < xml.size() && xml[end] == '<' ? end : end + 1;
        }
        i = juce::jmin(xml.find('<', juce::jmin(i, xml.size())), xml.size());
    }
    return true;
}

namespace
{
bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isXmlNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isXmlNameChar(char c)
{
    return isXmlNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

/** Reads the markup of an XML text for hasOnlyBuiltInXmlEntities(); every
    step returns the position past what it read, or npos when that is
    refused. */
class XmlReferenceScanner
{
public:
    explicit XmlReferenceScanner(std::string_view xml) : m_xml(xml) {}

    bool scan() const
    {
        size_t i = skipSpace(0);
        if (startsWith(i, "<?"))
            i = skipPast(i + 2, "?>");
        bool elementSeen = false;
        bool doctypeSeen = false;
        while (i != npos && i < m_xml.size())
        {
            if (m_xml[i] == '&')
                i = pastReference(i);
            else if (m_xml[i] != '<')
                ++i;
            else if (startsWith(i, "<!--"))
                i = skipPast(i + 4, "-->");
            else if (startsWith(i, "<![CDATA["))
                i = skipPast(i + 9, "]]>");
            else if (startsWith(i, "<!DOCTYPE") && !elementSeen && !doctypeSeen)
            {
                // Without an internal subset the declaration holds no markup,
                // so its first '>' ends it for every reader.
                const size_t end = m_xml.find_first_of("[<>&", i + 9);
                i = end != npos && m_xml[end] == '>' ? end + 1 : npos;
                doctypeSeen = true;
            }
            else if (startsWith(i, "</"))
            {
                const size_t end = skipSpace(pastName(i + 2));
                i = end < m_xml.size() && m_xml[end] == '>' ? end + 1 : npos;
            }
            else
            {
                i = pastTag(i);
                elementSeen = true;
            }
        }
        return i != npos;
    }

private:
    static constexpr size_t npos = std::string_view::npos;

    bool startsWith(size_t at, std::string_view text) const
    {
        return at <= m_xml.size() && m_xml.substr(at, text.size()) == text;
    }

    size_t skipSpace(size_t at) const
    {
        while (at < m_xml.size() && isXmlSpace(m_xml[at]))
            ++at;
        return at;
    }

    size_t skipPast(size_t at, std::string_view closing) const
    {
        const size_t end = m_xml.find(closing, at);
        return end == npos ? npos : end + closing.size();
    }

    size_t pastName(size_t at) const
    {
        if (at >= m_xml.size() || !isXmlNameStart(m_xml[at]))
            return npos;
        while (at < m_xml.size() && isXmlNameChar(m_xml[at]))
            ++at;
        return at;
    }

    /** Past a predefined entity or character reference that starts at the
        '&' at position at. */
    size_t pastReference(size_t at) const
    {
        const auto rest = m_xml.substr(at + 1);
        for (std::string_view name : {"amp;", "lt;", "gt;", "quot;", "apos;"})
            if (rest.size() >= name.size() &&
                std::equal(name.begin(), name.end(), rest.begin(),
                           [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); }))
                return at + 1 + name.size();
        if (rest.empty() || rest[0] != '#')
            return npos;
        const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
        const size_t first = hex ? 2 : 1;
        // No more digits than the parser reads; no code point past Unicode's.
        const size_t maxDigits = hex ? 8 : 12;
        juce::int64 value = 0;
        size_t i = first;
        for (; i < rest.size() && rest[i] != ';' && i - first < maxDigits; ++i)
        {
            const int digit =
                hex ? juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(rest[i]))
                : rest[i] >= '0' && rest[i] <= '9' ? rest[i] - '0'
                                                   : -1;
            value = value * (hex ? 16 : 10) + digit;
            if (digit < 0 || value > 0x10FFFF)
                return npos;
        }
        return i > first && i < rest.size() && rest[i] == ';' ? at + 2 + i : npos;
    }

    /** Past an opening or empty-element tag that starts at the '<' at
        position at. */
    size_t pastTag(size_t at) const
    {
        at = pastName(at + 1);
        while (at != npos)
        {
            const size_t spaced = skipSpace(at);
            if (startsWith(spaced, ">"))
                return spaced + 1;
            if (startsWith(spaced, "/>"))
                return spaced + 2;
            if (spaced == at)
                return npos;
            at = skipSpace(pastName(spaced));
            if (!startsWith(at, "="))
                return npos;
            at = skipSpace(at + 1);
            if (!startsWith(at, "\"") && !startsWith(at, "'"))
                return npos;
            const char quote = m_xml[at++];
            while (at < m_xml.size() && m_xml[at] != quote && m_xml[at] != '<')
                at = m_xml[at] == '&' ? pastReference(at) : at + 1;
            at = at < m_xml.size() && m_xml[at] == quote ? at + 1 : npos;
        }
        return npos;
    }

    const std::string_view m_xml;
};
} // namespace

bool hasOnlyBuiltInXmlEntities(const char* text, size_t size)
{
    return XmlReferenceScanner(std::string_view(text, size)).scan();
}

bool isNameInFolder(const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsChar('/');
}

bool isRegularFile(const juce::File& file)
{
    struct stat info
    {
    };
    return file != juce::File() && ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

std::unique_ptr<juce::XmlElement> parseXmlBytes(const void* data, size_t size)
{
    if (data == nullptr || size > static_cast<size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    const auto* text = static_cast<const char*>(data);
    // Some text editors begin a UTF-8 file with a byte order mark.
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
    {
        text += 3;
        size -= 3;
    }
    if (size == 0)
        return nullptr;
    if (!juce::CharPointer_UTF8::isValidString(text, static_cast<int>(size)))
        return nullptr;
    // JUCE's parser loops forever on a processing instruction followed by
    // text inside an element; our documents hold none but the declaration.
    const auto document = juce::String::fromUTF8(text, static_cast<int>(size)).trimStart();
    const int declarationEnd = document.startsWith("<?xml") ? document.indexOf("?>") : 0;
    if (declarationEnd < 0 || document.indexOf(declarationEnd, "<?") >= 0 ||
        !isXmlNestingWithin(text, size, kMaxXmlDepth) ||
        !hasOnlyBuiltInXmlEntities(document.toRawUTF8(), document.getNumBytesAsUTF8()))
        return nullptr;
    return juce::XmlDocument::parse(document);
}

void DebugPrintf(const char*, ...) {}
