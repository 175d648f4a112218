#pragma once

#include "common/DataCenter/Data.h"

class BankData;

/** The chunk of a bank's parameters: its 64-byte image. */
class BankParameter : public Data
{
public:
    /** The bank is not owned. */
    explicit BankParameter(BankData* bank) : m_bank(bank) {}
    ~BankParameter() override = default;

    bool saveToStream(juce::OutputStream* stream) override;
    /** Applies the image only when all 64 bytes lie inside the payload;
        otherwise the bank's parameters stay as they were. */
    bool loadFromStream(juce::InputStream* stream) override;
    int getStreamLength() override { return 96; }
    juce::String getStreamId() override { return "4807BnkP"; }
    void initialize() override;

private:
    BankData* m_bank;
};
