/*
 * Tests the PAL file-system layer against real files on disk. It checks the executable's name and
 * directory, engine paths written with backslashes that resolve ignoring case below the
 * executable, their native slash form, directory listing for long and missing paths, and the
 * directory and system-file queries. Core::DiskFile reads and writes through that resolution, so
 * ReadThroughDiskFile turns an open failure into the marker "<failed>" that a case can expect.
 * ScratchDirectory and UniqueTempPath give a test a folder named with the process id, cleared
 * before use and removed when the test ends.
 */
#include "pal/PAL_FileSystem.h"

#include "core/Core_DiskFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace file_system_test
{

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text)
{
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next line uses it.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadThroughDiskFile(const std::string& enginePath)
{
    Core::DiskFile file(enginePath, Core::DiskFile::ReadMode);
    if (file.Failed())
    {
        return "<failed>";
    }
    // The string is sized from the bytes left after opening, so the whole file comes back in one
    // read.
    std::string text(static_cast<std::size_t>(file.GetBytesLeft()), '\0');
    file.Read(text.data(), static_cast<std::uint32_t>(text.size()));
    return text;
}

// A scratch folder that goes away with the test.
class ScratchDirectory
{
public:
    explicit ScratchDirectory(const fs::path& path) : path_(path)
    {
        // Removing first clears leftovers from an earlier run that ended before its destructor
        // ran.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDirectory() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

fs::path UniqueTempPath(const char* stem)
{
    // The process id keeps concurrent runs of the suite from sharing a folder.
    return fs::temp_directory_path() / (std::string(stem) + "-" + std::to_string(getpid()));
}

TEST(FileSystem, ExecutableNameAndDirectory)
{
    // The expected name is the test binary's own, so this holds only when the suite is built as
    // test_pal.
    EXPECT_EQ(PAL::GetExecutableName(), "test_pal");
    const std::string& directory = PAL::GetExecutableDirectory();
    ASSERT_FALSE(directory.empty());
    // The directory comes without a trailing slash, which the joins with "/" here and "\\" below
    // rely on.
    EXPECT_NE(directory.back(), '/');
    EXPECT_TRUE(fs::exists(directory + "/" + PAL::GetExecutableName()));
}

TEST(FileSystem, ResourcePathsResolveBelowTheExecutableIgnoringCase)
{
    // Below the executable's directory, as the game's resources are.
    ScratchDirectory scratch(fs::path(PAL::GetExecutableDirectory()) /
                             ("PathProbe" + std::to_string(getpid())));
    // Only the folder's own name is kept, because the engine path is rebuilt from
    // GetExecutableDirectory with backslashes.
    const std::string probe = scratch.Path().filename().string();
    fs::create_directories(scratch.Path() / "Layers Collisions");
    WriteText(scratch.Path() / "Layers Collisions" / "level0_Layer1.txt", "walls");

    const std::string base = PAL::GetExecutableDirectory() + "\\" + probe;
    struct Case
    {
        std::string enginePath;
        std::string text;
    };
    // Every spelling of the existing file reads the same text. The last name has no file in any
    // case, so it must fail rather than match something else.
    const Case cases[] = {
        {base + "\\Layers Collisions\\level0_Layer1.txt", "walls"},
        {base + "\\LAYERS COLLISIONS\\LEVEL0_LAYER1.TXT", "walls"},
        {base + "\\layers collisions\\level0_layer1.txt", "walls"},
        {base + "\\Layers Collisions\\level9_layer1.txt", "<failed>"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ReadThroughDiskFile(c.enginePath), c.text) << c.enginePath;
    }

    // A new file lands in the existing directory under the name as spelled.
    {
        // The directory part matches "Layers Collisions" only when case is ignored. The new file
        // keeps the case as written, Saved.bin, which the check after the block expects.
        Core::DiskFile file(base + "\\layers COLLISIONS\\Saved.bin", Core::DiskFile::WriteMode);
        ASSERT_FALSE(file.Failed());
        file.Write("x", 1);
    }
    EXPECT_TRUE(fs::exists(scratch.Path() / "Layers Collisions" / "Saved.bin"));
}

TEST(FileSystem, NativeFormOfPaths)
{
    struct Case
    {
        std::string enginePath;
        std::string native;
    };
    // Each backslash becomes a slash and nothing else changes. An empty path stays empty, a
    // trailing separator is kept, and mixed separators and relative paths convert without the path
    // needing to exist.
    const Case cases[] = {
        {"", ""},
        {"\\no-such-root\\Fonts\\", "/no-such-root/Fonts/"},
        {"\\tmp\\game1.sav", "/tmp/game1.sav"},
        {"/no/such/dir\\File.txt", "/no/such/dir/File.txt"},
        {"relative\\name.txt", "relative/name.txt"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PAL::ToNativePath(c.enginePath), c.native) << c.enginePath;
    }
}

TEST(FileSystem, ListDirectoryHandlesLongPathsAndMissingOnes)
{
    ScratchDirectory scratch(UniqueTempPath("brillow-list"));
    // A path far longer than 260 characters.
    fs::path deep = scratch.Path();
    // Eight 40-character levels add 320 characters plus separators beyond the scratch folder,
    // which the assertion below confirms is over 300.
    for (int i = 0; i < 8; ++i)
    {
        deep /= std::string(40, static_cast<char>('a' + i));
    }
    fs::create_directories(deep / "Sub");
    WriteText(deep / "b.sav", "");
    WriteText(deep / "A.sav", "");
    ASSERT_GT(deep.string().size(), 300u);

    // Listing appends, so the entry already present stays first. The names are expected in byte
    // order with "." and "..", so uppercase A.sav comes before Sub and b.sav.
    std::vector<std::string> names{"kept"};
    PAL::ListDirectory(deep.string(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", ".", "..", "A.sav", "Sub", "b.sav"}));

    names.clear();
    // A missing path and a path to a plain file must both leave the list untouched.
    PAL::ListDirectory((scratch.Path() / "missing").string(), names);
    PAL::ListDirectory((deep / "b.sav").string(), names);
    EXPECT_TRUE(names.empty());
}

TEST(FileSystem, AttributeTestsAnswerFalseForMissingPaths)
{
    ScratchDirectory scratch(UniqueTempPath("brillow-attr"));
    WriteText(scratch.Path() / "file.txt", "");
    struct Case
    {
        std::string path;
        bool directory;
        bool system;
    };
    // /dev/null is the only case expected to be a system file. A missing path must answer false to
    // both questions.
    const Case cases[] = {
        {scratch.Path().string(), true, false},
        {(scratch.Path() / "file.txt").string(), false, false},
        {(scratch.Path() / "missing").string(), false, false},
        {"/dev/null", false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PAL::IsDirectory(c.path), c.directory) << c.path;
        EXPECT_EQ(PAL::IsSystemFile(c.path), c.system) << c.path;
    }
}

} // namespace file_system_test
