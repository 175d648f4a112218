// Offline conversion of a whole source to a sink at another rate with float output: chooses the converter
// chain from the pair of rates, compensates its delay with a pre-roll and a flush, runs the level chain and
// writes through an output process (write-through or dither).
#pragma once

#include "library/audioconv/CAudioFileConverterBase.h"
#include "library/audioconv/CAudioRecorderOutputProcessBase.h"

#include <vector>

class CAudioFileConverterPcmOutput : public CAudioFileConverterBase
{
public:
    static constexpr std::uint32_t kOutputBufferFrames = 4096;
    // Modes above the rate table: the PCM classes chosen by their ratio.
    static constexpr int kFirstRatioMode = 54;

    explicit CAudioFileConverterPcmOutput(int channels);
    ~CAudioFileConverterPcmOutput() override;

    void GetPeakLeveldB(float* levels, int* over) override;

    // 6 x row + column of the rate table, -1 when either rate is not in it.
    static int GetConvertModeIndex(std::uint32_t sourceRate, std::uint32_t targetRate);
    // The PCM-source class whose oversampling/decimation equals the pair's ratio in lowest terms (1/1: the
    // pass-through); null when none has it or a rate is 0.
    static CConverterPcmOutputDspBase* CreateConverterByRatio(std::uint32_t sourceRate,
                                                              std::uint32_t targetRate, int channels);
    // The mode of the rate table, else the ratio mode for sources below 2822400 Hz, else -1.
    static int GetModeIndex(std::uint32_t sourceRate, std::uint32_t targetRate);

    int SetDsdOutbandFilterType(int type);
    int SetOutputProcessType(int type);
    int GetCurrentModeIndex() const { return m_mode; }
    CConverterPcmOutputDspBase* GetConverter() { return m_converter.get(); }

protected:
    bool SetupConverter() override;
    void SetupDynamicControl() override;
    std::uint32_t GetBufferInputSamples() override;
    void PreProcess() override;
    std::uint32_t MainProcessSingleLoop() override;
    void PostProcess() override;
    void DirectProcess() override;

private:
    CConverterPcmOutputDspBase* CreateConverter(int mode, int channels) const;
    std::uint32_t Delay(bool roundUp);
    std::uint32_t WriteAudioData(float** buffer, std::uint32_t frames, std::uint16_t sourceChannels);
    std::uint32_t WriteAudioData(vxac::PcmSample** buffer, std::uint32_t frames,
                                 std::uint16_t sourceChannels);

    CSimpleBufferPcm m_output;
    // The integer phase of the direct mode has its own block.
    std::vector<vxac::PcmSample> m_integerBlock;
    int m_mode = -1;
    int m_dsdFilterType = 0;
    std::unique_ptr<CAudioRecorderOutputProcessBase> m_outputProcess;
    int m_outputProcessType = 0;
    // Pre-roll frames read from a source shorter than the delay (the rest of the discard comes from the
    // flush).
    std::uint32_t m_prerollRead = 0;
    bool m_shortSource = false;
};
