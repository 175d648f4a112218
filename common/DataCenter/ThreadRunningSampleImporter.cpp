/*
 * Imports an audio file into a sample on a worker thread while another thread may cancel it. The
 * constructor works out the frame limit and looks up the status texts; perform() then opens the
 * importer, reads or converts into a local SampleData and swaps its audio into the target near the
 * end, so that an earlier failure or cancel leaves the target alone. m_lock guards the importer
 * and converter pointers against cancel(), but is not held while reading or converting. Each way
 * out of perform() ends in finished() or errorHappened().
 */
#include "common/DataCenter/ThreadRunningSampleImporter.h"

#include <new>

#include "common/Base/BaseUtilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleDataFsConverter.h"
#include "common/DataCenter/SampleImportExportManager.h"
#include "common/DataCenter/SampleImporter.h"
#include "common/DataCenter/SampleImporterAudioPlayerInput.h"
#include "common/DataCenter/SampleOperator.h"

namespace
{
const char* const kLoading = "ThreadRunningSampleImporter_Loading";
const char* const kConverting = "ThreadRunningSampleImporter_Converting";
const char* const kFinished = "ThreadRunningSampleImporter_Finished";
const char* const kCanceled = "ThreadRunningSampleImporter_Canceled";
const char* const kFailedToImport = "ThreadRunningSampleImporter_FailedToImport";
const char* const kOverTwoChannels = "Error_FileOver2Channel";
const char* const kNoFreeMemory = "Error_NoFreeMemoryToFsConvert";
} // namespace

ThreadRunningSampleImporter::ThreadRunningSampleImporter(SampleData* target, const juce::File& file,
                                                         const BankData* bank)
    : ThreadRunningSampleImporter(target, SampleImportExportManager().createImporterFor(file), bank)
{
    m_path = file.getFullPathName();
}

ThreadRunningSampleImporter::ThreadRunningSampleImporter(SampleData* target,
                                                         std::unique_ptr<SampleImporter> importer,
                                                         const BankData* bank)
    : ThreadRunningAction("SampleImport"), m_importer(std::move(importer)), m_target(target), m_bank(bank)
{
    if (m_importer != nullptr)
        m_importer->addChangeListener(this);
    // The target's present storage counts as free because its audio is to be replaced. A frame is
    // reckoned as four bytes: with no bank and a target that takes no storage, the limit is
    // 15335424 / 4 = 3833856 frames.
    const juce::int64 free = bank != nullptr ? bank->getSampleFreeStorageSize() : 0;
    const juce::int64 usage = target != nullptr ? target->getStorageUsage() : 0;
    m_maxFrames = static_cast<int>(juce::jmax<juce::int64>(0, (free + usage + kBankSampleMemory) / 4));
    for (const auto* key :
         {kLoading, kConverting, kFinished, kCanceled, kFailedToImport, kOverTwoChannels, kNoFreeMemory})
        m_texts.set(key, getLocalizedString(key));
}

ThreadRunningSampleImporter::~ThreadRunningSampleImporter()
{
    // Joined before the lock is taken: the worker takes m_lock itself, so joining while holding it
    // could wait for ever.
    cancelAndJoin();
    const juce::ScopedLock lock(m_lock);
    if (m_importer != nullptr)
        m_importer->removeChangeListener(this);
    m_importer.reset();
    m_converter.reset();
}

juce::String ThreadRunningSampleImporter::textOf(const juce::String& statusKey) const
{
    return m_texts[statusKey];
}

void ThreadRunningSampleImporter::cancel()
{
    // Keeps the worker from resetting m_converter during the call.
    const juce::ScopedLock lock(m_lock);
    if (m_importer != nullptr)
        m_importer->cancel();
    if (m_converter != nullptr)
        m_converter->cancel();
}

void ThreadRunningSampleImporter::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    const juce::ScopedLock lock(m_lock);
    // A progress of 50 becomes 0.495 and 100 becomes 0.99; perform() sets 1.0 only once the target
    // holds the audio. A late callback after the end changes nothing.
    if (m_importer != nullptr && source == m_importer.get() && !isFinished() && !isErrorHappened())
        setProgress(m_importer->getProgress() * 0.99 * 0.01);
}

