/*
 * Decides whether the current data may be dropped, asking the user only when they are modified and
 * there is a GUI controller. Without a Host or data centre the answer is no.
 */
#include "common/Core/FileDiscardChecker.h"

#include "common/Core/FileManager.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/DataCenter.h"

bool FileDiscardChecker::execute()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    auto* dataCenter = getDataCenter();
    if (host == nullptr || dataCenter == nullptr)
        return false;
    if (host->getGuiController() == nullptr || !dataCenter->isModified())
        return true;
    switch (showYesNoCancelBox(juce::AlertWindow::QuestionIcon, getLocalizedString("FileDiscardCheck_Title"),
                               getLocalizedString("FileDiscardCheck_Message")))
    {
    case 1:
        // A save that fails, or whose chooser is cancelled, gives false, so the data stay.
        return host->getFileManager() != nullptr && host->getFileManager()->saveBankData();
    case 2:
        return true;
    default:
        return false; // Cancel, or another modal dialog holds the bracket
    }
}
