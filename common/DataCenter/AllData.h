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

    /** Every part of the tree is usable (a slot without its temporary file
        keeps its bank in memory and counts as usable). */
    bool isReady() const override;

    /** Makes every tree report itself unprepared, so that tests can reach the
        start-up's failure path. */
    static void setPreparationRefusedForTesting(bool refused);

    /** Reads the banks and the global settings; throws Exception, with all
        of them unchanged, when any part cannot be read. */
    bool loadFromStream(juce::InputStream* stream) override;

    juce::String getStreamId() override { return "4807AllD"; }

    /** The per-user folder of the temporary bank files. */
    static juce::File getTemporaryFolder();
};
