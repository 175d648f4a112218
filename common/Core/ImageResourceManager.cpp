/*
 * Answers image requests from a map placed in front of CTBXResource, so only a miss reaches the
 * resources.
 */
#include "common/Core/ImageResourceManager.h"

#include "common/Core/DoubleDensityImage.h"
#include "library/tbx/CTBXResource.h"

ImageResourceManager::ImageResourceManager() = default;

ImageResourceManager::~ImageResourceManager() = default;

juce::Image ImageResourceManager::getImage(const juce::String& key)
{
    if (const auto found = m_images.find(key); found != m_images.end())
        return found->second;
    auto* resource = CTBXSingleton<CTBXResource>::sm_pInstance;
    if (resource == nullptr)
        return {};
    // Counted past the null check, so a request made without resources is no attempt.
    ++m_loadAttempts;
    auto image = resource->LoadImage(key, "png");
    if (image.isValid())
    {
        // Done before the emplace, so that later hits carry the double-density image too.
        DoubleDensityImage::attach(image, resource->LoadImage(key + DoubleDensityImage::kKeySuffix, "png"));
        m_images.emplace(key, image);
    }
    return image;
}
