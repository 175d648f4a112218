/*
 * Keeps the transmit flags and announces their changes. The member functions store first and
 * broadcast afterwards, so a listener that reacts to the message reads the new value. The free
 * functions at the end find the GUI controller's manager anew at each call and forward to it,
 * which lets callers use them without holding a manager.
 */
#include "common/Core/TransmitNoticeManager.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"

void TransmitNoticeManager::clearNotice()
{
    // Each store is atomic but the loop as a whole is not: a reader on another thread may see some
    // flags cleared and others still set. One message follows for the whole set.
    for (auto& notice : m_sampleNotices)
        notice.store(false);
    m_patternNotice.store(false);
    broadcastChanged();
}

void TransmitNoticeManager::setSampleNotice(int n, bool on)
{
    // Index 35 is the last one accepted and 36 is refused. The check must precede the cast, which
    // would turn -1 into a huge index.
    if (n < 0 || n >= kNumSamples)
        return;
    m_sampleNotices[static_cast<size_t>(n)].store(on);
    broadcastChanged();
}

bool TransmitNoticeManager::getSampleNotice(int n) const
{
    if (n < 0 || n >= kNumSamples)
        return false;
    return m_sampleNotices[static_cast<size_t>(n)].load();
}

void TransmitNoticeManager::setPatternNotice(bool on)
{
    m_patternNotice.store(on);
    broadcastChanged();
}

void TransmitNoticeManager::broadcastChanged()
{
    broadcastMessage(new ApplicationMessage(MessageTransmitNoticeChanged), nullptr);
}

namespace
{
// Null as soon as one link of the chain from Host to controller to manager is missing.
TransmitNoticeManager* getTransmitNoticeManager()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    auto* controller = host != nullptr ? host->getGuiController() : nullptr;
    return controller != nullptr ? controller->getTransmitNoticeManager() : nullptr;
}
} // namespace

void clearTransmitNotice()
{
    if (auto* notices = getTransmitNoticeManager())
        notices->clearNotice();
}

void setSampleTransmitNotice(int n, bool on)
{
    if (auto* notices = getTransmitNoticeManager())
        notices->setSampleNotice(n, on);
}

bool getSampleTransmitNotice(int n)
{
    auto* notices = getTransmitNoticeManager();
    return notices != nullptr && notices->getSampleNotice(n);
}

void setPatternTransmitNotice(bool on)
{
    if (auto* notices = getTransmitNoticeManager())
        notices->setPatternNotice(on);
}

bool getPatternTransmitNotice()
{
    auto* notices = getTransmitNoticeManager();
    return notices != nullptr && notices->getPatternNotice();
}
