#pragma once

#include <memory>
#include <vector>

#include "common/DataCenter/Data.h"

/** An item made of other items: its chunk is a header followed by the chunks
    of its children, in list order. The set owns its children, which are fixed
    when the concrete set is constructed; concrete sets supply only their id.

    Loading takes the children's chunks in any order, skips chunks it does not
    know, and never reads past the set's own payload. */
class DataSet : public Data
{
public:
    DataSet() = default;
    ~DataSet() override;

    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    /** Appends a child and takes ownership; returns it. */
    Data* addChildData(std::unique_ptr<Data> child);
    /** Deletes the child at index; an index past the end does nothing. */
    void removeChildData(int index);
    void clearChildData();
    /** The child at index, or null. */
    Data* getChildData(int index) const;
    int getNumChildren() const { return static_cast<int>(m_children.size()); }

    bool saveToStream(juce::OutputStream* stream) override;
    bool loadFromStream(juce::InputStream* stream) override;
    int getStreamLength() override;
    void initialize() override;
    bool isReady() const override;

private:
    std::vector<std::unique_ptr<Data>> m_children;
};
