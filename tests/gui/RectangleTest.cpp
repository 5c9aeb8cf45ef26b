/*
 * Checks NRectangle and TRectangle. The tests cover intersection with its one-pixel rule for
 * validity, edge-inclusive hit tests, and clipping that scales texture coordinates with the cut.
 * They also cover binary round trips through Core::File and the Lua bindings. Rectangles are given
 * as left, bottom, width and height, so right is left plus width and top is bottom plus height.
 * Intersect writes its result even when it reports failure, while a failed Clip leaves its output
 * alone.
 */
#include "GuiTestSupport.h"

#include "gui/GUI_Rectangle.h"

#include <gtest/gtest.h>

namespace rectangle_test
{

using GUI::NRectangle;
using GUI::TRectangle;
using GuiTest::Bytes;
using GuiTest::Written;

// A result counts only when both its width and its height reach 1, the same rule that IsValid
// applies.
TEST(Rectangle, IntersectionCountsOnlyFromOnePixelUp)
{
    struct Case
    {
        NRectangle a, b;
        bool valid;
        NRectangle expected;
    };
    // For the apart case: left max(0, 20) = 20 and bottom max(0, 30) = 30, while right min(10, 25)
    // = 10 gives width -10 and top min(10, 35) = 10 gives height -20.
    const Case cases[] = {
        // Touching along an edge: width 0.
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false, {10, 0, 0, 10}},
        // Half a pixel of overlap.
        {{0, 0, 10, 10}, {9.5f, 0, 10, 10}, false, {9.5f, 0, 0.5f, 10}},
        // Apart: the result is written, negative width and all.
        {{0, 0, 10, 10}, {20, 30, 5, 5}, false, {20, 30, -10, -20}},
        {{0, 0, 10, 10}, {9, 9, 10, 10}, true, {9, 9, 1, 1}},
        {{0, 0, 100, 100}, {25, 50, 50, 100}, true, {25, 50, 50, 50}},
    };
    for (const Case& c : cases)
    {
        // Filled with -1 so that a case where Intersect left the output untouched would show up.
        NRectangle out(-1, -1, -1, -1);
        EXPECT_EQ(NRectangle::Intersect(out, c.a, c.b), c.valid);
        EXPECT_TRUE(out == c.expected)
            << out.GetLeft() << " " << out.GetBottom() << " " << out.GetWidth() << " " << out.GetHeight();
    }
}

TEST(Rectangle, EveryEdgeIsInside)
{
    const NRectangle r(10, 20, 30, 40);
    // Edges count: r spans x 10 to 40 and y 20 to 60, so (40, 60) and (10, 20) are inside, and
    // anything past them by a fraction is not.
    EXPECT_TRUE(r.IsInside(40, 60));
    EXPECT_TRUE(r.IsInside(10, 20));
    EXPECT_TRUE(r.IsInside(40, 30));
    EXPECT_FALSE(r.IsInside(40.001f, 30));
    EXPECT_FALSE(r.IsInside(20, 60.01f));
    EXPECT_FALSE(r.IsInside(9.99f, 30));
    EXPECT_TRUE(NRectangle(0, 0, 1, 1).IsValid());
    // A height of 0.999 fails the one-pixel rule even though the area is not empty.
    EXPECT_FALSE(NRectangle(0, 0, 1, 0.999f).IsValid());
}

TEST(Rectangle, ClipCutsTextureCoordinatesInProportion)
{
    TRectangle out;
    // The cut keeps x 25 to 75 and y 50 to 100 of a 0 to 100 square, giving u 0.25 to 0.75 and v
    // 0.5 to 1.0. Corners run left-bottom, right-bottom, right-top, left-top.
    ASSERT_TRUE(TRectangle::Clip(out, TRectangle(0, 0, 100, 100), NRectangle(25, 50, 50, 100)));
    EXPECT_TRUE(out == NRectangle(25, 50, 50, 50));
    const Math::Vector2D expected[4] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1.0f}, {0.25f, 1.0f}};
    for (std::uint32_t corner = 0; corner < 4; ++corner)
    {
        EXPECT_FLOAT_EQ(out.GetTexCoord(corner).x, expected[corner].x) << corner;
        EXPECT_FLOAT_EQ(out.GetTexCoord(corner).y, expected[corner].y) << corner;
    }

    // A horizontally flipped mapping is cut from its own side.
    TRectangle flipped(0, 0, 100, 10);
    flipped.SetTexCoord(0, {1, 0});
    flipped.SetTexCoord(1, {0, 0});
    flipped.SetTexCoord(2, {0, 1});
    flipped.SetTexCoord(3, {1, 1});
    // Corner 1 moves from u 0 toward corner 0's u 1 by the share of width dropped: 0 + (1 - 0) *
    // 0.75 = 0.75.
    ASSERT_TRUE(TRectangle::Clip(out, flipped, NRectangle(0, 0, 25, 10)));
    EXPECT_FLOAT_EQ(out.GetTexCoord(0).x, 1.0f);
    EXPECT_FLOAT_EQ(out.GetTexCoord(1).x, 0.75f);

    TRectangle untouched(1, 2, 3, 4);
    // The clip rectangle only touches the edge with width 0, so Clip fails and leaves the output
    // as it was.
    EXPECT_FALSE(TRectangle::Clip(untouched, TRectangle(0, 0, 10, 10), NRectangle(10, 0, 5, 5)));
    EXPECT_TRUE(untouched == NRectangle(1, 2, 3, 4));
}

