/*
 * Gives the test process a private folder tree and points its environment variables there, so
 * isolateUserFolders() has to run before code that reads them. The created path stays in one
 * static string, which isolatedRoot() returns and removeUserFolders() deletes.
 */
#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace vxtest
{
namespace
{
std::string& rootPath()
{
    static std::string path;
    return path;
}
} // namespace

void isolateUserFolders()
{
    const char* base = std::getenv("TMPDIR");
    // mkdtemp() replaces the six X characters inside this string, so afterwards pattern holds the
    // real path.
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vxgbx-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a test folder");
    rootPath() = pattern;
    const std::string home = pattern + "/home";
    const std::string config = home + "/.config";
    const std::string temp = pattern + "/tmp";
    const std::string runtime = pattern + "/run";
    for (const auto& dir : {config, temp, runtime})
        std::filesystem::create_directories(dir);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("TMPDIR", temp.c_str(), 1);
#ifdef VXGBX_TEST_RESOURCES_DIR
    // The final 0 keeps a value that is already set.
    setenv("VXGBX_RESOURCES", VXGBX_TEST_RESOURCES_DIR, 0);
#endif
    setenv("VXGBX_NO_AUDIO", "1", 0);
}

void removeUserFolders()
{
    if (!rootPath().empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(rootPath(), ignored);
    }
}

std::string isolatedRoot()
{
    return rootPath();
}
} // namespace vxtest
