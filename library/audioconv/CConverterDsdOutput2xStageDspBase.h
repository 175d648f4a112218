// A 1-bit-output converter of one filter stage and the modulator; one or two channels.
#pragma once

#include "library/audioconv/CConverterDsdOutputDspBase.h"
#include "library/audioconv/CFirLpfBase.h"
#include "library/audioconv/CSimpleBufferPcm.h"

class CConverterDsdOutput2xStageDspBase : public CConverterDsdOutputDspBase
{
public:
    static constexpr std::uint32_t kBufferLength = 1024;

    // The channel count is capped at 2, the buffer's slots.
    explicit CConverterDsdOutput2xStageDspBase(int channels);

    std::uint32_t GetDecimationRate() override;
    std::uint32_t GetOversamplingRate() override;
    std::uint32_t GetDelayOffsetInputSamples() override;
    void Reset() override;
    std::uint32_t Process(float** in, unsigned char** out, std::uint32_t n) override;

    std::uint32_t GetChunkLimit();
    CFirLpfBase* GetStage1() { return m_stage1.get(); }

protected:
    std::unique_ptr<CFirLpfBase> m_stage1;
    CSimpleBufferPcm m_buffer;
    float* m_inputs[2] = {nullptr, nullptr};
    unsigned char* m_outputs[2] = {nullptr, nullptr};
};
