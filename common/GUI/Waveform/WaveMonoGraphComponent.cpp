/*
 * Turns the samples of one channel into a waveform image and shows that image on each paint. The
 * setters store the buffer, range or view and mark the image as outdated; calcMinMaxValues
 * summarises the whole channel when the view is coarse, and paint has drawWave refill an outdated
 * image before copying it out. drawWave takes its columns from that summary when there is one and
 * otherwise runs computeColumn on the samples themselves, so both routes yield the same kind of
 * pixel offsets. Buffer, cache and image are shared state, and m_lock is held wherever they are
 * replaced or drawn.
 */
#include "common/GUI/Waveform/WaveMonoGraphComponent.h"

#include "common/DataCenter/AudioBuffer.h"

namespace
{
/** Writes opaque colours straight into the image's pixels, clipped to the
    image: cheaper than a line per column through the renderer. */
class ColumnWriter
{
public:
    explicit ColumnWriter(juce::Image& image)
        : m_data(image, juce::Image::BitmapData::writeOnly), m_width(image.getWidth()),
          m_height(image.getHeight())
    {
    }

    /** Rows top to bottom - 1 of column x. */
    void column(int x, int top, int bottom, juce::PixelARGB colour)
    {
        // The pointer below is not bounds-checked, so the rows are cut to the image first: at a
        // height of 100, top -5 and bottom 120 become rows 0 to 99.
        top = juce::jmax(top, 0);
        bottom = juce::jmin(bottom, m_height);
        if (top >= bottom || x < 0 || x >= m_width)
            return;
        auto* p = m_data.getPixelPointer(x, top);
        for (int y = top; y < bottom; ++y, p += m_data.lineStride)
            setPixel(p, colour);
    }

    /** Row y from column fromX to the right edge. */
    void row(int y, int fromX, juce::PixelARGB colour)
    {
        if (y < 0 || y >= m_height)
            return;
        fromX = juce::jmax(fromX, 0);
        if (fromX >= m_width)
            return;
        auto* p = m_data.getPixelPointer(fromX, y);
        for (int x = fromX; x < m_width; ++x, p += m_data.pixelStride)
            setPixel(p, colour);
    }

    void fill(juce::PixelARGB colour)
    {
        for (int y = 0; y < m_height; ++y)
            row(y, 0, colour);
    }

private:
    void setPixel(juce::uint8* p, juce::PixelARGB colour) const
    {
        // Pixel size depends on the format: writing a four-byte PixelARGB into an RGB image would
        // spill into the neighbouring pixel.
        if (m_data.pixelFormat == juce::Image::RGB)
            reinterpret_cast<juce::PixelRGB*>(p)->set(colour);
        else
            reinterpret_cast<juce::PixelARGB*>(p)->set(colour);
    }

    juce::Image::BitmapData m_data;
    int m_width;
    int m_height;
};

// ColumnWriter overwrites and does not blend, so a translucent colour is mixed with black
// beforehand: 0x60FFB400 becomes an opaque colour of about 96, 68, 0.
juce::PixelARGB onBlack(juce::uint32 argb)
{
    return juce::Colours::black.overlaidWith(juce::Colour(argb)).getPixelARGB();
}
} // namespace

// The 1 x 1 image gives drawWave something valid to write to if a paint comes before the first
// resized.
WaveMonoGraphComponent::WaveMonoGraphComponent()
    : m_image(juce::Image::RGB, 1, 1, true, juce::SoftwareImageType())
{
    // JUCE does not paint what lies behind an opaque component, so paint has to cover the whole
    // area; the background fill in drawWave sees to that.
    setOpaque(true);
}

WaveMonoGraphComponent::~WaveMonoGraphComponent() = default;

// Keeps the pointer without copying samples, so the buffer must outlive its use here, until it is
// replaced or cleared. After samples change in place, call this again to refresh the cache and the
// image.
void WaveMonoGraphComponent::setAudioBuffer(const AudioBuffer* buffer, int channel, bool repaintNow)
{
    const juce::ScopedLock lock(m_lock);
    m_buffer = buffer;
    m_channel = channel;
    m_needsRedraw = true;
    calcMinMaxValues();
    if (repaintNow)
        repaint();
}

void WaveMonoGraphComponent::clearAudioBuffer(bool repaintNow)
{
    const juce::ScopedLock lock(m_lock);
    m_buffer = nullptr;
    m_channel = 0;
    m_needsRedraw = true;
    calcMinMaxValues();
    if (repaintNow)
        repaint();
}

void WaveMonoGraphComponent::setStartSample(int startSample, bool repaintNow)
{
    // The cache holds heights, not colours, so a moved start point needs a new image but no new
    // min/max values.
    m_startSample = startSample;
    m_needsRedraw = true;
    if (repaintNow)
        repaint();
}

void WaveMonoGraphComponent::setEndSample(int endSample, bool repaintNow)
{
    m_endSample = endSample;
    m_needsRedraw = true;
    if (repaintNow)
        repaint();
}

void WaveMonoGraphComponent::setViewInfo(const WaveGraphViewInfo& viewInfo)
{
    const juce::ScopedLock lock(m_lock);
    // Compared before the base class takes over the new view, as the old scale is gone afterwards.
    // Scrolling at an unchanged scale can keep the cache, because it covers the whole channel and
    // not just the visible part.
    const bool scaleChanged = viewInfo.getScale() != m_viewInfo.getScale();
    WaveGraphBase::setViewInfo(viewInfo);
    if (scaleChanged)
        calcMinMaxValues();
    m_needsRedraw = true;
}

