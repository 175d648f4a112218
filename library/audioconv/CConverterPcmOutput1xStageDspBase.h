// A converter of one filter stage; every operation forwards to the stage.
#pragma once

#include "library/audioconv/CConverterPcmOutputDspBase.h"
#include "library/audioconv/CFirLpfBase.h"

#include <memory>

// Provides the slot for one filter, which derived constructors fill.
class CConverterPcmOutput1xStageDspBase : public CConverterPcmOutputDspBase
{
public:
    // The count is passed on unclamped, since this class has no two-slot arrays to protect.
    explicit CConverterPcmOutput1xStageDspBase(int channels) : CConverterPcmOutputDspBase(channels) {}

    std::uint32_t GetDecimationRate() override;
    std::uint32_t GetOversamplingRate() override;
    std::uint32_t GetDelayOffsetInputSamples() override;
    void Reset() override;
    std::uint32_t Process(float** in, float** out, std::uint32_t n) override;

    CFirLpfBase* GetStage1() { return m_stage1.get(); }

protected:
    // Owned here and null until a derived constructor sets it; GetStage1 lends the pointer and
    // keeps ownership.
    std::unique_ptr<CFirLpfBase> m_stage1;
};
