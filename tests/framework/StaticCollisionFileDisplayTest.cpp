// Layers read their fixed walls from collision text files: all of a file or
// none of it, in file order, in the classic number notation.
#include "WorldTestSupport.h"

#include "collision/Collision_GeometricCollision.h"
#include "core/Core_DiskFile.h"
#include "core/Core_ResourceReport.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace static_collision_file_display_test
{

using WorldTest::WorldDisplayTest;

// Expected segment for one file record: pointA is (x1, y1), pointB is (x2, y2), and z and userId
// are compared with the shape's collision z and user id.
struct Seg
{
    float x1, y1, x2, y2;
    int z;
    std::uint32_t userId;
};

struct Circ
{
    float cx, cy, radius;
    int z;
    std::uint32_t userId;
};

// One file text and what reading it must give. The shape lists are filled only for cases whose
// error is null, since a refused file must add nothing.
struct FileCase
{
    const char* name;
    const char* text;
    std::vector<Seg> segments;
    std::vector<Circ> circles;
    // Null for a file that reads; else what the error must name.
    const char* error = nullptr;
};

// Binary mode keeps the text byte for byte, so the crlf case really hands the reader carriage
// returns. The case name keeps each file's path apart, and an existing file of that name is
// overwritten.
std::string WriteFile(const std::string& name, const std::string& text)
{
    const std::string path = testing::TempDir() + "layer_collision_" + name + ".txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

class StaticCollisionFileDisplayTest : public WorldDisplayTest
{
protected:
    Collision2D::CollisionLayer& CollisionLayerOf(const Velkor::Layer& layer)
    {
        return *Collision().GetLayer(layer.GetCollisionLayerIndex());
    }

    std::int32_t Segments(const Velkor::Layer& layer)
    {
        // GetCount runs one above the number of shapes the file added. A fresh layer is expected
        // to give 0 here, and record i is fetched below at index i + 1.
        return CollisionLayerOf(layer).GetCount(Collision2D::CollisionLayer::StaticLineSegments) - 1;
    }

    std::int32_t Circles(const Velkor::Layer& layer)
    {
        return CollisionLayerOf(layer).GetCount(Collision2D::CollisionLayer::StaticCircles) - 1;
    }
};

TEST_F(StaticCollisionFileDisplayTest, FilesReadWholeInFileOrderOrNotAtAll)
{
    // Cases above the blank line read; each case below it must fail with its error text. Worked
    // numbers: 5e0 reads as 5 and 9e1 as 90. In z_truncated_to_its_low_byte, 1.9 truncates to 1,
    // -1 keeps low byte 255, 256 keeps 0 and -0.5 truncates to 0. Separators such as ; | x / or :
    // divide fields, but blanks alone do not, so "1 2,3" fails. A negative count reads no records,
    // and 4294967295 is taken as a user id.
    const std::vector<FileCase> cases = {
        {"commas",
         "SEGMENTS 1\n-512,-384,512,-384,0,7\nCIRCLES 1\n0,0,40.5,0,9\n",
         {{-512, -384, 512, -384, 0, 7}},
         {{0, 0, 40.5f, 0, 9}}},
        {"any_separator_with_blanks",
         "s 2\n 1 ; 2 |3x 4 /5e0 : 6\n-7.5 ,+8, 9e1,10 ,11,12\nc 0",
         {{1, 2, 3, 4, 5, 6}, {-7.5f, 8, 90, 10, 11, 12}},
         {}},
        {"records_over_lines_and_trailing_text",
         "a 1 1,\n2\n,3,4\n,0,\n1 b 1\n5,6,\t7,0,2 whatever follows",
         {{1, 2, 3, 4, 0, 1}},
         {{5, 6, 7, 0, 2}}},
        {"count_zero_and_negative", "a 0 b -3", {}, {}},
        {"negative_segment_count_still_reads_circles", "a -3 b 1 1,2,3,4,5", {}, {{1, 2, 3, 4, 5}}},
        {"z_truncated_to_its_low_byte",
         "a 4 0,0,1,1,1.9,1 0,0,1,1,-1,2 0,0,1,1,256,3 0,0,1,1,-0.5,4 b 0",
         {{0, 0, 1, 1, 1, 1}, {0, 0, 1, 1, 255, 2}, {0, 0, 1, 1, 0, 3}, {0, 0, 1, 1, 0, 4}},
         {}},
        {"crlf",
         "SEGMENTS 1\r\n1,2,3,4,5,6\r\nCIRCLES 1\r\n1,2,3,4,4294967295\r\n",
         {{1, 2, 3, 4, 5, 6}},
         {{1, 2, 3, 4, 4294967295u}}},

        {"numbers_separated_by_blanks", "a 1\n1 2,3,4,5,6\nb 0\n", {}, {}, "segment record 1"},
        {"truncated_record",
         "a 1\n10.5,20.5,30.5,40.5\n",
         {},
         {},
         "segment record 1: the file ends inside it"},
        {"count_two_with_one_record", "a 2\n10.25,20.25,30.25,40.25,5,6\nb 0\n", {}, {}, "segment record 2"},
        {"huge_count", "a 2000000000\n1,2,3,4,5,6\nb 0\n", {}, {}, "2000000000"},
        {"count_beyond_32_bits", "a 4294967297\n1,2,3,4,5,6\nb 0\n", {}, {}, "segment section"},
        {"z_nan", "a 1\n1,2,3,4,nan,6\nb 0\n", {}, {}, "segment record 1"},
        {"z_beyond_float", "a 1\n1,2,3,4,1e39,6\nb 0\n", {}, {}, "segment record 1"},
        {"z_beyond_32_bits", "a 1\n1,2,3,4,3e9,6\nb 0\n", {}, {}, "segment record 1"},
        {"negative_user_id", "a 1\n1,2,3,4,5,-6\nb 0\n", {}, {}, "segment record 1"},
        {"bad_circle_after_good_segments",
         "a 1\n1,2,3,4,5,6\nb 2\n1,2,3,4,5\n1,2,x,4,5\n",
         {},
         {},
         "circle record 2"},
        {"no_circle_section", "a 1\n1,2,3,4,5,6\n", {}, {}, "circle section"},
        {"empty", "", {}, {}, "segment section"},
    };

    // Reported paths are forgotten first, so a path an earlier test already reported is reported
    // again and the report checks below can see it.
    Core::ForgetReportedResources();
    for (const FileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new layer per case keeps earlier cases' shapes out of each count.
        Velkor::Layer& layer = AddLayer();
        const std::string path = WriteFile(c.name, c.text);
        std::string error;
        // Stderr is captured around the read alone, so the report holds only what this file
        // produced.
        testing::internal::CaptureStderr();
        const bool read = layer.ReadInformation_StaticCollision(path, &error);
        const std::string report = testing::internal::GetCapturedStderr();

        if (c.error != nullptr)
        {
            EXPECT_FALSE(read);
            EXPECT_NE(error.find(path), std::string::npos) << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // The report names the path in native form, while the error string names it as it was
            // passed.
            EXPECT_NE(report.find(Core::ToNativePath(path)), std::string::npos) << report;
            EXPECT_NE(report.find(c.error), std::string::npos) << report;
            // Nothing stays after a failure, not even the valid segment that
            // bad_circle_after_good_segments reads before its bad circle.
            EXPECT_EQ(Segments(layer), 0);
            EXPECT_EQ(Circles(layer), 0);
            continue;
        }
        EXPECT_TRUE(read) << error;
        EXPECT_TRUE(report.empty()) << report;
        // These are assertions, not expectations, so the index loops below never run past the
        // shapes the layer holds.
        ASSERT_EQ(Segments(layer), static_cast<std::int32_t>(c.segments.size()));
        ASSERT_EQ(Circles(layer), static_cast<std::int32_t>(c.circles.size()));
        for (std::size_t i = 0; i < c.segments.size(); ++i)
        {
            const Seg& want = c.segments[i];
            const auto* shape =
                CollisionLayerOf(layer).GetStaticLineSegment(static_cast<std::uint32_t>(i + 1));
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->GetLineSegment()->pointA, Math::Vector2D(want.x1, want.y1));
            EXPECT_EQ(shape->GetLineSegment()->pointB, Math::Vector2D(want.x2, want.y2));
            EXPECT_EQ(shape->GetZ_Collision(), want.z);
            EXPECT_EQ(shape->GetUserId(), want.userId);
        }
        for (std::size_t i = 0; i < c.circles.size(); ++i)
        {
            const Circ& want = c.circles[i];
            const auto* shape = CollisionLayerOf(layer).GetStaticCircle(static_cast<std::uint32_t>(i + 1));
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->GetCircle()->center, Math::Vector2D(want.cx, want.cy));
            // Exact float comparison holds because every radius in the table, such as 40.5, is
            // exactly representable.
            EXPECT_EQ(shape->GetCircle()->radius, want.radius);
            EXPECT_EQ(shape->GetZ_Collision(), want.z);
            EXPECT_EQ(shape->GetUserId(), want.userId);
        }
    }
}

