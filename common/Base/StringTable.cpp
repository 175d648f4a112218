/*
 * Builds a lookup of texts by key and index from an XML resource, once, in the constructor; the
 * getters then only search the finished map. Without the resource object or a parsed root the
 * table stays empty.
 */
#include "common/Base/StringTable.h"

#include "library/tbx/CTBXResource.h"

namespace
{
/** The index of an element named "Item_" + decimal index without leading zeros; -1 otherwise. */
int itemIndex(const juce::String& tagName)
{
    static const juce::String prefix("Item_");
    constexpr int kMaxItems = 65536;
    if (!tagName.startsWith(prefix))
        return -1;
    const auto digits = tagName.substring(prefix.length());
    // At most five digits keeps the conversion within int. "Item_0" gives 0, while "Item_07" gives
    // -1, so each index has one spelling; "Item_65536" fails the limit below.
    if (digits.isEmpty() || digits.length() > 5 || !digits.containsOnly("0123456789") ||
        (digits.length() > 1 && digits[0] == '0'))
        return -1;
    const int index = digits.getIntValue();
    return index < kMaxItems ? index : -1;
}
} // namespace

StringTable::StringTable(const juce::String& resourceName)
{
    auto* resource = CTBXSingleton<CTBXResource>::sm_pInstance;
    const auto root = resource != nullptr ? resource->LoadXml(resourceName, "xml") : nullptr;
    if (root == nullptr)
        return;
    for (const auto* keyElement : root->getChildIterator())
    {
        if (keyElement->isTextElement())
            continue;
        const auto key = keyElement->getTagName();
        if (m_values.find(key) != m_values.end())
            continue; // the first element of a key wins
        Values values;
        for (const auto* item : keyElement->getChildIterator())
        {
            if (item->isTextElement())
                continue;
            // Counted before the name is checked, so repeated and unindexed elements count too.
            ++values.numChildren;
            const int index = itemIndex(item->getTagName());
            if (index < 0)
                continue;
            // Items may come in any order: Item_3 first makes four entries, with 0 to 2 empty
            // until filled.
            if (static_cast<size_t>(index) >= values.texts.size())
                values.texts.resize(static_cast<size_t>(index) + 1);
            auto& text = values.texts[static_cast<size_t>(index)];
            // For a repeated index the first text that is not empty stays.
            if (text.isEmpty())
                text = item->getStringAttribute("Text");
        }
        m_keys.add(key);
        m_values.emplace(key, std::move(values));
    }
}

StringTable::~StringTable() = default;

juce::String StringTable::getString(const juce::String& key, unsigned int index) const
{
    const auto found = m_values.find(key);
    if (found == m_values.end() || index >= found->second.texts.size())
        return {};
    return found->second.texts[index];
}

int StringTable::getNumStrings(const juce::String& key) const
{
    const auto found = m_values.find(key);
    // May differ from the range getString() accepts: Item_0 and Item_5 alone count as 2, yet index
    // 5 has a text.
    return found != m_values.end() ? found->second.numChildren : 0;
}
