#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vxgbx
{
/** Holds the framework listing that a file display component hands its
    display base. Derived from ahead of that base, so the listing is built
    before the base is given it. The listing is never given a folder. */
struct DisplayListHolder
{
    explicit DisplayListHolder(juce::TimeSliceThread& thread) : m_displayList(nullptr, thread) {}

    juce::DirectoryContentsList m_displayList;

    JUCE_DECLARE_NON_COPYABLE(DisplayListHolder)
};
} // namespace vxgbx
