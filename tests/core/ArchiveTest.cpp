/*
 * Tests the object archive of Core::File in both its memory and its disk form. Each object is
 * framed by a present byte, its registered class name and a numeric id. The first write of an
 * object adds its own Write output after the frame, while later writes repeat only the frame,
 * which lets readers rebuild shared and cyclic graphs. Registered classes Node, Holder and List
 * drive reads through ReadRefPtr and ReadRefPtrVector. The tests cover the byte layout, round
 * trips, open modes, short and failed input and output, corrupt and truncated streams, the nesting
 * bound, and which objects stay alive when a read stops part way.
 */
#include "core/Core_DiskFile.h"
#include "core/Core_MemoryFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace archive_test
{

// A node with a value and a link: enough to build shared graphs.
class Node : public Core::Object
{
    CORE_DECLARE_OBJECT(Node)
public:
    Node() = default;
    explicit Node(std::int32_t v) : value(v) {}
    Node(const Node&) = default;

    // The link is written as a nested object, so a linked node's record appears inside its
    // owner's, or only as a frame if it was written already.
    void Write(Core::File& file) const override
    {
        file << value;
        file.WriteObject(link.Get());
    }
    void Read(Core::File& file) override
    {
        file >> value;
        // Reads in the order Write wrote: the value, then the linked object.
        Core::ReadRefPtr(file, link);
    }

    std::int32_t value = 0;
    Core::RefPtr<Node> link;
};

// Registers Node under "Test::Node", the class name that is written into streams and matched when
// reading them.
CORE_DEFINE_OBJECT(Node, "Test::Node", "Object", "ArchiveTest", __LINE__)

// Holds a Node; counts its destructions.
class Holder : public Core::Object
{
    CORE_DECLARE_OBJECT(Holder)
public:
    Holder() = default;
    Holder(const Holder&) = default;
    // Counting destructions lets a test see exactly when the archive lets go of a holder.
    ~Holder() override { ++destroyed; }

    // Holder overrides Read but not Write; the tests build its streams by hand.
    void Read(Core::File& file) override { Core::ReadRefPtr(file, node); }

    Core::RefPtr<Node> node;
    static inline int destroyed = 0;
};

CORE_DEFINE_OBJECT(Holder, "Test::Holder", "Object", "ArchiveTest", __LINE__)

// A list of nodes, for reads that fail half-way through a list.
class List : public Core::Object
{
    CORE_DECLARE_OBJECT(List)
public:
    List() = default;
    List(const List&) = default;

    // Reads a count and then that many objects, so a failure can happen between entries.
    void Read(Core::File& file) override { Core::ReadRefPtrVector(file, nodes); }

    std::vector<Core::RefPtr<Node>> nodes;
};

CORE_DEFINE_OBJECT(List, "Test::List", "Object", "ArchiveTest", __LINE__)

// Reads the framing of the next object: returns the id, or 0 for null.
std::uint32_t ReadFrame(Core::MemoryFile& file, std::string& className)
{
    // A zero byte on its own stands for a null object, with no name or id after it.
    std::uint8_t present = 0;
    file.Read(&present, 1);
    if (present == 0)
    {
        return 0;
    }
    std::uint32_t id = 0;
    // Only the frame is read; the caller reads whatever body follows.
    file >> className >> id;
    return id;
}

TEST(Archive, NullObjectIsOneZeroByte)
{
    Core::MemoryFile file;
    // A null object costs exactly one byte.
    file.WriteObject(nullptr);
    ASSERT_EQ(file.GetSize(), 1u);
    EXPECT_EQ(file.GetData()[0], 0);
    EXPECT_EQ(file.ReadObject(), nullptr);
    EXPECT_FALSE(file.Failed());
}

TEST(Archive, SharedObjectIsWrittenOnceWithItsId)
{
    Core::RefPtr<Node> a(new Node(11));
    Core::RefPtr<Node> b(new Node(22));
    Core::MemoryFile file;
    file.WriteObject(a.Get());
    file.WriteObject(b.Get());
    // This third write repeats a, which is already in the stream.
    file.WriteObject(a.Get());

    Core::MemoryFile frames(file.GetData(), file.GetSize());
    std::string name;
    std::int32_t value = 0;
    EXPECT_EQ(ReadFrame(frames, name), 1u);
    EXPECT_EQ(name, "Test::Node");
    frames >> value;
    EXPECT_EQ(value, 11);
    EXPECT_EQ(frames.ReadObject(), nullptr); // a's null link
    EXPECT_EQ(ReadFrame(frames, name), 2u);
    frames >> value;
    EXPECT_EQ(value, 22);
    EXPECT_EQ(frames.ReadObject(), nullptr);
    // The repeat of a is just its frame with id 1, so the stream ends right after it.
    EXPECT_EQ(ReadFrame(frames, name), 1u);
    EXPECT_EQ(frames.GetBytesLeft(), 0u);
}

// The graph A -> B -> A (a cycle through the link) plus a second top-level
// reference to A: both archive kinds give back one shared A.
void CheckGraphRoundTrip(Core::File& writer, const std::function<std::unique_ptr<Core::File>()>& reopen)
{
    {
        // Inside this scope the RefPtrs are the only owners; once it closes, only the written
        // bytes remain.
        Core::RefPtr<Node> a(new Node(1));
        Core::RefPtr<Node> b(new Node(2));
        a->link = b;
        b->link = a;
        writer.WriteObject(a.Get());
        writer.WriteObject(b.Get());
        writer.WriteObject(a.Get());
        b->link.Reset(); // break the cycle so both are freed
    }
    std::unique_ptr<Core::File> reader = reopen();
    Core::RefPtr<Node> first, second, third;
    // The three reads match the three writes: A with B nested as its link, then the bare frames of
    // B and A.
    Core::ReadRefPtr(*reader, first);
    Core::ReadRefPtr(*reader, second);
    Core::ReadRefPtr(*reader, third);
    ASSERT_FALSE(reader->Failed());
    ASSERT_TRUE(first && second && third);
    // Ids map repeated frames back to the objects already read, so the third read gives the first
    // object and the cycle closes.
    EXPECT_EQ(first.Get(), third.Get());
    EXPECT_EQ(first->link.Get(), second.Get());
    EXPECT_EQ(second->link.Get(), first.Get());
    EXPECT_EQ(first->value, 1);
    EXPECT_EQ(second->value, 2);
    // Breaks the read cycle for the same reason as above, so both nodes are freed.
    second->link.Reset();
}

TEST(Archive, GraphRoundTripInMemory)
{
    Core::MemoryFile file;
    // The reader copies the bytes only when CheckGraphRoundTrip calls reopen, after all the
    // writes.
    CheckGraphRoundTrip(file, [&] { return std::make_unique<Core::MemoryFile>(file.GetData(), file.GetSize()); });
}

class DiskArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep concurrent runs and different tests from sharing a
        // directory.
        directory = std::filesystem::temp_directory_path() /
                    ("core_archive_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
        path = (directory / "graph.sav").string();
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::filesystem::path directory;
    std::string path;
};

TEST_F(DiskArchive, GraphRoundTripOnDisk)
{
    auto writer = std::make_unique<Core::DiskFile>(path, Core::DiskFile::WriteMode);
    ASSERT_FALSE(writer->Failed());
    CheckGraphRoundTrip(*writer, [&] {
        // The writer must be closed before the file is reopened for reading, so that the bytes are
        // on disk.
        EXPECT_TRUE(writer->Close());
        return std::make_unique<Core::DiskFile>(path, Core::DiskFile::ReadMode);
    });
}

TEST_F(DiskArchive, BackslashPathsOpen)
{
    {
        // The scope closes the writer before the read below.
        Core::DiskFile file(path, Core::DiskFile::WriteMode);
        file << std::int32_t{5};
    }
    std::string engine = path;
    // Every forward slash becomes a backslash, and DiskFile still opens the same file.
    std::replace(engine.begin(), engine.end(), '/', '\\');
    Core::DiskFile file(engine, Core::DiskFile::ReadMode);
    std::int32_t value = 0;
    file >> value;
    EXPECT_EQ(value, 5);
}

TEST_F(DiskArchive, OpenModes)
{
    {
        std::ofstream existing(path, std::ios::binary);
        existing << "old contents";
    }
    {
        // Opening for writing truncates the existing file.
        Core::DiskFile file(path, Core::DiskFile::WriteMode);
        EXPECT_FALSE(file.Failed());
    }
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    // A mode of 2 is refused: the file is not opened and reports failure.
    Core::DiskFile none(path, 2);
    EXPECT_FALSE(none.IsOpen());
    EXPECT_TRUE(none.Failed());

    Core::DiskFile missing((directory / "missing.sav").string(), Core::DiskFile::ReadMode);
    EXPECT_TRUE(missing.Failed());
    std::int32_t value = 42;
    // A read from a file that never opened leaves the target untouched and yields no object.
    missing >> value;
    EXPECT_EQ(value, 42); // the value keeps what it held
    EXPECT_EQ(missing.ReadObject(), nullptr);
}

TEST_F(DiskArchive, ReadIsBoundedByTheFile)
{
    {
        Core::DiskFile file(path, Core::DiskFile::WriteMode);
        // Two bytes on disk against the four-byte read below.
        file << std::uint16_t{7};
    }
    Core::DiskFile file(path, Core::DiskFile::ReadMode);
    EXPECT_EQ(file.GetBytesLeft(), 2u);
    std::uint32_t value = 99;
    // The short read copies nothing, so value keeps 99, and the file records ShortRead.
    file >> value;
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(file.GetError(), Core::FileError::ShortRead);
}

// /dev/full takes the open and refuses every byte: a write past the stream's
// buffer fails at once, a small one when the close flushes it.
TEST(Archive, FailedDiskWritesAreReported)
{
    {
        Core::DiskFile file("/dev/full", Core::DiskFile::WriteMode);
        ASSERT_FALSE(file.Failed());
        // Four bytes fit in the stream's buffer, so the failure only shows when Close flushes
        // them.
        file << std::int32_t{1};
        EXPECT_FALSE(file.Close());
        EXPECT_EQ(file.GetError(), Core::FileError::StreamFailure);
    }
    {
        Core::DiskFile file("/dev/full", Core::DiskFile::WriteMode);
        const std::vector<std::uint8_t> large(1 << 20, 7);
        // A 1 MiB write exceeds the buffer and fails before Close is called.
        file.Write(large.data(), static_cast<std::uint32_t>(large.size()));
        EXPECT_EQ(file.GetError(), Core::FileError::StreamFailure);
        EXPECT_FALSE(file.Close());
    }
}

TEST(Archive, MemoryFileSizeAndPosition)
{
    const std::uint8_t bytes[] = {1, 0, 2, 0};
    // Read as two 16-bit values, the bytes give 1 and 2.
    Core::MemoryFile file(bytes, sizeof bytes);
    EXPECT_EQ(file.GetSize(), 4u);
    std::uint16_t first = 0;
    file >> first;
    // Writes go to the end, after the four starting bytes, while reading continues from its own
    // position.
    file << std::uint16_t{3};
    EXPECT_EQ(file.GetSize(), 6u);
    std::uint16_t second = 0, third = 0;
    // Reading goes on through the original bytes and into the appended 3.
    file >> second >> third;
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 3);

    // Two bytes left, four asked for: nothing is copied, the position stays.
    Core::MemoryFile shortFile(bytes, 2);
    std::uint32_t value = 0xABCDABCD;
    shortFile >> value;
    EXPECT_EQ(value, 0xABCDABCDu);
    EXPECT_EQ(shortFile.GetReadPosition(), 0u);
    EXPECT_TRUE(shortFile.Failed());
}

