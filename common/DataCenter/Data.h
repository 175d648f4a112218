#pragma once

#include <juce_core/juce_core.h>

/** An item of the data tree that can be kept outside the program as one chunk
    of the chunked file format: it knows its 8-character chunk id, its chunk
    length (header included) and how to write and read itself.

    Loaders throw Exception with a message key when the bytes are not a
    complete chunk of their kind; they read nothing past the bytes there. */
class Data
{
public:
    Data() = default;
    Data(const Data&) = default;
    Data& operator=(const Data&) = default;
    virtual ~Data() = default;

    virtual bool saveToStream(juce::OutputStream* stream) = 0;
    virtual bool loadFromStream(juce::InputStream* stream) = 0;

    /** The whole chunk length in bytes, the 32-byte header included. */
    virtual int getStreamLength() = 0;

    /** The 8-character chunk id. */
    virtual juce::String getStreamId() = 0;

    /** Back to the item's default content. */
    virtual void initialize() = 0;

    virtual bool isReady() const { return true; }
};
