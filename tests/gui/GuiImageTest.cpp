/*
 * Tests GuiImage, which cuts a skin record into nine parts and queues the parts it draws as one
 * screen object. The tests check the parts' rectangles and texture coordinates, how the queued
 * object copies each part's context, and that drawing is kept until a setter changes something or
 * the clip changes. They also cover clipping, reskinning, skin files that cannot be used, and
 * stream reads that must fail on damaged bytes without changing the image. Each test reads what
 * one Draw call queued through the fixture's Queue().
 */
#include "GuiTestSupport.h"

#include "core/Core_ResourceReport.h"
#include "gui/GUI_Folders.h"
#include "gui/GUI_GuiImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <unistd.h>

namespace gui_image_test
{

using Core::RefPtr;
using GUI::GuiImage;
using GUI::NRectangle;
using GuiTest::Bytes;
using GuiTest::Written;

// Makes an image from the default button skin at the given size, placed at the origin until
// SetPosition moves it.
RefPtr<GuiImage> ButtonImage(float width, float height)
{
    return RefPtr<GuiImage>(new GuiImage(GUI::GetSkinPath(GUI::DefaultButtonSkin), GUI::Size{width, height}));
}

class GuiImages : public GuiTest::GuiTest
{
protected:
    // The parts `image` queued, in the order they draw: the image queues
    // them as one screen object, and nothing else is in the queue.
    std::vector<std::uint32_t> QueuedParts(const GuiImage& image)
    {
        std::vector<std::uint32_t> parts;
        const auto& objects = Queue().GetScreenObjects();
        // The image must have queued exactly its own drawn-parts object; anything else fails and
        // returns no parts.
        if (objects.size() != 1 || objects[0].Get() != image.GetDrawnParts().Get())
        {
            ADD_FAILURE() << objects.size() << " screen objects queued";
            return parts;
        }
        for (std::uint32_t i = 0; i < image.GetDrawnParts()->GetPartCount(); ++i)
        {
            parts.push_back(image.GetDrawnParts()->GetPart(i));
        }
        return parts;
    }

