#pragma once

#include <cmath>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleData.h"
#include "tests/Core/MessageTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/StrictModalRunner.h"

namespace vxtest
{
/** The running Host on the simulated instrument (no audio device), with a
    recorder of the application messages and helpers that fill samples of
    the current bank. */
class WaveformEditorFixture : public testing::Test, protected MessageRecording
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Application::startHost());
        host = CTBXSingleton<Host>::sm_pInstance;
        preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
        undo = host->getUndoManager();
        player = host->getAudioPlayerManager();
        CTBXSingleton<MessageEngine>::sm_pInstance->addListener(&messages);
    }

    void TearDown() override
    {
        pumpPostedMessages();
        if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
            engine->removeListener(&messages);
        Application::stopHost();
    }

    SampleData& sampleAt(int number) const
    {
        return *host->getDataCenter()->getCurrentBank()->getSampleData(number);
    }

    /** Fills a sample with a decaying tone of the given frames (public
        frames; the guard frame is added) and sets its start and end points. */
    SampleData& fillSample(int number, int frames, int channels = 2, double rate = 48000.0, int start = 0,
                           int end = -1) const
    {
        auto& sample = sampleAt(number);
        sample.setSize(channels, frames + 1, rate);
        for (int c = 0; c < channels; ++c)
        {
            auto* data = sample.getWritePointer(c);
            for (int i = 0; i < frames; ++i)
                data[i] = std::exp(-static_cast<float>(i) / (static_cast<float>(frames) * 0.4f)) *
                          std::sin(static_cast<float>(i) * (c == 0 ? 0.013f : 0.0021f));
        }
        sample.modified();
        sample.setParameter(SampleData::kStartPoint, start);
        sample.setParameter(SampleData::kEndPoint, end < 0 ? juce::jmax(0, frames - 1) : end);
        return sample;
    }

    ScopedEnvironment simulated{"VXGBX_INSTRUMENT", "simulated"};
    StrictModalRunner runner;
    Host* host = nullptr;
    PreferencesData* preferences = nullptr;
    juce::UndoManager* undo = nullptr;
    AudioPlayerManager* player = nullptr;
};
} // namespace vxtest
