/*
 * Turns a font key into a juce::Font through an XML table read once at construction. CTBXResource
 * must exist by then; without it the table stays null and getFont() returns the default font.
 * Installed typeface names are listed on the first check and kept, so a later installation is not
 * noticed.
 */
#include "common/Core/FontManager.h"

#include "library/tbx/CTBXResource.h"

FontManager::FontManager()
{
    if (auto* resource = CTBXSingleton<CTBXResource>::sm_pInstance)
        m_fontInformations = resource->LoadXml("FontInformations_MacOSX", "xml");
}

FontManager::~FontManager() = default;

int FontManager::parseStyle(const juce::String& style)
{
    int flags = juce::Font::plain;
    // The tests are independent, so "Bold Italic" sets both flags.
    if (style.containsIgnoreCase("bold"))
        flags |= juce::Font::bold;
    if (style.containsIgnoreCase("italic"))
        flags |= juce::Font::italic;
    return flags;
}

bool FontManager::isTypefaceInstalled(const juce::String& name)
{
    if (m_installedTypefaces == nullptr)
        m_installedTypefaces = std::make_unique<juce::StringArray>(juce::Font::findAllTypefaceNames());
    return m_installedTypefaces->contains(name, true);
}

juce::Font FontManager::getFont(const juce::String& key)
{
    const auto* element = m_fontInformations != nullptr && juce::XmlElement::isValidXmlName(key)
                              ? m_fontInformations->getChildByName(key)
                              : nullptr;
    if (element == nullptr)
        return getDefaultFont();

    auto size = static_cast<float>(element->getDoubleAttribute("FontSize", kDefaultFontSize));
    // The negated comparison also catches NaN, which compares false with everything, besides zero
    // and negative sizes.
    if (!(size > 0.0f))
        size = kDefaultFontSize;
    const int style = parseStyle(element->getStringAttribute("FontStyle", "plain"));
    const auto name = element->getStringAttribute("FontName").trim();
    if (name.isEmpty())
        return juce::Font(size, style);
    return juce::Font(isTypefaceInstalled(name) ? name : juce::String(kFallbackTypeface), size, style);
}
