#pragma once

#include "common/UsbSession/TransferJob.h"

class GlobalData;

/** Fetches the instrument's global settings into a GlobalData the caller hands
    over, without undo: received into a working copy, they are set on the
    message thread on success, followed by the data-changed message. */
class GlobalReceive : public TransferJob
{
public:
    /** The settings are not owned and must outlive the job. */
    explicit GlobalReceive(GlobalData* global);

    /** False while the job runs; otherwise stores the settings. */
    bool setGlobalData(GlobalData* global);

protected:
    bool process() override;

private:
    GlobalData* m_global;
};
