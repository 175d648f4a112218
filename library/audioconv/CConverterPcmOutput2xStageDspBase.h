// A converter of two chained filter stages joined by a 1024-frame buffer; one or two channels.
#pragma once

#include "library/audioconv/CConverterPcmOutputDspBase.h"
#include "library/audioconv/CFirLpfBase.h"
#include "library/audioconv/CSimpleBufferPcm.h"

#include <memory>

class CConverterPcmOutput2xStageDspBase : public CConverterPcmOutputDspBase
{
public:
    static constexpr std::uint32_t kBufferLength = 1024;

    // The channel count is capped at 2, the buffer's slots.
    explicit CConverterPcmOutput2xStageDspBase(int channels);

    std::uint32_t GetDecimationRate() override;
    std::uint32_t GetOversamplingRate() override;
    std::uint32_t GetDelayOffsetInputSamples() override;
    void Reset() override;
    std::uint32_t Process(float** in, float** out, std::uint32_t n) override;

    // The most inputs per chunk whose first-stage output fits the buffer.
    std::uint32_t GetChunkLimit();
    CFirLpfBase* GetStage1() { return m_stage1.get(); }
    CFirLpfBase* GetStage2() { return m_stage2.get(); }

protected:
    std::unique_ptr<CFirLpfBase> m_stage1;
    std::unique_ptr<CFirLpfBase> m_stage2;
    CSimpleBufferPcm m_buffer;
    float* m_inputs[2] = {nullptr, nullptr};
    float* m_outputs[2] = {nullptr, nullptr};
};