TEST_F(StaticCollisionFileDisplayTest, AMissingFileIsReportedOnceAndAddsNothing)
{
    Core::ForgetReportedResources();
    Velkor::Layer& layer = AddLayer();
    const std::string path = testing::TempDir() + "layer_collision_absent.txt";
    // The file must be absent. The result of remove is ignored, since a missing file is already
    // the wanted state.
    std::remove(path.c_str());

    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(layer.ReadInformation_StaticCollision(path, &error));
    // The error pointer is optional. This second read of the same path must not add a second
    // report.
    EXPECT_FALSE(layer.ReadInformation_StaticCollision(path));
    const std::string report = testing::internal::GetCapturedStderr();

    EXPECT_NE(error.find(path), std::string::npos) << error;
    const std::string native = Core::ToNativePath(path);
    const std::size_t first = report.find(native);
    ASSERT_NE(first, std::string::npos) << report;
    // A search from just past the first hit that finds nothing proves the path was reported only
    // once.
    EXPECT_EQ(report.find(native, first + 1), std::string::npos) << report;
    EXPECT_EQ(Segments(layer), 0);
    EXPECT_EQ(Circles(layer), 0);
    // The game goes on: the layer still steps.
    Tick();
}

TEST_F(StaticCollisionFileDisplayTest, AFileTheCollisionLayerCannotHoldAddsNothing)
{
    // 1,500 segments fit a layer once; the second read would pass the
    // layer's 2,999 segment slots.
    std::string text = "SEGMENTS 1500\n";
    for (int i = 0; i < 1500; ++i)
    {
        // Record i spans (i, 0) to (i, 10) with z 0 and user id i + 1; record 3, for example, is
        // "3,0,3,10,0,4".
        text += std::to_string(i) + ",0," + std::to_string(i) + ",10,0," + std::to_string(i + 1) + "\n";
    }
    text += "CIRCLES 1\n0,0,5,0,1\n";
    const std::string path = WriteFile("crowded", text);
    Velkor::Layer& layer = AddLayer();

    // The first read must succeed, or the second read would not test the slot limit.
    ASSERT_TRUE(layer.ReadInformation_StaticCollision(path));
    EXPECT_EQ(Segments(layer), 1500);
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(layer.ReadInformation_StaticCollision(path, &error));
    // The report is captured only to keep it off the output; its text is not checked.
    testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("slots"), std::string::npos) << error;
    // The counts are unchanged: the refused second read added none of its 1,500 segments or its
    // circle, and the first read's circle stays.
    EXPECT_EQ(Segments(layer), 1500);
    EXPECT_EQ(Circles(layer), 1);
}

} // namespace static_collision_file_display_test
