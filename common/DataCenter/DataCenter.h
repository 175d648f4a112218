#pragma once

#include <memory>

#include "common/DataCenter/AllData.h"

class BankData;
class StringTable;

/** Owner of the data tree, the current bank and the modified flag. */
class DataCenter
{
public:
    explicit DataCenter(StringTable* stringTable);
    virtual ~DataCenter();

    AllData* getAllData() const { return m_allData.get(); }
    BankData* getCurrentBank() const { return nullptr; }

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

private:
    StringTable* m_stringTable;
    std::unique_ptr<AllData> m_allData;
    bool m_modified = false;
};
