/*
 * Converts a whole source to the sink's rate. A pair of rates becomes a mode number, the mode
 * picks a converter class, and SetupConverter keeps, resets or replaces the converter to match.
 * PreProcess feeds the converter's delay and drops the output, MainProcessSingleLoop converts
 * block by block, and PostProcess pushes the tail out; DirectProcess copies without a converter.
 * Output passes the level chain, except in the middle of a direct copy, and then the output
 * process, which hands it to the sink. The setup methods must run first, since the others use the
 * converter and output process unchecked.
 */
#include "library/audioconv/CAudioFileConverterPcmOutput.h"

#include "library/audioconv/CAudioRecorderOutputProcessNoiseShapedDither.h"
#include "library/audioconv/CAudioRecorderOutputProcessNone.h"
#include "library/audioconv/CAudioRecorderOutputProcessTpdfDither.h"
#include "library/audioconv/CConverter11_2MHz_To_44_1kHz.h"
#include "library/audioconv/CConverter11_2MHz_To_48kHz.h"
#include "library/audioconv/CConverter176_4kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter176_4kHz_To_48kHz.h"
#include "library/audioconv/CConverter192kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter2_8MHz_To_176_4kHz_FastRolloff.h"
#include "library/audioconv/CConverter2_8MHz_To_176_4kHz_SlowRolloff.h"
#include "library/audioconv/CConverter2_8MHz_To_192kHz_FastRolloff.h"
#include "library/audioconv/CConverter2_8MHz_To_192kHz_SlowRolloff.h"
#include "library/audioconv/CConverter2_8MHz_To_44_1kHz.h"
#include "library/audioconv/CConverter2_8MHz_To_48kHz.h"
#include "library/audioconv/CConverter2_8MHz_To_88_2kHz.h"
#include "library/audioconv/CConverter2_8MHz_To_96kHz.h"
#include "library/audioconv/CConverter352_8kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_176_4kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_192kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_48kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_88_2kHz.h"
#include "library/audioconv/CConverter44_1kHz_To_96kHz.h"
#include "library/audioconv/CConverter48kHz_To_176_4kHz.h"
#include "library/audioconv/CConverter48kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter48kHz_To_88_2kHz.h"
#include "library/audioconv/CConverter5_6MHz_To_44_1kHz.h"
#include "library/audioconv/CConverter5_6MHz_To_48kHz.h"
#include "library/audioconv/CConverter88_2kHz_To_44_1kHz.h"
#include "library/audioconv/CConverter88_2kHz_To_48kHz.h"
#include "library/audioconv/CConverter96kHz_To_44_1kHz.h"
#include "library/audioconv/CConverterPcmOutputSameRate.h"
#include "library/audioconv/CPcmUtil.h"

#include <algorithm>
#include <numeric>

