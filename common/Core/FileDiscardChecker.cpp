#include "common/Core/FileDiscardChecker.h"

#include "common/Core/Utilities.h"
#include "common/DataCenter/DataCenter.h"

bool FileDiscardChecker::check()
{
    auto* dataCenter = getDataCenter();
    return dataCenter == nullptr || !dataCenter->isModified();
}