TEST(Archive, TruncatedStreamsAreRejectedAtEveryCut)
{
    Core::RefPtr<Node> a(new Node(1));
    a->link = new Node(2);
    Core::MemoryFile full;
    full.WriteObject(a.Get());
    full.WriteObject(a.Get());

    // Each cut keeps a prefix of 1 to size - 1 bytes, and every such prefix must leave the file
    // failed.
    for (std::uint32_t cut = 1; cut < full.GetSize(); ++cut)
    {
        // A buffer of exactly `cut` bytes so the sanitizer sees any overrun.
        std::vector<std::uint8_t> bytes(full.GetData(), full.GetData() + cut);
        Core::MemoryFile file(bytes.data(), cut);
        Core::RefPtr<Node> first, second;
        Core::ReadRefPtr(file, first);
        Core::ReadRefPtr(file, second);
        EXPECT_TRUE(file.Failed()) << "cut at " << cut;
        if (first && first->link)
        {
            first->link->link.Reset();
        }
    }
}

TEST(Archive, UnknownClassStopsTheReader)
{
    Core::MemoryFile file;
    // A hand-made frame with an unregistered class name, id 1 and a body of 5, followed by a real
    // Node.
    file << std::uint8_t{1} << std::string("Nobody::Knows") << std::uint32_t{1} << std::int32_t{5};
    Core::RefPtr<Node> node(new Node(3));
    file.WriteObject(node.Get());

    Core::MemoryFile reader(file.GetData(), file.GetSize());
    EXPECT_EQ(reader.ReadObject(), nullptr);
    EXPECT_EQ(reader.GetError(), Core::FileError::UnknownClass);
    // The unknown name is kept so it can be reported.
    EXPECT_EQ(reader.GetUnknownClassName(), "Nobody::Knows");
    // After an unknown class the reader stops, so the valid Node after it is not returned.
    EXPECT_EQ(reader.ReadObject(), nullptr);
}

