#pragma once

#include "common/UsbSession/UsbSession.h"

/** Makes sure the instrument at the other end really is the sampler and
    learns the channel it answers on: sends the universal device inquiry and
    checks the identity reply. Jobs run it with execute() on their own thread
    before their first request; it is never started on its own. */
class DeviceInquiry : public UsbSession
{
public:
    DeviceInquiry() = default;

    /** The identity reply's channel, family code and member code; set even when
        the reply names another device. */
    int getChannel() const { return m_channel; }
    int getFamilyCode() const { return m_familyCode; }
    int getMemberCode() const { return m_memberCode; }

protected:
    bool process() override;

private:
    int m_channel = 0;
    int m_familyCode = 0;
    int m_memberCode = 0;
};
