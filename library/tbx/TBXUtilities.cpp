#include "library/tbx/TBXUtilities.h"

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
    if (data == nullptr || size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    const auto* text = static_cast<const char*>(data);
    if (!juce::CharPointer_UTF8::isValidString(text, static_cast<int>(size)))
        return nullptr;
    // JUCE's parser loops forever on a processing instruction followed by
    // text inside an element; our documents hold none but the declaration.
    const auto document = juce::String::fromUTF8(text, static_cast<int>(size)).trimStart();
    const int declarationEnd = document.startsWith("<?xml") ? document.indexOf("?>") : 0;
    if (declarationEnd < 0 || document.indexOf(declarationEnd, "<?") >= 0 ||
        !isXmlNestingWithin(text, size, kMaxXmlDepth))
        return nullptr;
    return juce::XmlDocument::parse(document);
}

void DebugPrintf(const char*, ...) {}