TEST(Archive, CorruptFramesAreRejected)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        Core::FileError error;
    };
    // A class-name length is four little-endian bytes, as 6, 0, 0, 0 for "Object" shows. 0xFF 0xFF
    // 0xFF 0x7F asks for 2147483647 characters and is bad data. A length of 20 with two bytes
    // present is a short read, and so is an id with one of its four bytes. The last frame is
    // complete but names "Object", not a Node.
    const Case cases[] = {
        {"huge class name", {1, 0xFF, 0xFF, 0xFF, 0x7F, 'O'}, Core::FileError::BadData},
        {"name longer than data", {1, 20, 0, 0, 0, 'O', 'b'}, Core::FileError::ShortRead},
        {"missing id", {1, 6, 0, 0, 0, 'O', 'b', 'j', 'e', 'c', 't', 1}, Core::FileError::ShortRead},
        {"object of the wrong class", {1, 6, 0, 0, 0, 'O', 'b', 'j', 'e', 'c', 't', 1, 0, 0, 0},
         Core::FileError::BadData},
    };
    for (const Case& c : cases)
    {
        Core::MemoryFile file(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
        Core::RefPtr<Node> node;
        // On any of these errors the target stays empty.
        Core::ReadRefPtr(file, node);
        EXPECT_FALSE(node) << c.what;
        EXPECT_EQ(file.GetError(), c.error) << c.what;
    }
}

