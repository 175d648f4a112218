/*
 * Runs a conversion in a fixed order and leaves the audio work to a subclass. SetAudioFiles must
 * accept a pair before Process has anything to do; it also decides between a direct copy and the
 * converter path. Process then goes through pre-roll, block loop and flush, where a chain of
 * continued runs is pre-rolled only at its start and flushed only at its end. Cancel and pause are
 * atomic flags that the loop checks between blocks.
 */
#include "library/audioconv/CAudioFileConverterBase.h"

#include "library/audioconv/CThread.h"

#include <algorithm>

// The clamp is repeated because members are initialised in the order of their declaration:
// m_numChannels comes after the two that need the count and is not yet set for them.
CAudioFileConverterBase::CAudioFileConverterBase(int channels)
    : m_input(kInputBufferFrames, static_cast<std::uint16_t>(std::clamp(channels, 1, 2))),
      m_dynamicControl(
          std::make_unique<CDynamicControl>(static_cast<std::uint16_t>(std::clamp(channels, 1, 2)))),
      m_numChannels(static_cast<std::uint16_t>(std::clamp(channels, 1, 2)))
{
}

CAudioFileConverterBase::~CAudioFileConverterBase() = default;

bool CAudioFileConverterBase::SetAudioFiles(CAudioPlayerInput* source, CAudioRecorderOutput* sink,
                                            bool continues)
{
    m_source = source;
    m_sink = sink;
    m_directProcess.store(false);
    // The old flag must be moved before it is overwritten. With continues true and then false, the
    // second run skips PreProcess and ends with PostProcess.
    m_continuedFromPrevious.store(m_continuesIntoNext.load());
    m_continuesIntoNext.store(continues);
    // A refused pair leaves nothing for Process to run on.
    auto fail = [this]
    {
        m_continuedFromPrevious.store(false);
        m_continuesIntoNext.store(false);
        m_source = nullptr;
        m_sink = nullptr;
        return false;
    };
    if (source == nullptr || sink == nullptr)
        return fail();
    const std::uint16_t sourceChannels = source->GetNumChannels();
    const std::uint16_t sinkChannels = sink->GetNumChannels();
    if (sourceChannels < 1 || sourceChannels > m_numChannels || sinkChannels < 1 ||
        sinkChannels > m_numChannels)
        return fail();
    if (!SetupConverter() || !m_converter)
        return fail();
    // A changed channel count breaks the chain: the converter is reset and the next run is
    // pre-rolled even if the previous one was to be continued.
    if (m_dynamicControl->GetNumChannels() != m_converter->GetNumChannels())
    {
        m_continuedFromPrevious.store(false);
        m_converter->Reset();
        m_dynamicControl = std::make_unique<CDynamicControl>(sourceChannels);
    }
    m_blockSize = GetBufferInputSamples();
    SetupDynamicControl();
    // Comes after SetupDynamicControl, since the suggestion is asked of the control it sets up.
    m_directProcess.store(source->GetSampleRate() == sink->GetSampleRate() && source->IsLossless() &&
                          m_dynamicControl->DirectModeIsSuggested());
    return true;
}

std::int64_t CAudioFileConverterBase::Process()
{
    // The base class only zeroes this count; the subclass steps must add to it, as the block's
    // return value is not used.
    m_written = 0;
    if (m_source == nullptr || m_sink == nullptr || !m_converter)
        return 0;
    m_source->SetCurSamplePosition(0);
    m_dynamicControl->SetCurTimeSecond(m_source->GetCurTimeSecond());
    m_dynamicControl->Reset();
    CopyMetaData();
    CopyMarkers();
    m_cancel.store(false);
    m_pause.store(false);
    m_sourceEnded = false;
    // The direct path takes neither the pre-roll nor the flush.
    if (m_directProcess.load())
    {
        DirectProcess();
        return m_written;
    }
    if (!m_continuedFromPrevious.load())
        PreProcess();
    MainProcess();
    if (!m_continuesIntoNext.load() && !m_cancel.load())
        PostProcess();
    return m_written;
}

void CAudioFileConverterBase::MainProcess()
{
    while (!m_cancel.load())
    {
        MainProcessSingleLoop();
        // The end is tested first, so a finished source does not wait for a resume.
        if (m_sourceEnded || !WaitWhilePaused())
            break;
    }
}

bool CAudioFileConverterBase::WaitWhilePaused()
{
    while (m_pause.load() && !m_cancel.load())
        CThread::Sleep(200);
    return !m_cancel.load();
}

void CAudioFileConverterBase::Cancel()
{
    // Set before the pause is lifted, so a waiting loop that wakes sees the cancel and runs no
    // further block.
    m_cancel.store(true);
    m_pause.store(false);
    m_continuesIntoNext.store(false);
    m_continuedFromPrevious.store(false);
}

void CAudioFileConverterBase::GetCurTime(int* hours, int* minutes, float* seconds)
{
    if (m_source == nullptr)
    {
        *hours = 0;
        *minutes = 0;
        *seconds = 0.0f;
        return;
    }
    m_source->GetCurTime(hours, minutes, seconds);
}

double CAudioFileConverterBase::GetCurPositionPercent()
{
    return m_source == nullptr ? 0.0 : m_source->GetCurPositionPercent();
}

std::int64_t CAudioFileConverterBase::GetExportDataSizeMB(std::int64_t frames, int d, int a, int b, int c)
{
    if (d == 0)
        return 0;
    // Multiplied unsigned, as signed overflow would be undefined; a large product wraps to 32
    // bits. For 2646000 frames, d 44100 and factors 44100, 16 and 2, the quotient is 84672000 and
    // the result 10.
    const auto product = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b) * static_cast<std::uint32_t>(c));
    return (frames * product / d + 16384) >> 23;
}

void CAudioFileConverterBase::CopyMetaData()
{
    if (m_source != nullptr && m_sink != nullptr)
        m_sink->GetMetaDataPtr()->CopyAll(m_source->GetMetaDataPtr());
}

void CAudioFileConverterBase::CopyMarkers()
{
    if (m_source != nullptr && m_sink != nullptr)
        m_sink->GetMarkerPtr()->CopyAll(m_source->GetMarkerPtr());
}