namespace
{
using Maker = CConverterPcmOutputDspBase* (*)(int);

// Gives each converter class a plain function address, so that the tables can hold classes as
// data. The object comes from new and the caller owns it; SetupConverter puts it in m_converter.
template <typename T>
CConverterPcmOutputDspBase* Make(int channels)
{
    return new T(channels);
}

// The order of both lists is part of the mode number: kTable has one row per source rate and one
// column per target rate, so a rate added or moved here needs the same change there.
const std::uint32_t kSourceRates[] = {44100, 48000, 88200, 96000, 176400, 192000, 2822400, 5644800, 11289600};
const std::uint32_t kTargetRates[] = {44100, 48000, 88200, 96000, 176400, 192000};

// The rate table, row by row; modes 40 and 41 choose by the 1-bit filter type.
const Maker kTable[54] = {
    Make<CConverterPcmOutputSameRate>,
    Make<CConverter44_1kHz_To_48kHz>,
    Make<CConverter44_1kHz_To_88_2kHz>,
    Make<CConverter44_1kHz_To_96kHz>,
    Make<CConverter44_1kHz_To_176_4kHz>,
    Make<CConverter44_1kHz_To_192kHz>,
    Make<CConverter48kHz_To_44_1kHz>,
    Make<CConverterPcmOutputSameRate>,
    Make<CConverter48kHz_To_88_2kHz>,
    Make<CConverter44_1kHz_To_88_2kHz>,
    Make<CConverter48kHz_To_176_4kHz>,
    Make<CConverter44_1kHz_To_176_4kHz>,
    Make<CConverter88_2kHz_To_44_1kHz>,
    Make<CConverter88_2kHz_To_48kHz>,
    Make<CConverterPcmOutputSameRate>,
    Make<CConverter44_1kHz_To_48kHz>,
    Make<CConverter44_1kHz_To_88_2kHz>,
    Make<CConverter44_1kHz_To_96kHz>,
    Make<CConverter96kHz_To_44_1kHz>,
    Make<CConverter88_2kHz_To_44_1kHz>,
    Make<CConverter48kHz_To_44_1kHz>,
    Make<CConverterPcmOutputSameRate>,
    Make<CConverter48kHz_To_88_2kHz>,
    Make<CConverter44_1kHz_To_88_2kHz>,
    Make<CConverter176_4kHz_To_44_1kHz>,
    Make<CConverter176_4kHz_To_48kHz>,
    Make<CConverter88_2kHz_To_44_1kHz>,
    Make<CConverter88_2kHz_To_48kHz>,
    Make<CConverterPcmOutputSameRate>,
    Make<CConverter44_1kHz_To_48kHz>,
    Make<CConverter192kHz_To_44_1kHz>,
    Make<CConverter176_4kHz_To_44_1kHz>,
    Make<CConverter96kHz_To_44_1kHz>,
    Make<CConverter88_2kHz_To_44_1kHz>,
    Make<CConverter48kHz_To_44_1kHz>,
    Make<CConverterPcmOutputSameRate>,
    Make<CConverter2_8MHz_To_44_1kHz>,
    Make<CConverter2_8MHz_To_48kHz>,
    Make<CConverter2_8MHz_To_88_2kHz>,
    Make<CConverter2_8MHz_To_96kHz>,
    nullptr,
    nullptr,
    Make<CConverter5_6MHz_To_44_1kHz>,
    Make<CConverter5_6MHz_To_48kHz>,
    Make<CConverter2_8MHz_To_44_1kHz>,
    Make<CConverter2_8MHz_To_48kHz>,
    Make<CConverter2_8MHz_To_88_2kHz>,
    Make<CConverter2_8MHz_To_96kHz>,
    Make<CConverter11_2MHz_To_44_1kHz>,
    Make<CConverter11_2MHz_To_48kHz>,
    Make<CConverter5_6MHz_To_44_1kHz>,
    Make<CConverter5_6MHz_To_48kHz>,
    Make<CConverter2_8MHz_To_44_1kHz>,
    Make<CConverter2_8MHz_To_48kHz>,
};

// The PCM-source classes by their ratio (oversampling L over decimation M).
struct RatioClass
{
    std::uint32_t L;
    std::uint32_t M;
    Maker make;
};

// Ratios are in lowest terms, because RatioIndex compares them with a reduced pair. An entry's
// position is its mode number less kFirstRatioMode, so reordering the list renumbers the modes.
const RatioClass kRatioClasses[] = {
    {1, 1, Make<CConverterPcmOutputSameRate>},     {160, 147, Make<CConverter44_1kHz_To_48kHz>},
    {2, 1, Make<CConverter44_1kHz_To_88_2kHz>},    {320, 147, Make<CConverter44_1kHz_To_96kHz>},
    {147, 160, Make<CConverter48kHz_To_44_1kHz>},  {147, 80, Make<CConverter48kHz_To_88_2kHz>},
    {147, 40, Make<CConverter48kHz_To_176_4kHz>},  {1, 2, Make<CConverter88_2kHz_To_44_1kHz>},
    {80, 147, Make<CConverter88_2kHz_To_48kHz>},   {147, 320, Make<CConverter96kHz_To_44_1kHz>},
    {40, 147, Make<CConverter176_4kHz_To_48kHz>},  {4, 1, Make<CConverter44_1kHz_To_176_4kHz>},
    {640, 147, Make<CConverter44_1kHz_To_192kHz>}, {1, 4, Make<CConverter176_4kHz_To_44_1kHz>},
    {147, 640, Make<CConverter192kHz_To_44_1kHz>}, {1, 8, Make<CConverter352_8kHz_To_44_1kHz>},
};
// Counted from the list, so CreateConverter's upper limit follows when an entry is added. The 16
// entries take modes 54 to 69.
constexpr int kRatioClassCount = static_cast<int>(sizeof(kRatioClasses) / sizeof(kRatioClasses[0]));

// Reduces the pair by its greatest common divisor and looks for an exact match. 22050 to 44100 has
// divisor 22050, giving L = 2 and M = 1, which is entry 2; 32000 to 48000 gives 3/2, which has no
// entry, so the result is -1.
int RatioIndex(std::uint32_t sourceRate, std::uint32_t targetRate)
{
    if (sourceRate == 0 || targetRate == 0)
        return -1;
    const std::uint32_t g = std::gcd(sourceRate, targetRate);
    const std::uint32_t L = targetRate / g;
    const std::uint32_t M = sourceRate / g;
    for (int i = 0; i < kRatioClassCount; ++i)
    {
        if (kRatioClasses[i].L == L && kRatioClasses[i].M == M)
            return i;
    }
    return -1;
}
} // namespace

