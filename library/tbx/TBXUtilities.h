#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** Byte swapping, clamping, note names and fixed-width name fields of the
    instrument's byte formats. */

juce::uint16 swapInt16(juce::uint16 v);
juce::uint32 swapInt32(juce::uint32 v);

/** min(max(v, lo), hi); hi when lo > hi. */
int clipInt(int v, int lo, int hi);
float clipFloat(float v, float lo, float hi);

/** "C4" for 60, "C-1" for 0; empty for a negative note number. */
juce::String noteNumberToString(int noteNumber);

/** Bytes that n data bytes take when packed as 7-bit data, 7 bytes to 8. */
int calcDumpMessageSize(int n);

/** Turns an n-byte blank-padded field into a C string; dst needs n + 1 bytes. */
void extractString(char* dst, const char* src, int n);

/** Turns a C string into an n-byte blank-padded field, without a terminator. */
void fillSpaceString(char* dst, const char* src, int n);

/** The deepest element nesting that parseXmlBytes() takes: generous for
    every document the system reads. */
constexpr int kMaxXmlDepth = 64;

/** Whether no element of the XML text is nested deeper than maxDepth. The
    count errs on the deep side: a closing tag that closes nothing is not
    taken off, and comments, CDATA sections, processing instructions and
    declarations are skipped. */
bool isXmlNestingWithin(const char* text, size_t size, int maxDepth);

/** Whether the XML text declares no entities and refers to none but the
    five predefined ones (in any case) and character references up to
    U+10FFFF; references inside comments and CDATA sections are text. A
    document type declaration before the root element may name an external
    definition but holds no internal subset. So that every reference counts
    where a parser finds one, the markup around them must be plain: tags with
    ASCII names and quoted attribute values without '<', closing tags without
    attributes, and no declaration or processing instruction other than these
    and a leading XML declaration. */
bool hasOnlyBuiltInXmlEntities(const char* text, size_t size);

/** Parses an XML document from bytes, which may begin with a UTF-8 byte
    order mark; null when they are not valid UTF-8, hold a processing
    instruction other than the XML declaration, nest deeper than
    kMaxXmlDepth, declare or refer to entities other than
    hasOnlyBuiltInXmlEntities() allows, or are not well formed. JUCE's parser
    reads past the end of malformed UTF-8, loops forever on some processing
    instructions, recurses once per nesting level until the stack overflows
    and expands an entity that refers to itself for ever, so every XML
    document from a file goes through here. */
std::unique_ptr<juce::XmlElement> parseXmlBytes(const void* data, size_t size);

/** Whether the file is a regular file, itself or at the end of its links.
    Only such a file is opened for reading: opening a named pipe waits for
    a writer, and a device may never end. */
bool isRegularFile(const juce::File& file);

/** Whether the name is that of one entry of a folder, nothing that leads
    out of it: not empty, not "." or "..", and without a "/". */
bool isNameInFolder(const juce::String& name);

/** Debug print routine: writes nothing. */
void DebugPrintf(const char* format, ...);
