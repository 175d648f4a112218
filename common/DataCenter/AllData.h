#pragma once

#include "common/DataCenter/DataSet.h"

class BankDataInformation;
class BankSet;
class GlobalData;

/** The whole instrument: the eight stored banks and the global settings. */
class AllData : public DataSet
{
public:
    AllData();
    AllData(const AllData& other);
    AllData& operator=(const AllData& other);
    ~AllData() override;

    /** Bank set, then global data. */
    void assign(const AllData& other);

    BankSet* getBankSet() const;
    GlobalData* getGlobalData() const;
    const BankDataInformation* getBankDataInformation(int index) const;
    /** Nothing when a equals b or either is outside 0 to 7. */
    void copyBank(int from, int to);
    void swapBank(int a, int b);

    /** Every slot is usable and the per-user temporary folder could be made
        safe. */
    bool isReady() const override;

    /** Reads the banks and the global settings; throws Exception, with all
        of them unchanged, when any part cannot be read. */
    bool loadFromStream(juce::InputStream* stream) override;

    juce::String getStreamId() override { return "4807AllD"; }

    /** The per-user folder of the temporary bank files. */
    static juce::File getTemporaryFolder();
};