// The integer block holds two channels of kOutputBufferFrames samples end to end; DirectProcess
// points at its two halves.
CAudioFileConverterPcmOutput::CAudioFileConverterPcmOutput(int channels)
    : CAudioFileConverterBase(channels), m_output(kOutputBufferFrames, m_numChannels),
      m_integerBlock(2 * static_cast<std::size_t>(kOutputBufferFrames), 0)
{
}

CAudioFileConverterPcmOutput::~CAudioFileConverterPcmOutput() = default;

// For example, 96000 is row 3 and 44100 is column 0, so the mode is 6 * 3 + 0 = 18.
int CAudioFileConverterPcmOutput::GetConvertModeIndex(std::uint32_t sourceRate, std::uint32_t targetRate)
{
    const auto row = std::find(std::begin(kSourceRates), std::end(kSourceRates), sourceRate);
    const auto column = std::find(std::begin(kTargetRates), std::end(kTargetRates), targetRate);
    if (row == std::end(kSourceRates) || column == std::end(kTargetRates))
        return -1;
    return static_cast<int>(6 * (row - std::begin(kSourceRates)) + (column - std::begin(kTargetRates)));
}

int CAudioFileConverterPcmOutput::GetModeIndex(std::uint32_t sourceRate, std::uint32_t targetRate)
{
    if (sourceRate == 0 || targetRate == 0)
        return -1;
    const int mode = GetConvertModeIndex(sourceRate, targetRate);
    // 1-bit sources stop at the rate table. Without this test 2822400 to 352800 would reduce to
    // 1/8 and be given a class meant for PCM.
    if (mode != -1 || sourceRate >= 2822400)
        return mode;
    // Reached by PCM pairs outside the table: 352800 to 44100 reduces to 1/8, entry 15, so the
    // mode is 54 + 15 = 69.
    const int index = RatioIndex(sourceRate, targetRate);
    return index < 0 ? -1 : kFirstRatioMode + index;
}

CConverterPcmOutputDspBase* CAudioFileConverterPcmOutput::CreateConverterByRatio(std::uint32_t sourceRate,
                                                                                 std::uint32_t targetRate,
                                                                                 int channels)
{
    const int index = RatioIndex(sourceRate, targetRate);
    return index < 0 ? nullptr : kRatioClasses[index].make(channels);
}

