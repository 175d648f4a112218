/*
 * Finds out which version of a package is installed and whether it is recent enough. The receipt's
 * path is built from a root folder shared by all callers under a mutex, and the version text read
 * there is compared part by part as numbers.
 */
#include "library/tbx/CTBXLocalVersion.h"

#include "library/tbx/CInstallerInfoPlistParser.h"
#include "library/tbx/CTBXStringAssistance.h"

#include <mutex>

namespace
{
std::mutex rootMutex;
juce::String receiptsRoot = "/Library/Receipts";

juce::int64 leadingNumber(const juce::String& part)
{
    // Eighteen digits always fit a 64-bit integer. "12b3" gives 12, and a part without leading
    // digits gives 0.
    return part.initialSectionContainingOnly("0123456789").substring(0, 18).getLargeIntValue();
}
} // namespace

void CTBXLocalVersion::setReceiptsRoot(const juce::String& folder)
{
    const std::lock_guard<std::mutex> lock(rootMutex);
    receiptsRoot = folder;
}

juce::String CTBXLocalVersion::getReceiptsRoot()
{
    const std::lock_guard<std::mutex> lock(rootMutex);
    return receiptsRoot;
}

juce::String CTBXLocalVersion::getLocalVersionString(const juce::String& packageName)
{
    const CInstallerInfoPlistParser parser(getReceiptsRoot() + "/" + packageName + ".pkg");
    const auto version = parser.getValue("CFBundleShortVersionString");
    // The zero version makes a missing receipt lose against any latest version with a number above
    // 0 in its first three parts.
    return version.isEmpty() ? juce::String("0.0.0") : version;
}

bool CTBXLocalVersion::isAtLeast(const juce::String& version, const juce::String& latest)
{
    const auto local = CTBXStringAssistance::split(version.trim(), ".");
    const auto newest = CTBXStringAssistance::split(latest.trim(), ".");
    // "1.10" beats "1.9" because 10 is above 9 as a number. Parts beyond the shorter version are
    // not looked at, so "1.2" is at least "1.2.5".
    for (int i = 0; i < juce::jmin(local.size(), newest.size()); ++i)
    {
        const auto l = leadingNumber(local[i]);
        const auto n = leadingNumber(newest[i]);
        if (n > l)
            return false;
        if (n < l)
            return true;
    }
    return true;
}

bool CTBXLocalVersion::compareWithLatest(const juce::String& packageName, const juce::String& latestVersion)
{
    return isAtLeast(getLocalVersionString(packageName), latestVersion);
}
