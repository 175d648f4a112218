/*
 * Keeps blocks of data under format names, either in a replaceable store or, for the one name that
 * stands for text, in the desktop's text clipboard reached through two callbacks. Reading, writing
 * and asking all register the name first, then branch on whether it is the text name. The store is
 * looked up by name, so the numeric types play no part in finding a block.
 */
#include "library/tbx/CTBXClipboard.h"

const juce::String CTBXClipboard::specialFormatText("TEXT");
std::atomic<int> CTBXClipboard::nextClipboardId{0};

CTBXClipboard::CTBXClipboard() = default;

CTBXClipboard::~CTBXClipboard() = default;

void CTBXClipboard::setStore(std::unique_ptr<CTBXClipboardStore> store)
{
    m_store = std::move(store);
}

void CTBXClipboard::setTextAccess(TextSetter setter, TextGetter getter)
{
    m_setText = std::move(setter);
    m_getText = std::move(getter);
}

unsigned int CTBXClipboard::getRegisteredClipboardId(const juce::String& name)
{
    if (isText(name))
        return kTextFormatType;
    // A known name keeps its first type; the counter moves on only for a new one.
    if (const auto found = m_formats.find(name); found != m_formats.end())
        return found->second;

    char text[256] = {};
    std::snprintf(text, sizeof(text), "Vc%02d", nextClipboardId++);
    // The first character goes into the lowest byte, so "Vc00" becomes 0x30306356.
    const auto type = static_cast<unsigned int>(static_cast<unsigned char>(text[0])) |
                      static_cast<unsigned int>(static_cast<unsigned char>(text[1])) << 8 |
                      static_cast<unsigned int>(static_cast<unsigned char>(text[2])) << 16 |
                      static_cast<unsigned int>(static_cast<unsigned char>(text[3])) << 24;
    m_formats[name] = type;
    return type;
}

bool CTBXClipboard::setData(const juce::String& name, const juce::MemoryBlock& block)
{
    getRegisteredClipboardId(name);
    // The store is emptied for text as well, so private blocks never outlive newer text; without a
    // store even text is refused.
    if (m_store == nullptr || !m_store->clear())
        return false;
    if (!isText(name))
        return m_store->put(name, block);
    if (!m_setText)
        return false;
    m_setText(
        juce::String::fromUTF8(static_cast<const char*>(block.getData()), static_cast<int>(block.getSize())));
    return true;
}

bool CTBXClipboard::getData(const juce::String& name, juce::MemoryBlock& block)
{
    getRegisteredClipboardId(name);
    if (!isText(name))
        return m_store != nullptr && m_store->get(name, block);
    if (!m_getText)
        return false;
    const auto text = m_getText();
    // Empty text counts as no data, and the caller's block stays as it was.
    if (text.isEmpty())
        return false;
    block.replaceAll(text.toRawUTF8(), text.getNumBytesAsUTF8());
    return true;
}

bool CTBXClipboard::exist(const juce::String& name)
{
    getRegisteredClipboardId(name);
    if (!isText(name))
        return m_store != nullptr && m_store->exists(name);
    return m_getText && m_getText().isNotEmpty();
}
