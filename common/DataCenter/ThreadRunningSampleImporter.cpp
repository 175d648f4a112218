#include "common/DataCenter/ThreadRunningSampleImporter.h"

#include <new>

#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleDataFsConverter.h"
#include "common/DataCenter/SampleImportExportManager.h"
#include "common/DataCenter/SampleImporter.h"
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

ThreadRunningSampleImporter::ThreadRunningSampleImporter(SampleData* target, const juce::File& file)
    : ThreadRunningSampleImporter(target, SampleImportExportManager().createImporterFor(file))
{
    m_path = file.getFullPathName();
}

ThreadRunningSampleImporter::ThreadRunningSampleImporter(SampleData* target,
                                                         std::unique_ptr<SampleImporter> importer)
    : ThreadRunningAction("SampleImport"), m_importer(std::move(importer)), m_target(target)
{
    if (m_importer != nullptr)
        m_importer->addChangeListener(this);
    juce::int64 free = 0;
    if (auto* bank = getCurrentBankData())
        free = bank->getSampleFreeStorageSize();
    const juce::int64 usage = target != nullptr ? target->getStorageUsage() : 0;
    m_maxFrames = static_cast<int>(juce::jmax<juce::int64>(0, (free + usage + kBankSampleMemory) / 4));
    for (const auto* key :
         {kLoading, kConverting, kFinished, kCanceled, kFailedToImport, kOverTwoChannels, kNoFreeMemory})
        m_texts.set(key, getLocalizedString(key));
}

ThreadRunningSampleImporter::~ThreadRunningSampleImporter()
{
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
    const juce::ScopedLock lock(m_lock);
    if (m_importer != nullptr)
        m_importer->cancel();
    if (m_converter != nullptr)
        m_converter->cancel();
}

void ThreadRunningSampleImporter::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    const juce::ScopedLock lock(m_lock);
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
    setCurrentStatusText(textOf(kCanceled));
    finished();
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
        SampleData copy(*m_target);
        setCurrentStatusText(textOf(kLoading));
        if (!m_importer->executeImport(&copy, m_maxFrames))
        {
            if (m_importer->isCanceled())
                cancelled();
            else
                fail(m_importer->getFailureKey());
            return;
        }
        if (m_importer->isCanceled())
        {
            cancelled();
            return;
        }

        setCurrentStatusText(textOf(kConverting));
        int result = SampleDataFsConverter::kSucceeded;
        const auto rate = static_cast<int>(copy.getSampleRate());
        if (rate == 44100 || rate == 96000)
        {
            {
                const juce::ScopedLock lock(m_lock);
                m_converter = std::make_unique<SampleDataFsConverter>();
            }
            conversionStarting();
            result = m_converter->execute(&copy, 48000.0);
            const juce::ScopedLock lock(m_lock);
            m_converter.reset();
        }
        else if (rate != 6000 && rate != 12000 && rate != 24000 && rate != 48000)
        {
            SampleOperator::changeOriginalRate(&copy, 48000.0);
        }
        copy.setParameter(SampleData::kStartPoint, 0);
        copy.setParameter(SampleData::kEndPoint, copy.getNumPublicSamples() - 1);

        switch (result)
        {
        case SampleDataFsConverter::kSucceeded:
            m_target->takeFrom(copy);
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
