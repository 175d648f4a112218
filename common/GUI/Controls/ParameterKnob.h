#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

#include "common/GUI/Controls/ParameterKnobListener.h"

/** The abstract knob of a parameter: value, range, interval, the index of the
    parameter it edits, how it is dragged, and the listeners told of the user's
    changes. Derived knobs draw themselves and forward the values to their
    inner controls. */
class ParameterKnob : public juce::Component
{
public:
    enum DragType
    {
        dragLinear = 0,
        dragCircular = 1
    };

    /** The range a derived knob gives its slider: a range the slider accepts
        even when the knob's own maximum is not above its minimum, and whether
        the knob is then usable at all. */
    struct SliderRange
    {
        double minimum;
        double maximum;
        double interval;
        bool enabled;
    };

    explicit ParameterKnob(const juce::String& name);
    ~ParameterKnob() override;

    virtual void setValue(double value);
    virtual void setMinValue(double minimum);
    virtual void setMaxValue(double maximum);
    virtual void setInterval(double interval);
    virtual void setDragType(DragType type);
    virtual void exitTextEdit(bool discard);

    double getValue() const { return m_value; }
    double getMinValue() const { return m_minimum; }
    double getMaxValue() const { return m_maximum; }
    double getInterval() const { return m_interval; }
    DragType getDragType() const { return m_dragType; }

    /** Sets minimum, maximum and interval, in that order, through the
        overrides. */
    void setRange(double minimum, double maximum, double interval);

    void addListener(ParameterKnobListener* listener);
    void removeListener(ParameterKnobListener* listener);
    /** Tells every listener, first registered first. A listener removed during
        the walk is neither called later nor makes another one skipped. */
    void sendChangeMessageToListeners();

    /** The slider range for a knob range: as given when maximum is above
        minimum, otherwise (minimum, minimum + max(interval, 1)) and disabled. */
    static SliderRange getSliderRange(double minimum, double maximum, double interval);

    int m_parameterIndex = 0;

protected:
    /** True while setRange has given the minimum but not yet the interval:
        derived knobs then keep the range to themselves and forward it to their
        slider when the interval arrives, once all three are known. */
    bool isSettingRange() const { return m_settingRange; }

    /** Gives the slider the knob's current range by getSliderRange and enables
        or disables this knob accordingly. */
    void applyRangeTo(juce::Slider& slider);

private:
    struct Delivery
    {
        size_t position;
        size_t end;
    };

    juce::CriticalSection m_listenerLock;
    std::vector<ParameterKnobListener*> m_listeners;
    std::vector<Delivery*> m_deliveries;
    double m_value = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 127.0;
    double m_interval = 1.0;
    DragType m_dragType = dragLinear;
    bool m_settingRange = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParameterKnob)
};
