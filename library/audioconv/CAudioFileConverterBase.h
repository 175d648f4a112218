// Drives a whole conversion from a source to a sink in blocks on the caller's thread: set-up, pre-roll,
// main loop, flush, with cancel, pause and progress from other threads. The block steps come from a subclass.
#pragma once

#include "library/audioconv/AudioConvTypes.h"
#include "library/audioconv/CAudioPlayerInput.h"
#include "library/audioconv/CAudioRecorderOutput.h"
#include "library/audioconv/CConverterPcmOutputDspBase.h"
#include "library/audioconv/CDynamicControl.h"
#include "library/audioconv/CSimpleBufferPcm.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CAudioFileConverterBase
{
public:
    static constexpr std::uint32_t kInputBufferFrames = 8192;

    // channels is capped at 2 (the buffers' slots); 0 counts as 1.
    explicit CAudioFileConverterBase(int channels);
    virtual ~CAudioFileConverterBase();
    CAudioFileConverterBase(const CAudioFileConverterBase&) = delete;
    CAudioFileConverterBase& operator=(const CAudioFileConverterBase&) = delete;

    virtual void GetPeakLeveldB(float* levels, int* over) = 0;

    // True when the conversion is set up: a source and a sink of 1 up to the converter's channel count each,
    // and a converter for their rates. continues: this run is not flushed and the next one continues it.
    bool SetAudioFiles(CAudioPlayerInput* source, CAudioRecorderOutput* sink, bool continues);
    // Runs the whole conversion; returns the frames the sink took.
    std::int64_t Process();
    void Cancel();
    void Pause() { m_pause.store(true); }
    void Resume() { m_pause.store(false); }
    bool IsDirectProcessMode() const { return m_directProcess.load(); }
    void GetCurTime(int* hours, int* minutes, float* seconds);
    double GetCurPositionPercent();
    std::uint32_t GetBlockSize() const { return m_blockSize; }
    int GetNumChannels() const { return m_numChannels; }

    // (frames x (a b c) / d + 16384) >> 23 in 64-bit arithmetic; 0 when d is 0.
    static std::int64_t GetExportDataSizeMB(std::int64_t frames, int d, int a, int b, int c);
    void CopyMetaData();
    void CopyMarkers();

protected:
    virtual bool SetupConverter() = 0;
    virtual void SetupDynamicControl() = 0;
    virtual std::uint32_t GetBufferInputSamples() = 0;
    virtual void PreProcess() = 0;
    // One block; returns the frames written. The main loop ends when the source is exhausted.
    virtual std::uint32_t MainProcessSingleLoop() = 0;
    virtual void PostProcess() = 0;
    virtual void DirectProcess() = 0;

    // Holds while paused (200 ms polls); false when cancelled.
    bool WaitWhilePaused();
    bool IsCancelled() const { return m_cancel.load(); }

    CAudioPlayerInput* m_source = nullptr;
    CAudioRecorderOutput* m_sink = nullptr;
    std::unique_ptr<CConverterPcmOutputDspBase> m_converter;
    CSimpleBufferPcm m_input;
    std::unique_ptr<CDynamicControl> m_dynamicControl;
    std::uint32_t m_blockSize = 4096;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_pause{false};
    std::atomic<bool> m_directProcess{false};
    std::atomic<bool> m_continuesIntoNext{false};
    std::atomic<bool> m_continuedFromPrevious{false};
    std::uint16_t m_numChannels;
    bool m_sourceEnded = false;
    std::int64_t m_written = 0;

private:
    void MainProcess();
};
