/*
 * Sends the inquiry as the single step of a frame, keeps the identity fields of the reply, and
 * rejects a reply whose Value6 is zero by throwing.
 */
#include "common/UsbSession/DeviceInquiry.h"

#include "common/Base/Exception.h"

bool DeviceInquiry::process()
{
    return runFrame(
        [this]
        {
            beginJob();
            UsbSessionStep step;
            step.request = SysExCommand(SysExCommand::DeviceInquiryRequest);
            step.awaitedIds.add(SysExCommand::DeviceInquiryReply);
            step.sendKey = "Error_UsbFailedToSendDeviceInquiryRequest";
            step.receiveKey = "Error_UsbFailedToReceiveDeviceInquiryReply";
            const auto reply = runStep(step);

            // Stored ahead of the check, so the getters still describe a device that is then
            // rejected.
            m_channel = reply->getChannel();
            m_familyCode = reply->getParameter(SysExCommand::Value4);
            m_memberCode = reply->getParameter(SysExCommand::Value5);
            if (reply->getParameter(SysExCommand::Value6) == 0)
                throw Exception("Error_UsbTargetDeviceIsNotVexaGrainbox");
            setProgress(1.0);
            return true;
        });
}
