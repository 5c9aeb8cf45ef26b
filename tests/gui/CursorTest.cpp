/*
 * Checks the cursor image and the cursor manager against the fixture's graphics context and render
 * queue. On each Update the manager draws its current cursor at the mouse. A cursor is a 32 x 32
 * quad placed by its hot spot and cut at the window edge, and a cursor without a file draws
 * nothing. Records read back byte for byte, and damaged records fail without changing the object.
 * Each test reads the drawn quad back from the cursor's render context after Draw or Update.
 */
#include "GuiTestSupport.h"

#include "gui/GUI_Cursor.h"
#include "gui/GUI_Folders.h"

#include <gtest/gtest.h>

#include <limits>

namespace cursor_test
{

using Core::RefPtr;
using GUI::Cursor;
using GUI::CursorManager;
using GuiTest::Bytes;
using GuiTest::Written;

class Cursors : public GuiTest::GuiTest
{
protected:
    // The hot spot (0, 32) is the image's top-left corner in this y-up layout, so the mouse lands
    // on the quad's left and top edges in the tests below.
    static RefPtr<Cursor> Arrow()
    {
        RefPtr<Cursor> cursor(new Cursor(GUI::GetCursorPath("Arrow.png")));
        cursor->SetHotSpot(Math::Vector2D(0, 32));
        return cursor;
    }

