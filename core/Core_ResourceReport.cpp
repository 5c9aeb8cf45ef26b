/*
 * Reports resource files that cannot be read, and whole resource folders that are missing, on
 * standard error, each once per process. Both report functions and ForgetReportedResources share
 * one Reported record that is never destroyed and is guarded by its mutex. A file under a folder
 * already reported missing stays silent.
 */
#include "core/Core_ResourceReport.h"

#include "core/Core_DiskFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace Core
{

namespace
{

// The files reported so far. Never destroyed: a resource released while the
// process exits may still report.
struct Reported
{
    std::mutex mutex;
    std::set<std::string> paths;
    // Folders reported missing, each with a trailing '/'.
    std::set<std::string> missingFolders;
};

bool InMissingFolder(const Reported& reported, const std::string& nativePath)
{
    for (const std::string& folder : reported.missingFolders)
    {
        // Folders are stored with a trailing '/', so "data/tex/" matches "data/tex/a.png" but not
        // "data/texture.png".
        if (nativePath.compare(0, folder.size(), folder) == 0)
        {
            return true;
        }
    }
    return false;
}

Reported& GetReported()
{
    static Reported* reported = new Reported();
    return *reported;
}

std::string DescribeOpening(const std::string& nativePath)
{
    // The file is only opened, never read, so any successful open yields the generic text.
    std::FILE* stream = std::fopen(nativePath.c_str(), "rb");
    if (stream == nullptr)
    {
        return std::strerror(errno);
    }
    std::fclose(stream);
    return "its contents cannot be read";
}

} // namespace

void ReportUnreadableResource(const std::string& path, const std::string& problem, const std::string& fallback)
{
    const std::string nativePath = ToNativePath(path);
    Reported& reported = GetReported();
    const std::lock_guard<std::mutex> lock(reported.mutex);
    // Because of the short-circuit, a file under a missing folder is skipped without being
    // recorded. Otherwise a false insert result means the path was already reported.
    if (InMissingFolder(reported, nativePath) || !reported.paths.insert(nativePath).second)
    {
        return;
    }
    // The file is probed under the lock, and only once for each path.
    const std::string why = problem.empty() ? DescribeOpening(nativePath) : problem;
    std::fprintf(stderr, "%s: cannot read \"%s\" (%s); %s\n", program_invocation_short_name, nativePath.c_str(),
                 why.c_str(), fallback.c_str());
    std::fflush(stderr);
}

void ReportMissingResourceFolder(const std::string& path, const std::string& what, const std::string& advice)
{
    std::string nativePath = ToNativePath(path);
    // Trailing slashes are trimmed so that "a//" is stored as "a/", the same as "a".
    while (nativePath.size() > 1 && nativePath.back() == '/')
    {
        nativePath.pop_back();
    }
    Reported& reported = GetReported();
    const std::lock_guard<std::mutex> lock(reported.mutex);
    if (!reported.missingFolders.insert(nativePath + "/").second)
    {
        return;
    }
    std::fprintf(stderr, "%s: cannot find the folder \"%s\" (%s); %s\n", program_invocation_short_name,
                 nativePath.c_str(), what.c_str(), advice.c_str());
    std::fflush(stderr);
}

void ForgetReportedResources()
{
    Reported& reported = GetReported();
    const std::lock_guard<std::mutex> lock(reported.mutex);
    reported.paths.clear();
    reported.missingFolders.clear();
}

} // namespace Core
