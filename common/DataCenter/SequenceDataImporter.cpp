/*
 * Reads a whole MIDI file into memory, converts it to a pattern image and replaces the caller's
 * pattern with the result. The work is done on a local SequenceData, and the caller's object is
 * assigned last, so a failed import does not touch it. execute() keeps the detailed outcome in
 * m_result for getLastErrorString().
 */
#include "common/DataCenter/SequenceDataImporter.h"

#include "common/Base/BaseUtilities.h"
#include "common/DataCenter/PatternImageLayout.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SmfImportConverter.h"

#include <algorithm>

using PatternImageLayout::kNameOffset;
using PatternImageLayout::kNameSize;

int SequenceDataImporter::execute(SequenceData* pattern, const juce::File& file, int globalChannel,
                                  int keyboardChannel)
{
    // Preset for the early returns below: a null pattern is reported like a file that cannot be
    // opened.
    m_result = kFailedToOpenFile;
    if (pattern == nullptr || !file.existsAsFile())
        return 0;
    juce::FileInputStream stream(file);
    if (stream.failedToOpen())
        return 0;
    const auto size = stream.getTotalLength();
    if (size < 0 || size > kMaxFileSize)
    {
        m_result = kFailedToReadFile;
        return 0;
    }
    // The limit of 64 MiB, checked above, also makes the casts to int below lossless.
    juce::MemoryBlock bytes(static_cast<size_t>(size), false);
    // An empty file skips the read and goes on to the converter, which refuses it as too short.
    if (size > 0 && stream.read(bytes.getData(), static_cast<int>(size)) != static_cast<int>(size))
    {
        m_result = kFailedToReadFile;
        return 0;
    }

    SmfImportConverter converter(globalChannel, keyboardChannel);
    m_result = converter.convert(static_cast<const std::uint8_t*>(bytes.getData()), bytes.getSize());
    // A conversion cut at the size limit still gives a usable image, so it passes here and is told
    // apart by the return value.
    if (m_result != SmfImportConverter::kSuccess && m_result != SmfImportConverter::kSizeOver)
        return 0;

    const auto& image = converter.getImage();
    SequenceData imported;
    if (!imported.setDataSize(static_cast<int>(image.size())))
        return 0;
    std::memcpy(imported.getData(), image.data(), image.size());
    // The name is stored upper-cased, unless it holds a byte above 127.
    const auto* nameBytes = image.data() + kNameOffset;
    // The raw bytes are tested because getName() shows those above 127 as '?'. Writing such a name
    // back would replace the original bytes for good.
    if (std::none_of(nameBytes, nameBytes + kNameSize, [](std::uint8_t c) { return c > 127; }))
        imported.setName(getAvailableString(imported.getName()));
    *pattern = imported;
    return m_result == SmfImportConverter::kSizeOver ? 2 : 1;
}

juce::String SequenceDataImporter::getLastErrorString() const
{
    // The converter's codes are kept as they are, next to the two file errors of this class.
    switch (m_result)
    {
    case SmfImportConverter::kSuccess:
        return "SeqImport_Success";
    case SmfImportConverter::kSizeOver:
        return "SeqImport_SizeOver";
    case SmfImportConverter::kSmfSize:
        return "SeqImport_Smf_Size";
    case SmfImportConverter::kSmfHeader:
        return "SeqImport_Smf_Header";
    case SmfImportConverter::kSmfTimeBase:
        return "SeqImport_Smf_TimeBase";
    case SmfImportConverter::kSmfFormat:
        return "SeqImport_Smf_Format";
    case SmfImportConverter::kSmfTrackOver:
        return "SeqImport_Smf_TrackOver";
    case SmfImportConverter::kSmfTrackSize:
        return "SeqImport_Smf_TrackSize";
    case SmfImportConverter::kSmfTrackHeader:
        return "SeqImport_Smf_TrackHeader";
    case SmfImportConverter::kSmfIllegalSize:
        return "SeqImport_Smf_IllegalSize";
    case kFailedToOpenFile:
        return "SeqImport_FailedToOpenFile";
    case kFailedToReadFile:
        return "SeqImport_FailedToReadFile";
    default:
        return {};
    }
}