    // The queued quad's left, bottom, right and top.
    struct Quad
    {
        float left, bottom, right, top;
    };
    // Vertex 0 is the quad's left-bottom corner and vertex 2 its right-top corner.
    static Quad QuadOf(const GUI::ImageRenderContext& context)
    {
        return {context.vertices[0].x, context.vertices[0].y, context.vertices[2].x, context.vertices[2].y};
    }
};

TEST_F(Cursors, TheManagerDrawsTheCursorAtTheMouse)
{
    RefPtr<CursorManager> manager(new CursorManager());
    MoveMouse(100, 200);
    // With no cursor set, Update queues nothing.
    manager->Update(*graphics, GUI::GetMousePosition(), 0.016f);
    EXPECT_TRUE(Queue().GetScreenObjects().empty());

    const RefPtr<Cursor> arrow = Arrow();
    manager->SetCursor(arrow);
    manager->Update(*graphics, GUI::GetMousePosition(), 0.016f);
    ASSERT_EQ(Queue().GetScreenObjects().size(), 1u);
    const Quad quad = QuadOf(*arrow->GetContext());
    // Hot spot (0, 32) at mouse (100, 200) gives left 100 - 0 = 100, top 200, bottom 200 - 32 =
    // 168 and right 100 + 32 = 132.
    EXPECT_EQ(quad.left, 100.0f);
    EXPECT_EQ(quad.bottom, 168.0f);
    EXPECT_EQ(quad.right, 132.0f);
    EXPECT_EQ(quad.top, 200.0f);
    // Above everything else, over the whole texture.
    EXPECT_EQ(arrow->GetContext()->depth, std::numeric_limits<float>::max());
    EXPECT_EQ(arrow->GetContext()->texCoords[2], Math::Vector2D(1, 1));

    // The queue is cleared first, so the emptiness check below sees only what the update after
    // SetCursor(nullptr) queued.
    Queue().ClearScreenObjects();
    manager->SetCursor(nullptr);
    manager->Update(*graphics, GUI::GetMousePosition(), 0.016f);
    EXPECT_TRUE(Queue().GetScreenObjects().empty());
}

TEST_F(Cursors, AnyImageSizeIsDrawnThirtyTwoSquare)
{
    // The overlay arrow is 16 x 16.
    RefPtr<Cursor> small(new Cursor(GUI::GetOverlayPath("ComboDown.png")));
    ASSERT_EQ(small->GetTexture()->GetWidth(), 16u);
    small->Draw(*graphics, Math::Vector2D(300, 300), 0);
    const Quad quad = QuadOf(*small->GetContext());
    // The 16-pixel texture is stretched: 32 wide and 32 high, not 16.
    EXPECT_EQ(quad.right - quad.left, 32.0f);
    EXPECT_EQ(quad.top - quad.bottom, 32.0f);
}

TEST_F(Cursors, TheWindowEdgeCutsTheCursor)
{
    struct Case
    {
        Math::Vector2D hotSpot;
        float left, u;
    };
    // Each case gives a hot spot and the expected left edge and left texture coordinate u at mouse
    // x = 0. With hot spot (16, 16) the image spans x -16..16, the cut leaves 0..16, and u starts
    // at 16 / 32 = 0.5.
    const Case cases[] = {
        {{0, 32}, 0.0f, 0.0f},
        // Half the image lies left of the window: cut away.
        {{16, 16}, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        const RefPtr<Cursor> cursor = Arrow();
        cursor->SetHotSpot(c.hotSpot);
        cursor->Draw(*graphics, Math::Vector2D(0, 400), 0);
        ASSERT_TRUE(cursor->GetContext()->visible);
        const Quad quad = QuadOf(*cursor->GetContext());
        EXPECT_EQ(quad.left, c.left);
        // The right edge is 0 + 32 - hotSpot.x in both cases: 32, then 16.
        EXPECT_EQ(quad.right, 32.0f - c.hotSpot.x);
        EXPECT_FLOAT_EQ(cursor->GetContext()->texCoords[0].x, c.u);
    }
    // Wholly outside: not drawn.
    const RefPtr<Cursor> cursor = Arrow();
    Queue().ClearScreenObjects();
    // At x = -40 with hot spot (0, 32) the quad spans -40..-8, all left of x = 0.
    cursor->Draw(*graphics, Math::Vector2D(-40, 400), 0);
    EXPECT_FALSE(cursor->GetContext()->visible);
    EXPECT_TRUE(Queue().GetScreenObjects().empty());
}

TEST_F(Cursors, WithoutAFileNothingIsDrawn)
{
    // The cursor is made through the object factory by class name, so it has no image path and
    // therefore no texture.
    const RefPtr<Core::Object> object(Core::CreateObject("GUI::Cursor"));
    Cursor* cursor = dynamic_cast<Cursor*>(object.Get());
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(cursor->GetTexture());
    cursor->Draw(*graphics, Math::Vector2D(10, 10), 0);
    EXPECT_TRUE(Queue().GetScreenObjects().empty());
}

TEST_F(Cursors, StreamsRoundTripAndRefuseDamage)
{
    RefPtr<CursorManager> manager(new CursorManager());
    manager->SetCursor(Arrow());
    // WriteObject stores a class-tagged record and ReadRefPtr builds a new manager from it.
    // Writing the read manager again must give the same bytes.
    const Bytes saved = Written([&](Core::File& file) { file.WriteObject(manager.Get()); });

    Core::MemoryFile in(saved.data(), static_cast<std::uint32_t>(saved.size()));
    RefPtr<CursorManager> read;
    Core::ReadRefPtr(in, read);
    ASSERT_FALSE(in.Failed());
    ASSERT_TRUE(read && read->GetCursor());
    EXPECT_EQ(read->GetCursor()->GetHotSpot(), Math::Vector2D(0, 32));
    EXPECT_TRUE(read->GetCursor()->GetTexture());
    EXPECT_EQ(Written([&](Core::File& file) { file.WriteObject(read.Get()); }), saved);

    // A manager reading a short record, or an object of another class,
    // keeps its cursor.
    const Bytes direct = Written([&](Core::File& file) { manager->Write(file); });
    std::vector<Bytes> damaged;
    for (std::size_t cut = 0; cut < direct.size(); ++cut)
    {
        damaged.emplace_back(direct.begin(), direct.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    RefPtr<CursorManager> other(new CursorManager());
    // Another manager's WriteObject output is added as one more input that Read must refuse.
    damaged.push_back(Written([&](Core::File& file) { file.WriteObject(other.Get()); }));
    // The pointer is captured before the loop, so each failed read is checked to keep this exact
    // cursor and not just some cursor.
    const RefPtr<Cursor> keptCursor = manager->GetCursor();
    for (const Bytes& bytes : damaged)
    {
        Core::MemoryFile file(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        manager->Read(file);
        EXPECT_TRUE(file.Failed()) << bytes.size();
        EXPECT_EQ(manager->GetCursor(), keptCursor) << bytes.size();
    }

    // A hot spot that is not finite.
    const RefPtr<Cursor> cursor = Arrow();
    Bytes bad = Written([&](Core::File& file) { cursor->Write(file); });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // This overwrites the record's first four bytes with a float NaN. The test relies on the
    // record starting with the hot spot's x as a 4-byte float.
    std::memcpy(bad.data(), &nan, 4);
    Core::MemoryFile file(bad.data(), static_cast<std::uint32_t>(bad.size()));
    cursor->Read(file);
    EXPECT_TRUE(file.Failed());
    // The failed read leaves the hot spot that Arrow set.
    EXPECT_EQ(cursor->GetHotSpot(), Math::Vector2D(0, 32));
}

} // namespace cursor_test
