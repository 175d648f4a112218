/*
 * Carries a dragged file from the browser to a drop target as a full path in a property of the
 * source component, while the drag description only marks the drag's origin.
 */
#include "common/GUI/Main/BrowserDrag.h"

namespace
{
const juce::Identifier kPathProperty("FullPathName");
} // namespace

void BrowserDrag::setFile(juce::Component& source, const juce::File& file)
{
    source.getProperties().set(kPathProperty, file.getFullPathName());
}

juce::File BrowserDrag::getFile(const juce::Component* source)
{
    if (source == nullptr)
        return {};
    // A source without the property gives an empty string, which is not an absolute path and so
    // ends as no file.
    const juce::String path = source->getProperties().getWithDefault(kPathProperty, juce::String());
    if (!juce::File::isAbsolutePath(path))
        return {};
    const juce::File file(path);
    return file.existsAsFile() ? file : juce::File();
}

juce::File BrowserDrag::getFile(const juce::DragAndDropTarget::SourceDetails& details)
{
    if (details.description.toString() != kDescription)
        return {};
    return getFile(details.sourceComponent.get());
}
