/*
 * Checks how Circle builds its point list and line count from a radius and an angular step, how
 * Lines reads and writes segment end points by index, and how a drawn circle reaches the scene's
 * render queue. The Circle tests pin exact point layouts. The draw test uses the DrawableTest
 * fixture to place nodes, update the scene and then inspect the queued item.
 */
#include "DrawableTestSupport.h"

#include "engine/Engine_Circle.h"
#include "engine/Engine_Lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lines_test
{

using Core::RefPtr;
using Engine::Circle;
using Engine::Lines;
using Math::Vector3;

// Compares each coordinate within 1e-5, since the points come from sine and cosine and land only
// approximately on 0 or r.
void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(Circle, StepOf90JoinsTheFourQuartersAfterADegenerateFirstSegment)
{
    const float r = 2.0f;
    const Circle circle(r, 90);
    // Points come in start and end pairs: first (r, 0, 0) twice, then one pair for each quarter
    // turn, so 10 points make 5 lines.
    const std::vector<Vector3> expected = {{r, 0, 0},  {r, 0, 0},  {r, 0, 0},  {0, r, 0},  {0, r, 0},
                                           {-r, 0, 0}, {-r, 0, 0}, {0, -r, 0}, {0, -r, 0}, {r, 0, 0}};
    ASSERT_EQ(circle.GetPoints().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        ExpectNear(circle.GetPoints()[i], expected[i]);
    }
    EXPECT_EQ(circle.GetLineCount(), 5u);
}

TEST(Circle, StepThatDoesNotDivide360LeavesAGapAndAStepBelowOneIsRefused)
{
    Circle circle(1.0f, 7);
    // 0, 7, ..., 357: 52 segments, the last ending short of the start.
    ASSERT_EQ(circle.GetLineCount(), 52u);
    // Segment 51 ends at 357 degrees, after 51 steps of 7 that follow the degenerate first
    // segment.
    const Vector3 last = circle.GetEndPoint(51);
    ExpectNear(last,
               {std::cos(357.0f * 3.14159265f / 180.0f), std::sin(357.0f * 3.14159265f / 180.0f), 0.0f});

    // A step of zero or below is refused: Generate returns false and keeps the 52 lines already
    // built, and the constructor leaves the point list empty.
    for (const std::int32_t step : {0, -5})
    {
        SCOPED_TRACE(step);
        EXPECT_FALSE(circle.Generate(3.0f, step));
        EXPECT_EQ(circle.GetLineCount(), 52u);
        EXPECT_TRUE(Circle(3.0f, step).GetPoints().empty());
    }
    // A valid step replaces the old list: 360 / 10 gives 36 segments, plus the degenerate first
    // one, 37 in all.
    EXPECT_TRUE(circle.Generate(1.0f, 10));
    EXPECT_EQ(circle.GetLineCount(), 37u);
}

TEST(Lines, SegmentsAreReadAndWrittenByIndexWithinTheList)
{
    Lines lines;
    lines.AddLine({1, 2, 0}, {3, 4, 0});
    lines.AddLine({5, 6, 0}, {7, 8, 0});
    lines.SetEndPoint(1, {9, 9, 9});
    // Index 2 lies past the two segments: the write is ignored, reading there gives x 0, and the
    // list keeps its four points.
    lines.SetStartPoint(2, {1, 1, 1});
    EXPECT_EQ(lines.GetStartPoint(1).x, 5.0f);
    EXPECT_EQ(lines.GetEndPoint(1).z, 9.0f);
    EXPECT_EQ(lines.GetEndPoint(0).y, 4.0f);
    EXPECT_EQ(lines.GetStartPoint(2).x, 0.0f);
    EXPECT_EQ(lines.GetPoints().size(), 4u);
}

class LinesDrawTest : public DrawableTest::DrawableFixture
{
};

TEST_F(LinesDrawTest, SubmitsItsPointsAsLinesUnderTheParentAndNothingWithoutThem)
{
    // The empty node must submit nothing; the circle is an overlay, so its one item goes to the
    // overlay list and none to the blended list.
    const RefPtr<Lines> empty(new Lines());
    const RefPtr<Circle> circle(new Circle(5.0f, 90));
    circle->color = Math::Vector4(1.0f, 0.5f, 0.0f, 0.2f);
    circle->opacity = 0.4f;
    circle->SetOverlay(true);
    Place(empty, 0.0f, 0.0f);
    Place(circle, 7.0f, 8.0f, 9.0f);
    scene->MakeCurrentAndUpdate(0.0f);
    empty->Draw();
    circle->Draw();

    const Engine::RenderQueue& queue = scene->GetRenderQueue();
    EXPECT_TRUE(queue.GetBlendedItems().empty());
    ASSERT_EQ(queue.GetOverlayItems().size(), 1u);
    const Engine::RenderQueueItem& item = queue.GetOverlayItems()[0];
    // The item points straight at the circle's own point storage and carries all 10 points of the
    // step-90 circle as lines, with no mesh.
    EXPECT_EQ(item.vertexArray, circle->GetPoints().data());
    EXPECT_EQ(item.vertexCount, 10u);
    EXPECT_EQ(item.primitiveType, static_cast<std::uint32_t>(Renderer::PrimitiveLines));
    EXPECT_FALSE(item.mesh);
    // Elements 12 and 14 of the world matrix hold the x and z of the placement at (7, 8, 9).
    EXPECT_EQ(item.worldMatrix.m[12], 7.0f);
    EXPECT_EQ(item.worldMatrix.m[14], 9.0f);
    EXPECT_EQ(item.color.y, 0.5f);
    // The item's alpha equals the opacity 0.4, not the colour's own alpha of 0.2.
    EXPECT_EQ(item.color.w, 0.4f);
    EXPECT_STREQ(circle->GetClassName(), "Engine::Node");

    // A clone keeps the generated points and the opacity.
    const RefPtr<Circle> copy(circle->Clone());
    EXPECT_EQ(copy->GetPoints().size(), 10u);
    EXPECT_EQ(copy->opacity, 0.4f);
}

} // namespace lines_test