// Returns null for a mode that has no class, which SetupConverter reports as failure. The caller
// owns the result.
CConverterPcmOutputDspBase* CAudioFileConverterPcmOutput::CreateConverter(int mode, int channels) const
{
    if (mode >= kFirstRatioMode && mode < kFirstRatioMode + kRatioClassCount)
        return kRatioClasses[mode - kFirstRatioMode].make(channels);
    // 2822400 Hz to 176400 or 192000 Hz. The table holds null for these two, as the class also
    // depends on m_dsdFilterType; a type other than 0, 1 or 2 gives no converter.
    if (mode == 40 || mode == 41)
    {
        const bool to176 = mode == 40;
        switch (m_dsdFilterType)
        {
        case 0:
            return to176 ? Make<CConverter2_8MHz_To_176_4kHz_FastRolloff>(channels)
                         : Make<CConverter2_8MHz_To_192kHz_FastRolloff>(channels);
        case 1:
            return to176 ? Make<CConverter2_8MHz_To_176_4kHz_SlowRolloff>(channels)
                         : Make<CConverter2_8MHz_To_192kHz_SlowRolloff>(channels);
        case 2:
            return to176 ? Make<CConverter2_8MHz_To_176_4kHz>(channels)
                         : Make<CConverter2_8MHz_To_192kHz>(channels);
        default:
            return nullptr;
        }
    }
    if (mode < 0 || mode >= 54 || kTable[mode] == nullptr)
        return nullptr;
    return kTable[mode](channels);
}

// The type is stored unchecked and takes effect when a converter is next created.
int CAudioFileConverterPcmOutput::SetDsdOutbandFilterType(int type)
{
    if (type != m_dsdFilterType)
    {
        m_dsdFilterType = type;
        // Only modes 40 and 41 depend on the type. SetupConverter would keep a converter whose
        // mode still matches, so it has to be dropped here for the new type to be used.
        if (m_mode == 40 || m_mode == 41)
        {
            m_converter.reset();
            m_mode = -1;
        }
    }
    return m_dsdFilterType;
}

int CAudioFileConverterPcmOutput::SetOutputProcessType(int type)
{
    if (type != m_outputProcessType)
    {
        m_outputProcessType = type;
        // SetupConverter creates a process only when there is none, so dropping the old one is
        // what makes the new type count.
        m_outputProcess.reset();
    }
    return m_outputProcessType;
}

// Returns false when the source or sink is not set, or when no converter exists for the pair of
// rates. On success m_converter and m_mode belong together.
bool CAudioFileConverterPcmOutput::SetupConverter()
{
    if (m_source == nullptr || m_sink == nullptr)
        return false;
    // A run that ended before PostProcess finished may have left these set.
    m_shortSource = false;
    m_prerollRead = 0;
    if (!m_outputProcess)
    {
        if (m_outputProcessType == 1)
            m_outputProcess = std::make_unique<CAudioRecorderOutputProcessTpdfDither>();
        else if (m_outputProcessType == 2)
            m_outputProcess = std::make_unique<CAudioRecorderOutputProcessNoiseShapedDither>();
        else
            m_outputProcess = std::make_unique<CAudioRecorderOutputProcessNone>();
    }
    // Done on every setup, because a kept output process may now serve another sink or a source of
    // another bit depth.
    m_outputProcess->SetAudioRecorderOutput(m_sink);
    m_outputProcess->SetInputOriginalBitsPerSample(m_source->GetBitsPerSample());
    const int mode = GetModeIndex(m_source->GetSampleRate(), m_sink->GetSampleRate());
    if (m_converter)
    {
        // The mode must match, not just the class: 44100 to 88200 is mode 2 and 48000 to 96000 is
        // mode 9, so going from one to the other builds a new converter although both use the same
        // class.
        if (mode == m_mode && m_source->GetNumChannels() == m_converter->GetNumChannels())
        {
            // When the run continues the previous one, converter and output process keep their
            // state, so the sound carries on across the join.
            if (m_continuedFromPrevious.load())
                return true;
            m_converter->Reset();
            m_outputProcess->Reset();
            return true;
        }
        // A new converter has no history to continue from. Clearing the flag also makes
        // SetupDynamicControl reset the level chain and lets PostProcess discard for a short
        // source.
        m_continuedFromPrevious.store(false);
        m_converter.reset();
    }
    m_outputProcess->Reset();
    m_mode = -1;
    if (mode < 0)
        return false;
    m_converter.reset(CreateConverter(mode, m_source->GetNumChannels()));
    if (!m_converter)
        return false;
    // Set only once a converter exists, so m_mode stays -1 after either failure above.
    m_mode = mode;
    return true;
}

