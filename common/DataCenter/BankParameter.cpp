/*
 * Stores a bank's parameters as one chunk, a header followed by the 64-byte image, and passes all
 * values through to the bank it belongs to.
 */
#include "common/DataCenter/BankParameter.h"

#include "common/Base/Exception.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/ChunkReader.h"
#include "common/DataCenter/ChunkWriter.h"

bool BankParameter::saveToStream(juce::OutputStream* stream)
{
    constexpr int size = BankData::kPackedParameterSize;
    const ChunkWriter header(getStreamId(), size, 0, ChunkWriter::kFormatVersion, 0, 1, size);
    const auto image = m_bank->getPackedBankParameter();
    if (!header.write(stream) || !stream->write(image.bytes.data(), image.bytes.size()))
        throw Exception("Error_FileFailedToWriteDataSetHeader");
    return true;
}

bool BankParameter::loadFromStream(juce::InputStream* stream)
{
    ChunkReader chunk;
    if (!chunk.read(stream, getStreamId()))
        throw Exception("Error_FileFailedToReadDataSetHeader");

    constexpr int size = BankData::kPackedParameterSize;
    // A payload that is too short or incomplete is skipped without an exception, and the bank
    // keeps its parameters. A longer one is accepted, and only its first 64 bytes are used.
    if (chunk.getPayloadSize() >= size && chunk.isPayloadComplete(stream))
    {
        BankData::PackedBankParameter image;
        juce::SubregionStream payload(stream, chunk.getPayloadStart(), chunk.getPayloadSize(), false);
        if (payload.read(image.bytes.data(), size) == size)
            m_bank->setByPackedBankParameter(image);
    }
    // Moves past the whole chunk however much was read, so the next chunk starts at its header.
    stream->setPosition(chunk.getChunkEnd());
    return true;
}

void BankParameter::initialize()
{
    m_bank->initializeParameters();
}
