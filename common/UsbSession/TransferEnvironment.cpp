#include "common/UsbSession/TransferEnvironment.h"

#include "common/Actions/ActionEnvironment.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Core/TransmitNoticeManager.h"
#include "common/Core/Utilities.h"

TransferEnvironment TransferEnvironment::makeDefaults()
{
    TransferEnvironment e;
    e.clearTransmitNotices = [] { clearTransmitNotice(); };
    e.resetCurrentSampleToPlayer = [](bool restart)
    {
        auto* player = getAudioPlayerManager();
        if (player == nullptr)
            return;
        const bool wasPlaying = player->isSamplePlaying();
        player->stopSample();
        player->sampleChanged(ActionEnvironment::get().getCurrentSampleNumber());
        if (restart && wasPlaying)
            player->playSample();
    };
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