// A holder whose member record refers back to the holder itself: the wrong
// class for the member, so the stream is bad, but the holder is still being
// read and belongs to its reader, which must get it alive.
TEST(Archive, WrongClassReferringBackToAnObjectBeingReadLeavesItToItsReader)
{
    Core::MemoryFile file;
    // This is Holder id 1; its Read then meets a second frame carrying the same id 1, a reference
    // back to the holder itself.
    file << std::uint8_t{1} << std::string("Test::Holder") << std::uint32_t{1};
    file << std::uint8_t{1} << std::string("Test::Holder") << std::uint32_t{1};

    Holder::destroyed = 0;
    Core::RefPtr<Holder> holder;
    Core::ReadRefPtr(file, holder);
    // The referenced object is a Holder, not the Node the member needs, so the stream is bad data.
    EXPECT_EQ(file.GetError(), Core::FileError::BadData);
    // The holder is not destroyed while its own read is still running.
    EXPECT_EQ(Holder::destroyed, 0);
    ASSERT_TRUE(holder);
    EXPECT_FALSE(holder->node);
    // The archive holds what it read until it goes.
    EXPECT_EQ(file.GetOutsideReferenceCount(*holder), 1u);
    // Dropping the caller's reference leaves the archive's, so the holder lives on.
    holder.Reset();
    EXPECT_EQ(Holder::destroyed, 0);
    // Clearing the object table releases the last reference.
    file.ClearObjectTable();
    EXPECT_EQ(Holder::destroyed, 1);
}

