/*
 * Passes the page's name to juce::Component and adds no behaviour.
 */
#include "common/GUI/Main/BankEditBaseComponent.h"

BankEditBaseComponent::BankEditBaseComponent(const juce::String& name) : juce::Component(name) {}

BankEditBaseComponent::~BankEditBaseComponent() = default;