// Must follow SetupConverter, which may clear the flag tested here. The chain works on converted
// frames and therefore gets the sink's rate, while the length in seconds comes from the source.
void CAudioFileConverterPcmOutput::SetupDynamicControl()
{
    m_dynamicControl->SetSampleRate(m_sink->GetSampleRate());
    m_dynamicControl->SetTotalTimeSecond(m_source->GetTotalTimeSecond());
    if (!m_continuedFromPrevious.load())
        m_dynamicControl->Reset();
}

// Chooses the input block so that its output fits the output buffer of 4096 frames. For 44100 to
// 48000, 4096 * 147 / 160 gives 3763 frames, which become at most 4096; the input buffer's size
// may lower the number further. The result is never 0, which would stall the reading loops.
std::uint32_t CAudioFileConverterPcmOutput::GetBufferInputSamples()
{
    const std::uint64_t L = m_converter->GetOversamplingRate();
    const std::uint64_t M = m_converter->GetDecimationRate();
    const std::uint64_t frames = L == 0 ? kOutputBufferFrames : kOutputBufferFrames * M / L;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(frames, 1, kInputBufferFrames));
}

// The converter's delay in input frames. For 1-bit sources it is made a multiple of 8, the frames
// in one byte: 1001 becomes 1000 rounded down for the pre-roll, or 1008 rounded up for the flush.
std::uint32_t CAudioFileConverterPcmOutput::Delay(bool roundUp)
{
    std::uint32_t delay = m_converter->GetDelayOffsetInputSamples();
    if (m_source->GetSampleRate() >= 2822400)
        delay = roundUp ? (delay + 7) & ~7u : delay & ~7u;
    return delay;
}

// Reads the first delay frames from the source and ignores what the converter makes of them, so
// that the first frame written later lines up with the start of the source.
void CAudioFileConverterPcmOutput::PreProcess()
{
    const std::uint32_t delay = Delay(false);
    const std::uint16_t channels = m_source->GetNumChannels();
    // A source shorter than the delay gets no fades: they would span the whole sound.
    m_shortSource = m_source->GetNumSamples() < static_cast<std::int64_t>(delay);
    float** input = m_input.GetBufferPointer();
    float** output = m_output.GetBufferPointer();
    std::uint32_t read = 0;
    while (read < delay && !IsCancelled())
    {
        const std::uint32_t n = std::min(m_blockSize, delay - read);
        const std::uint32_t k = m_source->ReadAudioData(input, n, 0);
        if (k == 0)
            break;
        if (!m_shortSource)
            CPcmUtil::FadeIn(input, input, k, channels, delay, read, 0);
        m_converter->Process(input, output, k);
        // A read may return fewer frames than asked for, so progress counts what was read.
        read += k;
        if (!WaitWhilePaused())
            break;
    }
    // Less than the delay when the source ran out: a source of 300 frames with a delay of 1000
    // leaves 300 here, and PostProcess then discards the other 700.
    m_prerollRead = read;
}

