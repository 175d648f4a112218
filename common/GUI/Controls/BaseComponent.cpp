/*
 * Passes the name to juce::Component and adds no behaviour.
 */
#include "common/GUI/Controls/BaseComponent.h"

BaseComponent::BaseComponent(const juce::String& name) : juce::Component(name) {}

BaseComponent::~BaseComponent() = default;