// A list of nodes whose read fails after it took a node still being read
// further up: dropping the list must not free that node under its reader.
TEST(Archive, AFailedListDoesNotFreeAnObjectStillBeingRead)
{
    // Baseline of live objects, compared once the file and the node are gone.
    const std::int32_t live = Core::GetLiveObjectCount();
    {
        Core::MemoryFile file;
        // Node id 1 with value 5; its link is the list below.
        file << std::uint8_t{1} << std::string("Test::Node") << std::uint32_t{1} << std::int32_t{5};
        file << std::uint8_t{1} << std::string("Test::List") << std::uint32_t{2};
        // The list declares two entries. The first refers back to node 1, which is still being
        // read, and the second has only a present byte.
        file << std::uint32_t{2} << std::uint8_t{1} << std::string("Test::Node") << std::uint32_t{1};
        file << std::uint8_t{1}; // the second entry ends early
        Core::RefPtr<Node> node;
        // The failure inside the list leaves the node with its value and no link.
        Core::ReadRefPtr(file, node);
        EXPECT_TRUE(file.Failed());
        ASSERT_TRUE(node);
        EXPECT_EQ(node->value, 5);
        EXPECT_FALSE(node->link);
    }
    // Every object the read created is gone once the file and the node leave scope.
    EXPECT_EQ(Core::GetLiveObjectCount(), live);
}

// A chain of `length` nodes, each the link of the one before, as a stream
// of nested records; built flat so the writer does not recurse.
std::vector<std::uint8_t> NestedChain(std::uint32_t length)
{
    Core::MemoryFile file;
    for (std::uint32_t id = 1; id <= length; ++id)
    {
        // Each record's body is its value 7 followed directly by the next record, which becomes
        // its link.
        file << std::uint8_t{1} << std::string("Test::Node") << id << std::int32_t{7};
    }
    // The last node's link is null.
    file << std::uint8_t{0};
    return file.GetBuffer();
}

TEST(Archive, NestingDeeperThanTheBoundIsRefusedWithoutRunningTheStackOut)
{
    struct Case
    {
        std::uint32_t length;
        Core::FileError error;
    };
    // A chain exactly MaxObjectDepth long reads cleanly; one node more, or 100000, is bad data.
    const Case cases[] = {
        {Core::File::MaxObjectDepth, Core::FileError::None},
        {Core::File::MaxObjectDepth + 1, Core::FileError::BadData},
        {100000, Core::FileError::BadData},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::uint8_t> bytes = NestedChain(c.length);
        Core::MemoryFile file(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        Core::RefPtr<Node> head;
        Core::ReadRefPtr(file, head);
        EXPECT_EQ(file.GetError(), c.error) << c.length;
        // Even a refused chain returns its head.
        ASSERT_TRUE(head) << c.length;
        std::uint32_t chained = 0;
        for (const Node* node = head.Get(); node != nullptr; node = node->link.Get())
        {
            ++chained;
        }
        // When a chain is too deep, the reader keeps its first MaxObjectDepth nodes.
        EXPECT_EQ(chained, std::min(c.length, Core::File::MaxObjectDepth)) << c.length;
    }
}

TEST(Archive, RefPtrVectorCountIsChecked)
{
    Core::MemoryFile file;
    // A count of 1000000 with no entries after it.
    file << std::uint32_t{1000000};
    std::vector<Core::RefPtr<Node>> nodes(2);
    Core::ReadRefPtrVector(file, nodes);
    EXPECT_TRUE(file.Failed());
    // The failed read leaves the vector as it was: two empty pointers.
    EXPECT_EQ(nodes.size(), 2u);

    // A null entry must round-trip as null next to a real node.
    std::vector<Core::RefPtr<Node>> written{Core::RefPtr<Node>(new Node(4)), nullptr};
    Core::MemoryFile good;
    Core::WriteRefPtrVector(good, written);
    std::vector<Core::RefPtr<Node>> read;
    // The count written by WriteRefPtrVector brings back both entries in order.
    Core::ReadRefPtrVector(good, read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->value, 4);
    EXPECT_FALSE(read[1]);
}

} // namespace archive_test
