#pragma once

#include "common/UsbSession/TransferJob.h"

class GlobalData;

/** Sends global settings, their 16-byte image, to the instrument. */
class GlobalWrite : public TransferJob
{
public:
    /** The settings are not owned and must outlive the job. */
    explicit GlobalWrite(GlobalData* global);

    /** False while the job runs; otherwise stores the settings. */
    bool setGlobalData(GlobalData* global);

protected:
    bool process() override;

private:
    GlobalData* m_global;
};
