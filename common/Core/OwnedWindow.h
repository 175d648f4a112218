#pragma once

#include <cstddef>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <utility>

/** A window that the application core owns without knowing its class: the
    owning pointer to its component and a typed pointer to the same object,
    both given by the window layer's WindowFactory. Like a std::unique_ptr,
    reset() clears both pointers before the window is deleted, and a new
    window is in place before the one it replaces is deleted. */
template <class Window>
class OwnedWindow
{
public:
    OwnedWindow() = default;
    OwnedWindow(std::unique_ptr<juce::Component> component, Window* window)
        : m_component(std::move(component)), m_window(m_component != nullptr ? window : nullptr)
    {
    }
    ~OwnedWindow() { reset(); }

    OwnedWindow(OwnedWindow&& other) noexcept
        : m_component(std::move(other.m_component)), m_window(std::exchange(other.m_window, nullptr))
    {
    }
    OwnedWindow& operator=(OwnedWindow&& other) noexcept
    {
        auto previous = std::move(m_component);
        m_component = std::move(other.m_component);
        m_window = std::exchange(other.m_window, nullptr);
        previous.reset();
        return *this;
    }
    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;

    Window* get() const { return m_window; }
    juce::Component* getComponent() const { return m_component.get(); }
    bool operator==(std::nullptr_t) const { return m_component == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_component != nullptr; }

    /** Deletes the window, after both pointers are cleared. */
    void reset()
    {
        m_window = nullptr;
        m_component.reset();
    }

private:
    std::unique_ptr<juce::Component> m_component;
    Window* m_window = nullptr;
};
