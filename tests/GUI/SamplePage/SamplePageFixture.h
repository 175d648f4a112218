#pragma once

#include <cmath>
#include <juce_audio_formats/juce_audio_formats.h>

#include "common/Core/TransmitNoticeManager.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "tests/Commands/CommandFixture.h"

namespace vxtest
{
/** The running Host with samples to tell apart, audio files to drop and
    mouse events made to measure. */
class SamplePageFixture : public CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        undo = host->getUndoManager();
        undo->clearUndoHistory();
        clearTransmitNotice();
        takeMessages();
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        CommandFixture::TearDown();
    }

    SampleData& sampleAt(int number) const { return *dataCenter->getCurrentBank()->getSampleData(number); }

    /** A named sample of `frames` stereo frames whose tone depends on its number. */
    SampleData& fillSample(int number, int frames, const juce::String& name) const
    {
        auto& sample = sampleAt(number);
        sample.setSize(2, frames + 1, 48000.0);
        for (int c = 0; c < 2; ++c)
        {
            auto* data = sample.getWritePointer(c);
            for (int i = 0; i <= frames; ++i)
                data[i] = 0.3f * std::sin(static_cast<float>(i) * 0.01f * static_cast<float>(number + c + 1));
        }
        sample.setSampleName(name);
        sample.modified();
        sample.setParameter(SampleData::kStartPoint, 0);
        sample.setParameter(SampleData::kEndPoint, frames - 1);
        return sample;
    }

    /** A 16-bit audio file in the test's folder (WAVE or AIFF by extension). */
    juce::File writeAudio(const juce::String& name, int frames) const
    {
        auto file = folder.getChildFile(name);
        folder.createDirectory();
        file.deleteFile();
        std::unique_ptr<juce::AudioFormat> format;
        if (file.hasFileExtension("wav"))
            format = std::make_unique<juce::WavAudioFormat>();
        else
            format = std::make_unique<juce::AiffAudioFormat>();
        auto stream = std::make_unique<juce::FileOutputStream>(file);
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format->createWriterFor(stream.get(), 48000.0, 1, 16, {}, 0));
        EXPECT_NE(writer, nullptr);
        stream.release();
        juce::AudioBuffer<float> buffer(1, frames);
        for (int i = 0; i < frames; ++i)
            buffer.setSample(0, i, 0.5f * std::sin(static_cast<float>(i) * 0.05f));
        writer->writeFromAudioSampleBuffer(buffer, 0, frames);
        return file;
    }

    /** A file of any content with the given name. */
    juce::File writeFile(const juce::String& name) const
    {
        folder.createDirectory();
        auto file = folder.getChildFile(name);
        file.replaceWithText("data");
        return file;
    }

    /** A mouse event over a component, pressed at `down` `heldMs` earlier. */
    static juce::MouseEvent mouseEvent(juce::Component& component, juce::Point<float> position,
                                       juce::Point<float> down, int heldMs,
                                       juce::ModifierKeys modifiers = juce::ModifierKeys())
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, down,
                                now - juce::RelativeTime::milliseconds(heldMs), 1, false);
    }

    int undoSteps() const { return undo->getUndoDescriptions().size(); }
    juce::StringArray undoDescriptions() const { return undo->getUndoDescriptions(); }

    juce::UndoManager* undo = nullptr;
    juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile("vxgbx-samplepage-" + juce::String::toHexString(juce::Random().nextInt64()));
};

/** A component that stands for a file dragged from the browser. */
struct DraggedFile : juce::Component
{
    explicit DraggedFile(const juce::File& file)
    {
        getProperties().set("FullPathName", file.getFullPathName());
    }
};
} // namespace vxtest