void ThreadRunningSampleImporter::fail(const juce::String& statusKey)
{
    const auto text = textOf(statusKey);
    setCurrentStatusText(m_path.isEmpty() ? text : text + "\n" + m_path);
    errorHappened();
}

void ThreadRunningSampleImporter::cancelled()
{
    // A cancel ends as finished, not as an error, so only isImported() tells it from a completed
    // import.
    setCurrentStatusText(textOf(kCanceled));
    finished();
}

void ThreadRunningSampleImporter::readFailed()
{
    // A cancelled read also comes back as a failure, so this is asked first. m_importer must not
    // be null here.
    if (m_importer->isCanceled())
        cancelled();
    else
        fail(m_importer->getFailureKey());
}

void ThreadRunningSampleImporter::perform()
{
    if (m_importer == nullptr || m_target == nullptr)
    {
        fail(kFailedToImport);
        return;
    }
    try
    {
        // Only the audio is built here, in the one buffer that stays; the
        // target's other settings are its own.
        SampleData audio;
        setCurrentStatusText(textOf(kLoading));
        if (!m_importer->open(m_maxFrames))
        {
            readFailed();
            return;
        }
        // Stays kSucceeded when no conversion is needed, so that both paths can end in the switch
        // below.
        int result = SampleDataFsConverter::kSucceeded;
        // Rates beyond any the format stores are relabelled like the others.
        const auto rate = static_cast<int>(juce::jmin(m_importer->getSampleRate(), 1.0e9));
        if (rate == 44100 || rate == 96000)
        {
            // Converted as it is read: the file's frames at their own rate are
            // never held whole.
            setCurrentStatusText(textOf(kConverting));
            {
                const juce::ScopedLock lock(m_lock);
                m_converter = std::make_unique<SampleDataFsConverter>(m_bank);
            }
            conversionStarting();
            SampleImporterAudioPlayerInput source(*m_importer);
            // Runs outside the lock, so that cancel() can reach the converter meanwhile.
            result = m_converter->convertFrom(source, &audio, 48000.0);
            {
                const juce::ScopedLock lock(m_lock);
                m_converter.reset();
            }
            // The converter may succeed on a source that stopped early; without this check the
            // shortened audio would replace the target's.
            if (result == SampleDataFsConverter::kSucceeded && !source.isComplete())
            {
                readFailed();
                return;
            }
        }
        else
        {
            if (!m_importer->readAll(audio))
            {
                readFailed();
                return;
            }
            // The frames stay as they are and only their rate changes: one second at 32000 Hz then
            // lasts 32000 / 48000, about 0.67 seconds.
            if (rate != 6000 && rate != 12000 && rate != 24000 && rate != 48000)
                SampleOperator::changeOriginalRate(&audio, 48000.0);
        }
        if (m_importer->isCanceled())
        {
            cancelled();
            return;
        }

        switch (result)
        {
        case SampleDataFsConverter::kSucceeded:
            // The swap comes first because the end point depends on the new length: 48000 samples
            // give 47999.
            m_target->swapAudio(audio);
            m_target->setParameter(SampleData::kStartPoint, 0);
            m_target->setParameter(SampleData::kEndPoint, m_target->getNumPublicSamples() - 1);
            // Set before finished(), so that whoever sees the action finished can rely on
            // isImported().
            m_imported = true;
            setCurrentStatusText(textOf(kFinished));
            setProgress(1.0);
            finished();
            return;
        case SampleDataFsConverter::kCanceled:
            cancelled();
            return;
        case SampleDataFsConverter::kNoFreeMemory:
            fail(kNoFreeMemory);
            return;
        default:
            fail(kFailedToImport);
            return;
        }
    }
    catch (...)
    {
        // Whatever goes wrong, the dialog waiting for this action must end.
        fail(kFailedToImport);
    }
}
