/*
 * Builds folder paths as text and, on request, creates the folders on disk. The application data
 * and music getters each choose a base folder and hand it to Append, which adds the optional parts
 * and calls MakeDirectoryRecursively when create is set. The path comes back whether or not the
 * folders could be made.
 */
#include "library/tbx/CTBXPath.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

juce::String GetUserName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr && entry->pw_name != nullptr ? juce::String::fromUTF8(entry->pw_name)
                                                         : juce::String();
}

int CTBXPath::MakeDirectoryRecursively(const juce::String& path)
{
    const std::string bytes = path.toStdString();
    // Each prefix that ends before a slash is made first, so a parent exists before its child:
    // "/a/b" makes "/a", then "/a/b" after the loop. Starting at 1 skips the empty prefix before a
    // leading slash.
    for (std::size_t i = 1; i < bytes.size(); ++i)
    {
        if (bytes[i] == '/')
            ::mkdir(bytes.substr(0, i).c_str(), 0755);
    }
    if (!bytes.empty())
        ::mkdir(bytes.c_str(), 0755);
    return static_cast<int>(bytes.size());
}

juce::String CTBXPath::GetUniqueNameByNumbering(const juce::String& folder, const juce::String& prefix,
                                                const juce::String& suffix, int first)
{
    // Nothing is created here, so repeated calls give the same name until the caller makes the
    // file.
    for (int n = first;; ++n)
    {
        const juce::String name = prefix + juce::String(n) + suffix;
        if (!juce::File(folder + juce::File::getSeparatorString() + name).exists())
            return name;
    }
}

namespace
{
juce::String Append(juce::String path, const juce::String& first, const juce::String& second, bool create)
{
    // An empty part adds no separator, and the second part is added even when the first is empty.
    if (first.isNotEmpty())
        path += juce::File::getSeparatorString() + first;
    if (second.isNotEmpty())
        path += juce::File::getSeparatorString() + second;
    if (create)
        CTBXPath::MakeDirectoryRecursively(path);
    return path;
}
} // namespace

juce::String CTBXPath::GetApplicationDataPath(bool perUser, bool create, const juce::String& company,
                                              const juce::String& application)
{
    juce::String base = "/usr/local/share";
    if (perUser)
    {
        const auto xdg = juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
        // An unset, empty or relative value falls back to the default; juce::File expands the
        // tilde to the home folder.
        base = xdg.startsWithChar('/') ? xdg : juce::File("~/.local/share").getFullPathName();
    }
    return Append(base, company, application, create);
}

juce::String CTBXPath::GetMusicFolderPath(bool create, const juce::String& first, const juce::String& second)
{
    const auto music = juce::File::getSpecialLocation(juce::File::userMusicDirectory).getFullPathName();
    return Append(music, first, second, create);
}
