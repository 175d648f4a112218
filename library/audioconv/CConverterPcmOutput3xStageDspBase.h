// A converter of three chained filter stages; the second decimates in place inside the 1024-frame buffer.
// One or two channels.
#pragma once

#include "library/audioconv/CConverterPcmOutputDspBase.h"
#include "library/audioconv/CFirLpfBase.h"
#include "library/audioconv/CSimpleBufferPcm.h"

#include <memory>

class CConverterPcmOutput3xStageDspBase : public CConverterPcmOutputDspBase
{
public:
    static constexpr std::uint32_t kBufferLength = 1024;

    // The channel count is capped at 2, the buffer's slots.
    explicit CConverterPcmOutput3xStageDspBase(int channels);

    std::uint32_t GetDecimationRate() override;
    std::uint32_t GetOversamplingRate() override;
    std::uint32_t GetDelayOffsetInputSamples() override;
    void Reset() override;
    std::uint32_t Process(float** in, float** out, std::uint32_t n) override;

    std::uint32_t GetChunkLimit();
    CFirLpfBase* GetStage1() { return m_stage1.get(); }
    CFirLpfBase* GetStage2() { return m_stage2.get(); }
    CFirLpfBase* GetStage3() { return m_stage3.get(); }

protected:
    std::unique_ptr<CFirLpfBase> m_stage1;
    std::unique_ptr<CFirLpfBase> m_stage2;
    std::unique_ptr<CFirLpfBase> m_stage3;
    CSimpleBufferPcm m_buffer;
    float* m_inputs[2] = {nullptr, nullptr};
    float* m_outputs[2] = {nullptr, nullptr};
};