    // A clip the size of the whole screen, so it cuts no part of the test images.
    const NRectangle screen{0, 0, 1024, 768};
    // All nine parts in draw order, as QueuedParts lists them when no part is skipped.
    const std::vector<std::uint32_t> allParts{0, 1, 2, 3, 4, 5, 6, 7, 8};
};

TEST_F(GuiImages, NineSliceAtButtonSize)
{
    const RefPtr<GuiImage> image = ButtonImage(75, 25);
    image->SetPosition(Math::Vector2D(100, 50));
    // The button skin has seven records, one per state 0 to 6; later tests rely on this range.
    ASSERT_EQ(image->GetRecordCount(), 7u);
    const GUI::SkinRecord& r = image->GetRecords()[0];
    // Both side borders of record 0 are three pixels wide, which the expected rectangles below
    // depend on.
    ASSERT_EQ(r.leftColumnEnd, 3.0f);
    ASSERT_EQ(r.width - r.rightColumnStart, 3.0f);
    // Parts in order: top row, middle row, bottom row.
    const NRectangle expected[9] = {
        {100, 72, 3, 3},  {103, 72, 69, 3},  {172, 72, 3, 3},  //
        {100, 53, 3, 19}, {103, 53, 69, 19}, {172, 53, 3, 19}, //
        {100, 50, 3, 3},  {103, 50, 69, 3},  {172, 50, 3, 3},
    };
    // At 75 x 25 placed at (100, 50), the middle column is 75 - 3 - 3 = 69 wide and starts at 103,
    // so the right column starts at 172. The middle row is 25 - 6 = 19 high and starts at 53, so
    // the top row starts at 72.
    for (std::uint32_t p = 0; p < 9; ++p)
    {
        EXPECT_TRUE(image->GetPart(p) == expected[p]) << p;
    }
    // The centre maps the record's middle column and row only.
    const float tw = static_cast<float>(image->GetTexture()->GetWidth());
    const float th = static_cast<float>(image->GetTexture()->GetHeight());
    const GUI::TRectangle& centre = image->GetPart(4);
    // The texture coordinates are the record's texel positions divided by the texture's size, so
    // the centre samples only between the border lines.
    EXPECT_FLOAT_EQ(centre.GetTexCoord(0).x, (r.x + r.leftColumnEnd) / tw);
    EXPECT_FLOAT_EQ(centre.GetTexCoord(0).y, (r.y + r.bottomRowEnd) / th);
    EXPECT_FLOAT_EQ(centre.GetTexCoord(2).x, (r.x + r.rightColumnStart) / tw);
    EXPECT_FLOAT_EQ(centre.GetTexCoord(2).y, (r.y + r.topRowStart) / th);
    // The top-right corner maps the record's top-right corner.
    EXPECT_FLOAT_EQ(image->GetPart(2).GetTexCoord(2).x, (r.x + r.width) / tw);
    EXPECT_FLOAT_EQ(image->GetPart(2).GetTexCoord(2).y, (r.y + r.height) / th);

    image->Draw(*graphics, screen);
    EXPECT_EQ(QueuedParts(*image), allParts);
    // The queued object carries each part's quad as its context holds it,
    // with the contexts' shared texture, colour, depth and effect.
    const GUI::PartsRenderContext& drawn = *image->GetDrawnParts();
    const RefPtr<GUI::ImageRenderContext> first = image->GetContext(0);
    // Nine quads of two triangles each give 9 × 6 = 54 indices.
    EXPECT_EQ(drawn.GetIndexCount(), 54u);
    EXPECT_EQ(drawn.texture, first->texture);
    EXPECT_EQ(drawn.effect, first->effect);
    EXPECT_EQ(drawn.GetDepth(), first->depth);
    EXPECT_EQ(drawn.mode, first->mode);
    for (std::uint32_t p = 0; p < 9; ++p)
    {
        const GUI::ImageRenderContext& context = *image->GetContext(p);
        EXPECT_TRUE(context.color.x == drawn.color.x && context.color.y == drawn.color.y &&
                    context.color.z == drawn.color.z && context.color.w == drawn.color.w)
            << p;
        for (std::uint32_t corner = 0; corner < 4; ++corner)
        {
            // Part p's four vertices and texture coordinates sit at 4p to 4p + 3 in the shared
            // arrays.
            const Math::Vector3& vertex = drawn.vertices[4 * p + corner];
            EXPECT_TRUE(vertex.x == context.vertices[corner].x && vertex.y == context.vertices[corner].y &&
                        vertex.z == context.vertices[corner].z)
                << p;
            EXPECT_EQ(drawn.texCoords[4 * p + corner], context.texCoords[corner]) << p;
        }
        for (std::uint32_t i = 0; i < 6; ++i)
        {
            // Each part's indices are shifted by 4p so that they point at that part's own vertices
            // in the shared arrays.
            EXPECT_EQ(drawn.indices[6 * p + i], 4 * p + context.indices[i]) << p;
        }
    }
}

TEST_F(GuiImages, NarrowerThanItsBordersClampsAndSkipsTheMiddle)
{
    // A width of 4 is less than the 3 + 3 borders, so the middle column gets width 0 while both
    // corners keep 3 pixels and overlap.
    const RefPtr<GuiImage> image = ButtonImage(4, 25);
    const float widths[9] = {3, 0, 3, 3, 0, 3, 3, 0, 3};
    for (std::uint32_t p = 0; p < 9; ++p)
    {
        EXPECT_EQ(image->GetPart(p).GetWidth(), widths[p]) << p;
    }
    image->Draw(*graphics, screen);
    // The zero-width middle parts 1, 4 and 7 are left out of the queue.
    EXPECT_EQ(QueuedParts(*image), (std::vector<std::uint32_t>{0, 2, 3, 5, 6, 8}));
}

TEST_F(GuiImages, DrawingIsRetainedUntilSomethingChanges)
{
    const RefPtr<GuiImage> image = ButtonImage(75, 25);
    image->SetPosition(Math::Vector2D(10, 10));
    image->Draw(*graphics, screen);
    EXPECT_FALSE(image->IsDirty());
    // Clearing the queue makes the next check see only what the next draw queues.
    Queue().ClearScreenObjects();

    // Equal values leave it clean: the contexts are not refilled (the mark
    // left in one survives the next draw).
    image->SetPosition(Math::Vector2D(10, 10));
    image->SetWidth(75);
    image->SetModulationColor(Math::Vector4(1, 1, 1, 1));
    image->SetOpacity(1);
    image->SetDepth(0);
    image->SetState(0);
    // State 99 is past the last record, so it is ignored and the image stays clean.
    image->SetState(99);
    EXPECT_FALSE(image->IsDirty());
    // A mark put by hand into the centre context shows whether the next draw refills the contexts.
    image->GetContext(4)->vertices[0].x = -123.0f;
    image->Draw(*graphics, screen);
    EXPECT_EQ(image->GetContext(4)->vertices[0].x, -123.0f);
    EXPECT_EQ(QueuedParts(*image), allParts);

    // A new clip or a real change refills them.
    image->Draw(*graphics, NRectangle(0, 0, 1000, 700));
    // The new clip refills the contexts: the centre starts at the position 10 plus the 3-pixel
    // left border.
    EXPECT_EQ(image->GetContext(4)->vertices[0].x, 13.0f);
    image->SetState(2);
    EXPECT_TRUE(image->IsDirty());
    // An invisible image queues nothing, even though it is dirty.
    image->SetVisible(false);
    Queue().ClearScreenObjects();
    image->Draw(*graphics, screen);
    EXPECT_TRUE(Queue().GetScreenObjects().empty());
}

TEST_F(GuiImages, ClipCutsPartsAndLeavesOutsideOnesUnqueued)
{
    const RefPtr<GuiImage> image = ButtonImage(200, 60);
    image->SetPosition(Math::Vector2D(100, 100));
    // Only the left column and a bit of the middle are inside.
    image->Draw(*graphics, NRectangle(0, 0, 150, 768));
    EXPECT_EQ(QueuedParts(*image), (std::vector<std::uint32_t>{0, 1, 3, 4, 6, 7}));
    EXPECT_FALSE(image->GetContext(2)->visible);
    const RefPtr<GUI::ImageRenderContext> top = image->GetContext(1);
    ASSERT_TRUE(top->visible);
    // The top middle part's right vertex is moved onto the clip edge at 150.
    EXPECT_EQ(top->vertices[1].x, 150.0f);
}

TEST_F(GuiImages, ReskinKeepsTheStateWhereTheNewSkinHasIt)
{
    const RefPtr<GuiImage> button = ButtonImage(40, 20);
    button->SetState(5);
    button->SetOpacity(0.5f);
    button->SetDepth(4);
    // The new image takes state, opacity, depth and width from the button, but not its position.
    const RefPtr<GuiImage> radio =
        GuiImage::CreateReskinned(GUI::GetSkinPath(GUI::DefaultRadioButtonSkin), *button);
    EXPECT_EQ(radio->GetState(), 5u);
    EXPECT_EQ(radio->GetOpacity(), 0.5f);
    EXPECT_EQ(radio->GetDepth(), 4.0f);
    EXPECT_EQ(radio->GetWidth(), 40.0f);
    EXPECT_EQ(radio->GetPosition(), Math::Vector2D(0, 0));

    radio->SetState(8);
    const RefPtr<GuiImage> back = GuiImage::CreateReskinned(GUI::GetSkinPath(GUI::DefaultButtonSkin), *radio);
    // The button skin's records end at state 6, so state 8 falls back to 0.
    EXPECT_EQ(back->GetState(), 0u);
}

// Skin files that cannot be used: each reports its file and gives an image
// that draws nothing.
TEST_F(GuiImages, MalformedSkinFiles)
{
    // A folder of this process's own: test runs of other trees may run at the
    // same time.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("gui_malformed_skins_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Encodes a count in host byte order.
    const auto u32 = [](std::uint32_t value)
    {
        Bytes bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    };
    // A record of eight equal floats, 32 bytes in all.
    const auto record = [](float value)
    {
        Bytes bytes(32);
        for (int i = 0; i < 8; ++i)
        {
            std::memcpy(bytes.data() + 4 * i, &value, 4);
        }
        return bytes;
    };
    const auto join = [](Bytes a, const Bytes& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case
    {
        const char* name;
        bool exists;
        Bytes bytes;
    };
    // The cases are a missing file and an empty file. Then come a zero count, a count far past the
    // data, two records cut one byte short of the second, and a record of NaN values.
    const Case cases[] = {
        {"missing", false, {}},
        {"empty_file", true, {}},
        {"no_records", true, u32(0)},
        {"huge_count", true, join(u32(0xFFFFFFFFu), record(3))},
        {"cut_record", true, join(join(u32(2), record(3)), Bytes(31, 0))},
        {"not_a_number", true, join(u32(1), record(std::numeric_limits<float>::quiet_NaN()))},
    };
    for (const Case& c : cases)
    {
        const std::filesystem::path base = folder / c.name;
        // Any file left by an earlier run is removed first, so the missing case really is missing.
        std::filesystem::remove(base.string() + ".gui");
        if (c.exists)
        {
            std::ofstream(base.string() + ".gui", std::ios::binary)
                .write(reinterpret_cast<const char*>(c.bytes.data()),
                       static_cast<std::streamsize>(c.bytes.size()));
        }
        // Earlier reports are forgotten before capture, so the check of this case's stderr rests
        // only on this case.
        Core::ForgetReportedResources();
        testing::internal::CaptureStderr();
        const RefPtr<GuiImage> image(new GuiImage(base.string(), GUI::Size{75, 25}));
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find(std::string(c.name) + ".gui"), std::string::npos) << c.name << ": " << report;
        EXPECT_EQ(image->GetRecordCount(), 0u) << c.name;
        EXPECT_EQ(image->GetLeftBorder(), 0.0f) << c.name;
        image->SetState(0);
        // With no records, no state can be set, so the state stays 0.
        image->SetState(1);
        EXPECT_EQ(image->GetState(), 0u) << c.name;
        image->Draw(*graphics, screen);
        EXPECT_TRUE(Queue().GetScreenObjects().empty()) << c.name;
        // It still saves and reads back.
        const Bytes saved = Written([&](Core::File& file) { image->Write(file); });
        GuiImage read;
        Core::MemoryFile in(saved.data(), static_cast<std::uint32_t>(saved.size()));
        read.Read(in);
        // Even an image with no usable skin must write bytes that it can read again.
        EXPECT_FALSE(in.Failed()) << c.name;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(GuiImages, StreamRoundTripsAndRefusesDamage)
{
    const RefPtr<GuiImage> image = ButtonImage(120, 40);
    image->SetPosition(Math::Vector2D(33, 44));
    image->SetState(3);
    image->SetModulationColor(Math::Vector4(0.5f, 0.6f, 0.7f, 1));
    image->Draw(*graphics, NRectangle(0, 0, 500, 500));
    // WriteObject adds the object frame that ReadRefPtr below expects.
    const Bytes saved = Written([&](Core::File& file) { file.WriteObject(image.Get()); });

    Core::MemoryFile in(saved.data(), static_cast<std::uint32_t>(saved.size()));
    RefPtr<GuiImage> read;
    Core::ReadRefPtr(in, read);
    ASSERT_FALSE(in.Failed());
    ASSERT_TRUE(read);
    // Writing the read image again gives the same bytes, so every written field was read back.
    EXPECT_EQ(Written([&](Core::File& file) { file.WriteObject(read.Get()); }), saved);
    // A read image starts dirty, so its first draw fills its contexts.
    EXPECT_TRUE(read->IsDirty());
    EXPECT_EQ(read->GetState(), 3u);
    Queue().ClearScreenObjects();
    read->Draw(*graphics, NRectangle(0, 0, 500, 500));
    EXPECT_EQ(QueuedParts(*read), allParts);

    // Field offsets of the direct write (no object frame).
    const Bytes direct = Written([&](Core::File& file) { image->Write(file); });
    // The name takes four bytes more than its characters.
    const std::size_t nameBytes = 4 + image->GetName().size();
    const std::size_t textureSize = nameBytes + 9 * 48 + 16;
    const std::size_t current = textureSize + 8 + 1 + 16 + 16 + 8;
    const auto patched = [&](std::size_t offset, auto value)
    {
        Bytes bytes = direct;
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return bytes;
    };
    // Each damaged copy changes one field of the direct write to a value the reader must refuse.
    std::vector<Bytes> damaged = {
        patched(current, std::uint32_t{7}),              // current record = count
        patched(current + 4, std::uint32_t{0x08000000}), // count past the bytes
        patched(textureSize, 0.0f),                      // texture width 0
        patched(textureSize + 4, std::numeric_limits<float>::infinity()),
        patched(textureSize + 8, std::uint8_t{2}), // visible flag
    };
    // Copies of the write cut at every seventh byte, from zero bytes up, must all fail too.
    for (std::size_t cut = 0; cut < direct.size(); cut += 7)
    {
        damaged.emplace_back(direct.begin(), direct.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    const RefPtr<GuiImage> kept = ButtonImage(10, 10);
    // The bytes of the untouched image, compared after each failed read to prove that Read changed
    // nothing.
    const Bytes before = Written([&](Core::File& file) { kept->Write(file); });
    for (const Bytes& bytes : damaged)
    {
        Core::MemoryFile file(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        kept->Read(file);
        EXPECT_TRUE(file.Failed()) << bytes.size();
        EXPECT_EQ(Written([&](Core::File& out) { kept->Write(out); }), before) << bytes.size();
    }
}

TEST_F(GuiImages, CreatedByClassNameEmpty)
{
    // The class factory gives an empty image: it has no name and no texture.
    const RefPtr<Core::Object> object(Core::CreateObject("GUI::GuiImage"));
    GuiImage* image = dynamic_cast<GuiImage*>(object.Get());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->GetName().empty());
    EXPECT_FALSE(image->GetTexture());
    image->Draw(*graphics, screen);
    // An image without a texture queues nothing.
    EXPECT_TRUE(Queue().GetScreenObjects().empty());
}

} // namespace gui_image_test
