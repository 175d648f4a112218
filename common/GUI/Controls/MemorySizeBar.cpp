/*
 * Copies the blocks' sizes and selection from the model in updateContents and paints from that
 * copy, so a change in the model shows only after the next updateContents.
 */
#include "common/GUI/Controls/MemorySizeBar.h"

#include "common/Core/Utilities.h"

// A negative count becomes 0. m_blocks is sized from m_blockCount, which therefore has to stay
// declared before it.
MemorySizeBar::MemorySizeBar(MemorySizeBarModel* model, int blockCount, int capacity)
    : m_model(model), m_blockCount(juce::jmax(0, blockCount)), m_capacity(capacity),
      m_blocks(static_cast<size_t>(m_blockCount))
{
    jassert(model != nullptr);
}

MemorySizeBar::~MemorySizeBar() = default;

void MemorySizeBar::updateContents()
{
    if (m_model != nullptr)
        for (int i = 0; i < m_blockCount; ++i)
        {
            auto& block = m_blocks[static_cast<size_t>(i)];
            block.selected = m_model->isMemorySizeBarBlockSelected(this, i);
            block.size = m_model->getMemorySizeBarBlockSize(this, i);
        }
    repaint();
}

long long MemorySizeBar::getTotal(const std::vector<BlockInformation>& blocks)
{
    long long total = 0;
    for (const auto& block : blocks)
        total += block.size;
    return total;
}

int MemorySizeBar::getFreePercentage(long long total, int capacity)
{
    if (capacity <= 0)
        return 0;
    // The 64-bit total makes the whole calculation 64-bit. With 1000 of 3000 used, 2000 * 100 /
    // 3000 gives 66.
    return static_cast<int>((capacity - total) * 100 / capacity);
}

void MemorySizeBar::paint(juce::Graphics& g)
{
    if (m_capacity <= 0)
        return;
    const float unitWidth = static_cast<float>(getWidth() - 2) / static_cast<float>(m_capacity);
    g.setFont(getFontByKey("MemorySizeBar").withHeight(static_cast<float>(getHeight()) - 0.5f));
    const auto textArea = juce::Rectangle<int>(1, 1, getWidth() - 2, getHeight() - 2);
    const auto total = getTotal(m_blocks);
    // An exactly full memory is not an excess: it draws its segments and shows 0.
    if (total > m_capacity)
    {
        g.fillAll(juce::Colour(kFullColour));
        g.setColour(juce::Colours::white);
        g.drawText(getLocalizedString("MemorySizeBar_Full"), textArea, juce::Justification::centred, true);
        return;
    }
    float x = 0.0f;
    for (const auto& block : m_blocks)
    {
        const float w = unitWidth * static_cast<float>(block.size);
        if (w > 0.0f)
        {
            g.setColour(juce::Colour(block.selected ? kSelectedColour : kBlockColour));
            // The extra 0.8 covers the seam to the next segment, which is painted over it; x
            // advances by the true width, so the overlap does not add up.
            g.fillRect(x, 0.0f, w + 0.8f, static_cast<float>(getHeight()));
        }
        x += w;
    }
    g.setColour(juce::Colours::white);
    g.drawText(juce::String(getFreePercentage(total, m_capacity)) +
                   getLocalizedString("MemorySizeBar_Postfix"),
               textArea, juce::Justification::centredRight, true);
}