void WaveMonoGraphComponent::resized()
{
    const juce::ScopedLock lock(m_lock);
    m_needsRedraw = true;
    // Cached values are pixel offsets for one component height, so a new size makes them stale.
    calcMinMaxValues();
    m_image = juce::Image(juce::Image::RGB, juce::jmax(1, getWidth()), juce::jmax(1, getHeight()), true,
                          juce::SoftwareImageType());
}

void WaveMonoGraphComponent::paint(juce::Graphics& g)
{
    const juce::ScopedLock lock(m_lock);
    if (m_needsRedraw)
    {
        drawWave();
        m_needsRedraw = false;
    }
    g.drawImage(m_image, 0, 0, getWidth(), getHeight(), 0, 0, m_image.getWidth(), m_image.getHeight());
}

// With half = 50 and samples 0.5 and -0.25 the result is -12 and 25, which drawWave paints around
// centre row 50 as rows 25 to 61. Starting both at zero ties every column to the centre line, even
// when all its samples have one sign.
WaveMonoGraphComponent::MinMax WaveMonoGraphComponent::computeColumn(const float* data, int count, float half)
{
    float low = 0.0f;
    float high = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        low = juce::jmin(low, data[i]);
        high = juce::jmax(high, data[i]);
    }
    MinMax column{static_cast<int>(low * half), static_cast<int>(high * half)};
    if (column.minimum == column.maximum)
        ++column.maximum;
    return column;
}

// Callers hold m_lock. Leaving the cache empty is how drawWave learns that it must read the
// samples directly.
void WaveMonoGraphComponent::calcMinMaxValues()
{
    m_cache.clear();
    const int scale = m_viewInfo.getScale();
    if (scale < kCacheScale || m_buffer == nullptr)
        return;
    const int n = m_buffer->getNumPublicSamples();
    const float* data = m_buffer->getReadPointer(m_channel);
    if (n <= 0 || data == nullptr)
        return;
    // Rounds up without forming n + scale: 1000 samples at scale 256 give 999 / 256 + 1 = 4
    // columns, the last one covering 232 samples.
    const int columns = (n - 1) / scale + 1;
    const auto half = static_cast<float>(getHeight() / 2);
    m_cache.reserve(static_cast<size_t>(columns));
    // The last step is shortened to land exactly on n, so first cannot overflow for very long
    // samples.
    for (int first = 0; first < n; first += juce::jmin(scale, n - first))
        m_cache.push_back(computeColumn(data + first, juce::jmin(scale, n - first), half));
}

void WaveMonoGraphComponent::drawWave()
{
    ColumnWriter out(m_image);
    const int width = m_image.getWidth();
    const int half = m_image.getHeight() / 2;
    const auto bright = onBlack(kWaveColour);
    const auto dim = onBlack(kDimWaveColour);
    out.fill(juce::Colour(kBackgroundColour).getPixelARGB());

    const int n = m_buffer != nullptr ? m_buffer->getNumPublicSamples() : 0;
    const float* data = m_buffer != nullptr ? m_buffer->getReadPointer(m_channel) : nullptr;
    if (n <= 0 || data == nullptr)
    {
        out.row(half, 0, dim);
        return;
    }

    const int scale = m_viewInfo.getScale();
    const int startX = m_viewInfo.toPositionFromSampleIndex(m_startSample);
    const int endX = m_viewInfo.toPositionFromSampleIndex(m_endSample);
    // The end point itself is dim: the bright part runs from startX up to but not including endX.
    auto colourOf = [&](int x) { return startX <= x && x < endX ? bright : dim; };
    auto drawColumn = [&](int x, MinMax column)
    { out.column(x, half - column.maximum, half - column.minimum, colourOf(x)); };

    int x = 0;
    if (!m_cache.empty())
    {
        const auto cacheSize = static_cast<juce::int64>(m_cache.size());
        // Cached columns begin at multiples of the scale, so the view start is rounded to one:
        // start 1000 at scale 256 uses column 3, which begins at sample 768.
        juce::int64 column = m_viewInfo.getStartSample() / scale;
        for (; x < width && column >= 0 && column < cacheSize; ++x, ++column)
            drawColumn(x, m_cache[static_cast<size_t>(column)]);
    }
    else
    {
        // Each column covers its samples cut to 0 ... n - 1; a column left
        // with none before the sample begins shows the centre line only.
        const auto halfHeight = static_cast<float>(half);
        for (; x < width; ++x)
        {
            // Computed in 64 bits, since x * scale added to a large start could exceed an int.
            const juce::int64 first =
                static_cast<juce::int64>(m_viewInfo.getStartSample()) + static_cast<juce::int64>(x) * scale;
            if (first >= n)
                break;
            const juce::int64 from = juce::jmax<juce::int64>(first, 0);
            const juce::int64 to = juce::jmin<juce::int64>(first + scale, n);
            if (from >= to)
            {
                out.column(x, half, half + 1, dim);
                continue;
            }
            drawColumn(x, computeColumn(data + from, static_cast<int>(to - from), halfHeight));
        }
    }
    // x is now the first column without samples, so the centre line continues from there; row does
    // nothing when x has reached the right edge.
    out.row(half, x, dim);
}
