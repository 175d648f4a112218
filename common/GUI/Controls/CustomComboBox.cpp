/*
 * Steps the selection with the wheel: mouseWheelMove filters the event, and getWheelTargetIndex
 * works out the new index.
 */
#include "common/GUI/Controls/CustomComboBox.h"

CustomComboBox::CustomComboBox(const juce::String& name) : juce::ComboBox(name) {}

CustomComboBox::~CustomComboBox() = default;

int CustomComboBox::getWheelTargetIndex(int currentIndex, int numItems, float deltaY)
{
    // With nothing selected the index is -1, so scrolling down picks item 0 if there is one.
    if (deltaY < 0.0f && currentIndex < numItems - 1)
        return currentIndex + 1;
    if (deltaY > 0.0f && currentIndex > 0)
        return currentIndex - 1;
    return -1;
}

void CustomComboBox::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Events that come from child components are ignored.
    if (event.eventComponent != this || !isEnabled())
        return;
    const int target = getWheelTargetIndex(getSelectedItemIndex(), getNumItems(), wheel.deltaY);
    if (target >= 0)
        setSelectedItemIndex(target, juce::sendNotificationAsync);
}
