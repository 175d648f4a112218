#include "common/DataCenter/DataCenter.h"

DataCenter::DataCenter(StringTable* stringTable)
    : m_stringTable(stringTable), m_allData(std::make_unique<AllData>())
{
}

DataCenter::~DataCenter() = default;
