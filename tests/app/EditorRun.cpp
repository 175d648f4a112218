/*
 * Runs the editor as a child process whose home, configuration, temporary and runtime folders all
 * lie under one test folder. EditorUser creates those folders and names them as environment
 * settings; EditorRun puts them into one env command line, starts it, and later gathers the
 * output, which assertionLines filters. writeTone makes an input file for such a run.
 */
#include "tests/app/EditorRun.h"

#include <cmath>
#include <juce_audio_formats/juce_audio_formats.h>
#include <sys/stat.h>

namespace vxtest
{
EditorUser::EditorUser(const juce::File& root) : m_root(root)
{
    // Creating home/.config also creates home, its parent.
    for (const auto& folder : {"home/.config", "tmp", "run"})
        m_root.getChildFile(folder).createDirectory();
    chmod(getRuntimeFolder().getFullPathName().toRawUTF8(), 0700);
}

juce::StringArray EditorUser::environment() const
{
    return {"HOME=" + m_root.getChildFile("home").getFullPathName(),
            "XDG_CONFIG_HOME=" + m_root.getChildFile("home/.config").getFullPathName(),
            "TMPDIR=" + m_root.getChildFile("tmp").getFullPathName(),
            "XDG_RUNTIME_DIR=" + getRuntimeFolder().getFullPathName()};
}

EditorRun::EditorRun(const EditorUser& user, const juce::File& workingFolder,
                     const juce::StringArray& arguments, const juce::File& journal,
                     const juce::StringArray& environment, const juce::StringArray& unset)
{
    // env sets the user's folders; the shell enters the working folder and
    // becomes the editor, so the editor is the process that was started.
    juce::StringArray command{"/usr/bin/env", "-u", "VXGBX_LIFECYCLE_JOURNAL"};
    for (const auto& name : unset)
        command.addArray({"-u", name});
    // env applies its assignments after the -u removals, so a user setting named in unset must be
    // left out here or it would come back.
    for (const auto& setting : user.environment())
        if (!unset.contains(setting.upToFirstOccurrenceOf("=", false, false)))
            command.add(setting);
    command.addArray({"VXGBX_NO_AUDIO=1", "VXGBX_INSTRUMENT=simulated"});
    if (journal != juce::File())
        command.add("VXGBX_LIFECYCLE_JOURNAL=" + journal.getFullPathName());
    command.addArray(environment);
    // The shell gets "sh" as $0 and the folder as $1; shift drops the folder, leaving the editor's
    // path and arguments in "$@", quoted so that spaces survive. If cd fails, the editor is not
    // started.
    command.addArray({"/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh",
                      workingFolder.getFullPathName(), VXGBX_EDITOR_PATH});
    command.addArray(arguments);
    m_started = m_process.start(command);
}

EditorRun::~EditorRun()
{
    // A test that has failed needs no orderly end.
    m_process.stop(0);
}

juce::String EditorRun::waitForEnd()
{
    if (!m_started)
        return {};
    if (m_process.waitForEnd(kGenerousTimeoutMs))
        return m_process.getOutput();
    // Stopped first, so that the output and status read below are those of an ended process.
    m_process.stop();
    return m_process.getOutput() + "\n(still running after " + juce::String(kGenerousTimeoutMs / 1000) +
           " s: ended by the test with status " + juce::String(m_process.getExitCode()) + ")\n";
}

juce::StringArray EditorRun::assertionLines(const juce::String& output)
{
    juce::StringArray lines, found;
    lines.addLines(output);
    for (const auto& line : lines)
        if (line.containsIgnoreCase("assert") || line.contains("Leaked objects"))
            found.add(line);
    return found;
}

bool writeTone(const juce::File& file)
{
    juce::AudioBuffer<float> tone(1, 4800);
    // 0.0576 radians per sample at 48000 Hz is about 440 Hz; 4800 samples last 0.1 s.
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(0, i, 0.5f * std::sin(static_cast<float>(i) * 0.0576f));
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(stream.get(), 48000.0, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer now owns the stream and deletes it; keeping it here too would delete it twice.
    stream.release();
    return writer->writeFromAudioSampleBuffer(tone, 0, tone.getNumSamples());
}
} // namespace vxtest
