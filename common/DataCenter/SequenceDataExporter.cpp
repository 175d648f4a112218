/*
 * Converts a pattern to MIDI file bytes in memory and hands them to the file writer once the
 * conversion has succeeded. execute() leaves its outcome in m_result, which getLastErrorString()
 * later turns into a message key. That one integer holds the converter's error codes as well as
 * this class's own results.
 */
#include "common/DataCenter/SequenceDataExporter.h"

#include <vector>

#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SmfExportConverter.h"
#include "library/tbx/SafeFileWriter.h"

bool SequenceDataExporter::execute(SequenceData* pattern, const juce::File& file, int globalChannel,
                                   int keyboardChannel)
{
    // Preset for the null check below, so a missing pattern reports a header error.
    m_result = SmfExportConverter::kErrorHeader;
    if (pattern == nullptr)
        return false;
    const juce::MemoryBlock image(pattern->getImage());
    std::vector<std::uint8_t> smf(kBufferSize);
    const int size =
        ConvertToSmf(static_cast<const std::uint8_t*>(image.getData()), static_cast<int>(image.getSize()),
                     globalChannel, keyboardChannel, smf.data(), kBufferSize);
    // Error codes are 0 to 3 and a finished file has at least 16 bytes, so one comparison tells
    // them apart. The code is stored unchanged; the exporter's own results start at 17 and cannot
    // collide with it.
    if (size < SmfExportConverter::kMinFileSize)
    {
        m_result = size;
        return false;
    }

    bool opened = false;
    const auto outcome =
        SafeFileWriter::writeWithOutcome(file,
                                         [&](juce::OutputStream& stream)
                                         {
                                             // Reaching the callback shows that the stream was
                                             // opened, which later separates a write failure from
                                             // an open failure.
                                             opened = true;
                                             return stream.write(smf.data(), static_cast<size_t>(size));
                                         });
    if (outcome == SafeFileWriter::Outcome::refusedLink)
        m_result = kRefusedLink;
    else if (outcome == SafeFileWriter::Outcome::written)
        m_result = kSuccess;
    else
        m_result = opened ? kFailedToWriteFile : kFailedToOpenFile;
    return outcome == SafeFileWriter::Outcome::written;
}

juce::String SequenceDataExporter::getLastErrorString() const
{
    // A value in neither set of codes gives an empty string.
    switch (m_result)
    {
    case SmfExportConverter::kErrorHeader:
        return "SeqExport_Error_Header";
    case SmfExportConverter::kErrorData:
        return "SeqExport_Error_Data";
    case SmfExportConverter::kErrorSeqSize:
        return "SeqExport_Error_SeqSize";
    case SmfExportConverter::kErrorSmfSize:
        return "SeqExport_Error_SmfSize";
    case kFailedToOpenFile:
        return "SeqExport_FailedToOpenFile";
    case kFailedToWriteFile:
        return "SeqExport_FailedToWriteFile";
    case kRefusedLink:
        return "Error_FileSaveRefusedForLink";
    case kSuccess:
        return "SeqExport_Success";
    default:
        return {};
    }
}
