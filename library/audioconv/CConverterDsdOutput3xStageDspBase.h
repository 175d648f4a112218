// A 1-bit-output converter of two filter stages and the modulator; the 1024-sample buffer is split into
// stage 1's output and stage 2's output. One or two channels.
#pragma once

#include "library/audioconv/CConverterDsdOutputDspBase.h"
#include "library/audioconv/CFirLpfBase.h"
#include "library/audioconv/CSimpleBufferPcm.h"

class CConverterDsdOutput3xStageDspBase : public CConverterDsdOutputDspBase
{
public:
    static constexpr std::uint32_t kBufferLength = 1024;

    // The channel count is capped at 2, the buffer's slots.
    explicit CConverterDsdOutput3xStageDspBase(int channels);

    std::uint32_t GetDecimationRate() override;
    std::uint32_t GetOversamplingRate() override;
    std::uint32_t GetDelayOffsetInputSamples() override;
    void Reset() override;
    std::uint32_t Process(float** in, unsigned char** out, std::uint32_t n) override;

    // Samples of stage 1's region: 1024 x M2 / (M2 + L2).
    std::uint32_t GetFirstRegionLength();
    std::uint32_t GetChunkLimit();
    CFirLpfBase* GetStage1() { return m_stage1.get(); }
    CFirLpfBase* GetStage2() { return m_stage2.get(); }

protected:
    std::unique_ptr<CFirLpfBase> m_stage1;
    std::unique_ptr<CFirLpfBase> m_stage2;
    CSimpleBufferPcm m_buffer;
    float* m_inputs[2] = {nullptr, nullptr};
    unsigned char* m_outputs[2] = {nullptr, nullptr};
    float* m_second[2] = {nullptr, nullptr};
};
