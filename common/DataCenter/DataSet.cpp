/*
 * Owns an ordered list of child items and stores them as one chunk whose payload is the children's
 * own chunks. Saving adds up the child lengths for the header and then writes the children in
 * order. Loading matches chunks to children by id, so their order in the file may differ from the
 * list. Sets can be nested, since a set is itself a Data item.
 */
#include "common/DataCenter/DataSet.h"

#include "common/Base/Exception.h"
#include "common/DataCenter/ChunkReader.h"
#include "common/DataCenter/ChunkWriter.h"

DataSet::~DataSet() = default;

Data* DataSet::addChildData(std::unique_ptr<Data> child)
{
    if (child == nullptr)
        return nullptr;
    m_children.push_back(std::move(child));
    // The set keeps ownership; the returned pointer is valid until the child is removed or the set
    // is destroyed.
    return m_children.back().get();
}

void DataSet::removeChildData(int index)
{
    // Later children move down by one index.
    if (index >= 0 && index < getNumChildren())
        m_children.erase(m_children.begin() + index);
}

void DataSet::clearChildData()
{
    m_children.clear();
}

Data* DataSet::getChildData(int index) const
{
    if (index < 0 || index >= getNumChildren())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

bool DataSet::saveToStream(juce::OutputStream* stream)
{
    int payload = 0;
    int elementSize = 0;
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        const int length = m_children[i]->getStreamLength();
        payload += length;
        // A shared child length is recorded, mixed lengths as 0: 96 and 96 give 96, while 96 and
        // 128 give 0.
        if (i == 0)
            elementSize = length;
        else if (length != elementSize)
            elementSize = 0;
    }

    const ChunkWriter header(getStreamId(), payload, 0, ChunkWriter::kFormatVersion, 0, getNumChildren(),
                             elementSize);
    // The header goes out first, so its payload size relies on each child writing exactly the
    // length it reported.
    if (!header.write(stream))
        throw Exception("Error_FileFailedToWriteDataSetHeader");

    for (auto& child : m_children)
    {
        if (!child->saveToStream(stream))
            return false;
    }
    return true;
}

bool DataSet::loadFromStream(juce::InputStream* stream)
{
    const auto id = getStreamId();
    if (!ChunkReader::isChunk(stream, id))
        throw Exception("Error_FileUnsupportedChunk");

    ChunkReader header;
    if (!header.read(stream, id) || !header.isPayloadComplete(stream))
        throw Exception("Error_FileFailedToReadDataSetHeader");

    {
        // The children see only the set's payload, so none reads past it.
        juce::SubregionStream payload(stream, header.getPayloadStart(), header.getPayloadSize(), false);
        // Marks children already filled, so several children with the same id take successive
        // chunks in list order.
        std::vector<bool> loaded(m_children.size(), false);
        for (int round = 0; round < header.getElementCount(); ++round)
        {
            bool matched = false;
            for (size_t i = 0; i < m_children.size() && !matched; ++i)
            {
                if (loaded[i] || !ChunkReader::isChunk(&payload, m_children[i]->getStreamId()))
                    continue;
                // Children load in place: if one throws, those before it already hold their new
                // content.
                m_children[i]->loadFromStream(&payload);
                loaded[i] = true;
                matched = true;
            }
            if (!matched)
                break; // the position has not moved: no later round can match either
        }
    }

    // Skips chunks no child took, so the next reader starts right after this set.
    stream->setPosition(header.getChunkEnd());
    return true;
}

int DataSet::getStreamLength()
{
    // Child lengths include their own headers: two children of 96 bytes give 32 + 192 = 224.
    int length = ChunkWriter::getHeaderSize();
    for (auto& child : m_children)
        length += child->getStreamLength();
    return length;
}

void DataSet::initialize()
{
    for (auto& child : m_children)
        child->initialize();
}

bool DataSet::isReady() const
{
    // A set without children counts as ready.
    for (const auto& child : m_children)
    {
        if (!child->isReady())
            return false;
    }
    return true;
}