// Returns the frames the output process took. That may be 0 before the end too, for instance when
// a block yields no output, so the end of the source is signalled through m_sourceEnded.
std::uint32_t CAudioFileConverterPcmOutput::MainProcessSingleLoop()
{
    float** input = m_input.GetBufferPointer();
    float** output = m_output.GetBufferPointer();
    const std::uint32_t k = m_source->ReadAudioData(input, m_blockSize, 0);
    if (k == 0)
    {
        m_sourceEnded = true;
        return 0;
    }
    const std::uint32_t produced = m_converter->Process(input, output, k);
    m_dynamicControl->Process(output, produced);
    return WriteAudioData(output, produced, m_source->GetNumChannels());
}

// Feeds delay more frames from the reset input buffer, to bring out the sound still inside the
// converter. The output is faded out, unless the source was short, and written.
void CAudioFileConverterPcmOutput::PostProcess()
{
    const std::uint32_t delay = Delay(true);
    const std::uint16_t channels = m_source->GetNumChannels();
    // The fade is applied after conversion, so its length is in output frames: a delay of 1470 at
    // 160/147 gives 1600. The product is formed in 64 bits, and the lower limit of 1 prevents
    // division by zero.
    const std::uint32_t fadeLength =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(m_converter->GetOversamplingRate()) * delay /
                                   std::max<std::uint32_t>(1, m_converter->GetDecimationRate()));
    // With a short source the stream's first delay frames run on into the flush: their outputs are discarded.
    const std::uint32_t discard =
        m_shortSource && !m_continuedFromPrevious.load() ? delay - std::min(delay, m_prerollRead) : 0;
    float** input = m_input.GetBufferPointer();
    float** output = m_output.GetBufferPointer();
    std::uint32_t fed = 0;
    std::int64_t position = 0;
    while (fed < delay && !IsCancelled())
    {
        std::uint32_t n = std::min(m_blockSize, delay - fed);
        // Ends a block exactly where discarding ends, as a block is either dropped or written
        // whole. With delay 1000, discard 700 and blocks of 512, the steps are 512, 188 and 300,
        // and only the last is written.
        if (fed < discard)
            n = std::min(n, discard - fed);
        m_input.Reset();
        const std::uint32_t produced = m_converter->Process(input, output, n);
        if (fed >= discard)
        {
            m_dynamicControl->Process(output, produced);
            if (!m_shortSource)
                CPcmUtil::FadeOut(output, output, produced, channels, fadeLength, position, 0);
            WriteAudioData(output, produced, channels);
            position += produced;
        }
        fed += n;
        if (!WaitWhilePaused())
            break;
    }
    m_shortSource = false;
    m_prerollRead = 0;
}

// Copies without the converter, in phases. The level chain is used only near the start and end,
// where it fades; the middle bypasses it.
void CAudioFileConverterPcmOutput::DirectProcess()
{
    const std::uint16_t channels = m_source->GetNumChannels();
    float** input = m_input.GetBufferPointer();
    float** output = m_output.GetBufferPointer();
    // Each block must fit both the output buffer and one half of the integer block.
    const std::uint32_t block = std::min(m_blockSize, kOutputBufferFrames);
    // Returns true only when keepGoing ended the loop; false means the source ended, the run was
    // cancelled or the wait during a pause failed, and the later phases are skipped.
    auto withChain = [&](auto keepGoing)
    {
        while (!IsCancelled() && keepGoing())
        {
            const std::uint32_t k = m_source->ReadAudioData(input, block, 0);
            if (k == 0)
                return false;
            m_dynamicControl->Process(input, output, k);
            WriteAudioData(output, k, channels);
            if (!WaitWhilePaused())
                return false;
        }
        return !IsCancelled();
    };
    // 1: through the level chain while the fade-in lasts.
    if (!withChain([&]
                   { return m_source->GetCurSamplePosition() < m_dynamicControl->GetFadeInStopSample(); }))
        return;
    // 2 and 3: unchanged, as integers when neither side is floating point, else as floats.
    const bool integer = !m_source->IsFloatingPoint() && !m_sink->IsFloatingPoint();
    vxac::PcmSample* integerBlock[2] = {m_integerBlock.data(), m_integerBlock.data() + kOutputBufferFrames};
    // Stops before a block could reach the fade-out. With blocks of 4096 and the fade at frame
    // 10000, copying from frame 0 ends at 8192, and the chain takes over there.
    while (!IsCancelled() &&
           m_source->GetCurSamplePosition() + block < m_dynamicControl->GetFadeOutStartSample())
    {
        std::uint32_t k = 0;
        if (integer)
        {
            k = m_source->ReadAudioData(integerBlock, block, 0);
            if (k > 0)
                WriteAudioData(integerBlock, k, channels);
        }
        else
        {
            k = m_source->ReadAudioData(output, block, 0);
            if (k > 0)
                WriteAudioData(output, k, channels);
        }
        if (k == 0 || !WaitWhilePaused())
            break;
    }
    // The chain has not seen the frames copied above, so its time must be set from the source
    // before it resumes, or the fade-out would be misplaced.
    if (IsCancelled())
        return;
    // 4: the rest through the level chain.
    m_dynamicControl->SetCurTimeSecond(m_source->GetCurTimeSecond());
    withChain([] { return true; });
}

