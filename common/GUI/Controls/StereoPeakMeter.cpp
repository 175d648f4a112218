/*
 * Builds two level bars and a row of scale labels, then lays them out in proportion to the
 * component's height. Both constructors end in createComponents, so the children exist before any
 * level or size arrives. New levels go to the bars through SetValue and become visible with
 * RepaintBar, while resized() places bars and labels on one common scale.
 */
#include "common/GUI/Controls/StereoPeakMeter.h"

const char* const StereoPeakMeter::sm_asChannelName[2] = {"L", "R"};

StereoPeakMeter::StereoPeakMeter()
    : StereoPeakMeter(sm_iDefaultMinValue, sm_iDefaultMaxValue, sm_iDefaultScale)
{
}

StereoPeakMeter::StereoPeakMeter(int minimum, int maximum, int scaleStep)
    : m_minimum(minimum), m_maximum(maximum), m_scaleStep(scaleStep)
{
    createComponents();
}

StereoPeakMeter::~StereoPeakMeter() = default;

void StereoPeakMeter::createComponents()
{
    m_width = juce::jmax(0, getWidth());
    m_height = juce::jmax(0, getHeight());

    m_leftBar = std::make_unique<PeakMeterBar>(m_minimum, m_maximum, m_scaleStep);
    m_rightBar = std::make_unique<PeakMeterBar>(m_minimum, m_maximum, m_scaleStep);
    addAndMakeVisible(*m_leftBar);
    addAndMakeVisible(*m_rightBar);

    m_labels.clear();
    auto addLabel = [this](int value, const juce::String& text)
    {
        auto label = std::make_unique<juce::Label>("lScale" + juce::String(value), text);
        label->setJustificationType(juce::Justification::centred);
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible(*label);
        m_labels.push_back(std::move(label));
    };
    // A step of zero or less would keep the loop from ending, so such a meter gets only the
    // maximum's label.
    if (m_scaleStep > 0)
        for (int v = m_minimum; v < m_maximum; v += m_scaleStep)
            addLabel(v, juce::String::formatted("%d", v));
    // The loop stops short of the maximum, which gets its own label with a plus sign even when the
    // range is no multiple of the step. The range -60 to 6 in steps of 6 makes 11 labels plus this
    // one.
    addLabel(m_maximum, juce::String::formatted("+%d", m_maximum));
    m_labelCount = static_cast<int>(m_labels.size());
}

void StereoPeakMeter::SetValue(const float* levels)
{
    m_leftBar->SetValue(levels[0]);
    m_rightBar->SetValue(levels[1]);
}

void StereoPeakMeter::RepaintBar()
{
    m_leftBar->repaint();
    m_rightBar->repaint();
}

void StereoPeakMeter::paint(juce::Graphics&) {}

void StereoPeakMeter::resized()
{
    m_width = juce::jmax(0, getWidth());
    m_height = juce::jmax(0, getHeight());
    // The height splits into three rows, two bars and the labels. One unit stays free on the left
    // and half a unit on the right: 300 by 60 gives unit 20 and length 270.
    const float unit = static_cast<float>(m_height) / 3.0f;
    const int u = static_cast<int>(unit);
    const int length = static_cast<int>(static_cast<float>(m_width) - unit - 0.5f * unit);
    const float range = static_cast<float>(m_maximum - m_minimum);
    const float perStep = range != 0.0f ? static_cast<float>(length * m_scaleStep) / range : 0.0f;

    m_leftBar->setBounds(u, 0, length, u);
    m_rightBar->setBounds(u, u, length, u);
    const int labelWidth = static_cast<int>(2.0f * unit) + 2;
    const int labelY = static_cast<int>(2.0f * unit) - 1;
    for (int i = 0; i < m_labelCount; ++i)
    {
        auto& label = *m_labels[static_cast<size_t>(i)];
        label.setFont(juce::Font(unit + 1.0f, juce::Font::plain));
        // A label is about two units wide and starts one unit left of its tick, which centres it
        // there. In the 300 by 60 case the first spans -1 to 41, centred on the bar's start at 20.
        const int x =
            i < m_labelCount - 1 ? static_cast<int>(static_cast<float>(i) * perStep) - 1 : length - 1;
        label.setBounds(x, labelY, labelWidth, u + 2);
    }
}