TEST(Rectangle, StreamsRoundTripAndShortReadsChangeNothing)
{
    TRectangle t(1.5f, 2.5f, 3.5f, 4.5f);
    t.SetTexCoord(2, {0.25f, 0.75f});
    const Bytes bytes = Written([&](Core::File& file) { t.Write(file); });
    ASSERT_EQ(bytes.size(), 48u);

    TRectangle read;
    Core::MemoryFile whole(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_TRUE(read.Read(whole));
    EXPECT_EQ(Written([&](Core::File& file) { read.Write(file); }), bytes);

    // Reading is all or nothing: each short length fails, sets the file's failed flag and leaves
    // kept exactly as it was before the read.
    for (std::uint32_t cut : {0u, 15u, 16u, 47u})
    {
        TRectangle kept(7, 8, 9, 10);
        const Bytes before = Written([&](Core::File& file) { kept.Write(file); });
        Core::MemoryFile shortFile(bytes.data(), cut);
        EXPECT_FALSE(kept.Read(shortFile)) << cut;
        EXPECT_TRUE(shortFile.Failed());
        EXPECT_EQ(Written([&](Core::File& file) { kept.Write(file); }), before) << cut;
    }
}

TEST(Rectangle, ScriptTable)
{
    GuiTest::LuaState lua;
    lua_State* state = lua.Get();
    NRectangle r(1, 2, 3, 4);
    // The pushed table is bound to r itself, so the script's setters below change the C++ r.
    r.PushToScript(state);
    lua_setglobal(state, "r");
    NRectangle other(2, 3, 10, 10);
    other.PushToScript(state);
    lua_setglobal(state, "o");

    // Right is 1 + 3 = 4 and top is 2 + 4 = 6.
    EXPECT_EQ(lua.Value("r:GetLeft() .. ' ' .. r:GetBottom() .. ' ' .. r:GetRight() .. ' ' .. r:GetTop()"),
              "1 2 4 6");
    EXPECT_EQ(lua.Value("r:GetSize().Width .. ' ' .. r:GetSize().Height"), "3 4");
    EXPECT_EQ(lua.Value("r:GetPosition().X .. ' ' .. r:GetPosition().Y"), "1 2");
    EXPECT_EQ(lua.Value("r:IsInside(4, 6)"), "true");
    EXPECT_EQ(lua.Value("r:IsValid()"), "true");

    // Intersect gives a new rectangle the script owns, valid or not.
    EXPECT_EQ(lua.Run("i = r:Intersect(r, o)"), "");
    // Called on r with two more arguments. Intersecting r and o gives left 2 and bottom 3, right
    // min(4, 12) = 4 so width 2, and top min(6, 13) = 6 so height 3.
    EXPECT_EQ(lua.Value("i:GetLeft() .. ' ' .. i:GetBottom() .. ' ' .. i:GetWidth() .. ' ' .. i:GetHeight()"),
              "2 3 2 3");
    // SetLeft moves far without changing its width of 3, so j's left is 100 and its right is
    // min(4, 103) = 4, giving width -96.
    EXPECT_EQ(lua.Run("far = r:Intersect(r, r); far:SetLeft(100); j = r:Intersect(r, far)"), "");
    EXPECT_EQ(lua.Value("j:IsValid()"), "false");
    EXPECT_EQ(lua.Value("j:GetWidth()"), "-96");

    EXPECT_EQ(lua.Run("r:SetPosition(CreatePoint(10, 20)); r:SetSize(CreateSize(30, 40)); r:Translate(1, 1)"),
              "");
    EXPECT_TRUE(r == NRectangle(11, 21, 30, 40));
    EXPECT_EQ(lua.Run("r:SetLeft(5); r:SetBottom(6); r:SetWidth(7); r:SetHeight(8)"), "");
    EXPECT_TRUE(r == NRectangle(5, 6, 7, 8));

    // Missing or wrongly typed arguments change nothing and push nothing.
    EXPECT_EQ(lua.Run("r:SetLeft(); r:SetWidth('x'); r:SetPosition(3); r:SetSize(); r:Translate(1); "
                      "r:SetHeight({})"),
              "");
    EXPECT_TRUE(r == NRectangle(5, 6, 7, 8));
    // Calls with too few or wrongly typed arguments return no values, which select('#', ...)
    // counts as 0.
    EXPECT_EQ(lua.Value("select('#', r:IsInside(1))"), "0");
    EXPECT_EQ(lua.Value("select('#', r:Intersect(r))"), "0");
    EXPECT_EQ(lua.Value("select('#', r:Intersect(r, 5))"), "0");

    // Resets r to a default-constructed rectangle.
    EXPECT_EQ(lua.Run("r:LuaZeroize()"), "");
    EXPECT_TRUE(r == NRectangle());
}

TEST(Rectangle, SizeTables)
{
    GuiTest::LuaState lua;
    lua_State* state = lua.Get();
    lua_pushnumber(state, 5);
    // A number is not a size table and reads as 0 by 0.
    const GUI::Size fromNumber = GUI::LuaToSize(state, -1);
    EXPECT_EQ(fromNumber.width, 0.0f);
    EXPECT_EQ(fromNumber.height, 0.0f);
    lua_pop(state, 1);

    GUI::PushSize(state, 75, 25);
    const GUI::Size pushed = GUI::LuaToSize(state, -1);
    EXPECT_EQ(pushed.width, 75.0f);
    EXPECT_EQ(pushed.height, 25.0f);
    lua_setglobal(state, "s");
    // PushSize tags its table with className "Size".
    EXPECT_EQ(lua.Value("s.className"), "Size");
}

} // namespace rectangle_test