// Fills m_numChannels levels, with -200 dB standing for no signal.
void CAudioFileConverterPcmOutput::GetPeakLeveldB(float* levels, int* over)
{
    *over = 0;
    if (m_source == nullptr || m_sink == nullptr || !m_dynamicControl)
    {
        std::fill(levels, levels + m_numChannels, -200.0f);
        return;
    }
    // Most direct frames bypass the chain and are not measured, so a fixed 0 dB is reported.
    if (m_directProcess.load())
    {
        std::fill(levels, levels + m_numChannels, 0.0f);
        return;
    }
    const int sourceChannels = std::min<int>(m_source->GetNumChannels(), m_numChannels);
    float highest = -200.0f;
    for (int c = 0; c < m_numChannels; ++c)
    {
        // Channels the source lacks repeat channel 0, just as WriteAudioData fills them.
        levels[c] = c < sourceChannels ? m_dynamicControl->GetPeakLeveldB(c) : levels[0];
        highest = std::max(highest, levels[c]);
    }
    // Only an integer sink is flagged, as floating point can hold values above full scale.
    if (!m_sink->IsFloatingPoint() && highest > 0.0f)
        *over = 2;
}

// Fills the channels the sink wants and the source lacks with channel 0, so a mono source reaches
// both sides of a stereo sink. The limit m_numChannels keeps the copies inside the buffer. Only
// frames actually taken are added to m_written.
std::uint32_t CAudioFileConverterPcmOutput::WriteAudioData(float** buffer, std::uint32_t frames,
                                                           std::uint16_t sourceChannels)
{
    const std::uint16_t sinkChannels = std::min<std::uint16_t>(m_sink->GetNumChannels(), m_numChannels);
    for (std::uint16_t c = sourceChannels; c < sinkChannels; ++c)
        CPcmUtil::Copy(&buffer[0], &buffer[c], frames, 1);
    const std::uint32_t taken = m_outputProcess->WriteAudioData(buffer, frames);
    m_written += taken;
    return taken;
}

std::uint32_t CAudioFileConverterPcmOutput::WriteAudioData(vxac::PcmSample** buffer, std::uint32_t frames,
                                                           std::uint16_t sourceChannels)
{
    const std::uint16_t sinkChannels = std::min<std::uint16_t>(m_sink->GetNumChannels(), m_numChannels);
    for (std::uint16_t c = sourceChannels; c < sinkChannels; ++c)
        CPcmUtil::Copy(&buffer[0], &buffer[c], frames, 1);
    const std::uint32_t taken = m_outputProcess->WriteAudioData(buffer, frames);
    m_written += taken;
    return taken;
}
