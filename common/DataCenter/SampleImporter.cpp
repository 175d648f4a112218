#include "common/DataCenter/SampleImporter.h"

SampleImporter::SampleImporter(std::unique_ptr<juce::InputStream> stream) : m_stream(std::move(stream))
{
    jassert(m_stream != nullptr);
}

SampleImporter::~SampleImporter() = default;
