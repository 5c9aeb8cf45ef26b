#pragma once

// Shared by every fuzz target: the promises a reader makes, checked on each
// input, and the input as a file for readers that open one.

#include "core/Core_File.h"
#include "core/Core_MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace Fuzz
{

using Bytes = std::vector<std::uint8_t>;

// A broken promise is a finding: report it and abort, so that libFuzzer
// keeps the input and a replay fails.
inline void Require(bool holds, const char* promise)
{
    if (!holds)
    {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

// What `write` puts in a fresh archive.
template <class Write>
Bytes WrittenBytes(Write&& write)
{
    Core::MemoryFile file;
    write(file);
    return file.GetBuffer();
}

// The folder the input files go to: $TMPDIR when it is set, else /tmp.
inline std::string InputFolder()
{
    const char* set = std::getenv("TMPDIR");
    std::string folder = set != nullptr && set[0] != '\0' ? set : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
    {
        folder.pop_back();
    }
    return folder;
}

// The input as a file of its own, for readers that take a file name. The
// file is removed when its owner goes, so the owner must outlive every
// open of the file by the reader. The name is one per process and
// extension and keeps `extension`, which some readers dispatch on; two
// owners with the same extension must therefore not live at once.
class InputFile
{
public:
    InputFile(const std::uint8_t* data, std::size_t size, const char* extension)
    {
        static const std::string base = InputFolder() + "/brillow-fuzz-" + std::to_string(::getpid());
        path_ = base + extension;
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr)
        {
            std::fprintf(stderr, "cannot write %s\n", path_.c_str());
        }
        Require(file != nullptr, "the input file can be written");
        const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        const bool whole = std::fclose(file) == 0 && written;
        if (!whole)
        {
            std::remove(path_.c_str());
        }
        Require(whole, "the input file is written whole");
    }
    ~InputFile() { std::remove(path_.c_str()); }

    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace Fuzz
