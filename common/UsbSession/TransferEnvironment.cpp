/*
 * Keeps one environment, built from do-nothing defaults on the first get(); restoreDefaults
 * assigns over it, so references to it stay valid.
 */
#include "common/UsbSession/TransferEnvironment.h"

TransferEnvironment TransferEnvironment::makeDefaults()
{
    TransferEnvironment e;
    e.clearTransmitNotices = [] {};
    e.resetCurrentSampleToPlayer = [](bool) {};
    return e;
}

TransferEnvironment& TransferEnvironment::get()
{
    static TransferEnvironment environment = makeDefaults();
    return environment;
}

void TransferEnvironment::restoreDefaults()
{
    get() = makeDefaults();
}
