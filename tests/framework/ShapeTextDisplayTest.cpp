/*
 * Checks that circle, line and text game objects build their engine drawables and keep them in
 * step, and that a layer turns its static collision shapes into display objects. Each test gets a
 * fresh layer from SetUp and calls Tick to advance the world; the checks show that added objects
 * settle and colour and opacity changes reach the drawables only at that point. Clones are checked
 * to copy the shape data but own separate drawables, each parented to the clone's own node.
 */
#include "WorldTestSupport.h"

#include "collision/Collision_CollisionLayer.h"
#include "engine/Engine_Circle.h"
#include "engine/Engine_FontCache.h"
#include "engine/Engine_Lines.h"
#include "engine/Engine_Text.h"
#include "framework/Velkor_Circle.h"
#include "framework/Velkor_Line.h"
#include "framework/Velkor_Text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace shape_text_display_test
{

using Vec = Math::Vector2D;

// Exact component-wise comparison with no tolerance, used only where the expected points were set
// or copied exactly.
bool Same(const Math::Vector3& a, const Math::Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

class ShapeTextDisplayTest : public WorldTest::WorldDisplayTest
{
protected:
    void SetUp() override
    {
        WorldTest::WorldDisplayTest::SetUp();
        // If the base setup marked the test skipped, stop before adding a layer, so layer stays
        // null.
        if (IsSkipped())
        {
            return;
        }
        layer = &AddLayer();
        // One frame so the new layer is in place before a test adds objects to it.
        Tick();
    }

    // Raw pointer to the layer made in SetUp; null when the test is skipped.
    Velkor::Layer* layer = nullptr;
};

TEST_F(ShapeTextDisplayTest, ACircleRedrawsItsOutlineAboutTheSameCentre)
{
    Core::RefPtr<Velkor::Circle> circle(new Velkor::Circle(1.0f));
    circle->SetPosition(30.0f, -20.0f);
    layer->AddGameObject(circle.Get());
    Tick();
    // The radius changes after the circle is attached, so the outline is rebuilt on a placed
    // object. The points stay centred on the node origin, while the offset (30, -20) is held by
    // the node.
    circle->SetRadius(2.0f);
    const Engine::Circle& outline = *circle->GetEngineCircle();
    EXPECT_EQ(outline.GetParent(), circle->GetNode().Get());
    // 0, 5, ... 360 degrees: 73 segments.
    ASSERT_EQ(outline.GetLineCount(), 73u);
    for (const Math::Vector3& point : outline.GetPoints())
    {
        // Points are in the node's local space, so each one's distance from the origin equals the
        // new radius 2.
        EXPECT_NEAR(std::hypot(point.x, point.y), 2.0f, 1e-5f);
        EXPECT_EQ(point.z, 0.0f);
    }
    EXPECT_EQ(circle->GetRadius(), 2.0f);
    // Place maps local (0, 0) through the circle's node, giving back the position set earlier.
    EXPECT_EQ(Place(*circle, 0.0f, 0.0f).x, 30.0f);
    EXPECT_EQ(Place(*circle, 0.0f, 0.0f).y, -20.0f);

    // Clone returns the base type, hence the cast.
    Core::RefPtr<Velkor::Circle> copy(static_cast<Velkor::Circle*>(circle->Clone()));
    EXPECT_EQ(copy->GetRadius(), 2.0f);
    EXPECT_NE(copy->GetEngineCircle(), circle->GetEngineCircle());
    ASSERT_EQ(copy->GetEngineCircle()->GetPoints().size(), outline.GetPoints().size());
    // Point 9 is one sample that must match, showing the clone rebuilt the same outline in a
    // drawable of its own.
    EXPECT_TRUE(Same(copy->GetEngineCircle()->GetPoints()[9], outline.GetPoints()[9]));
    EXPECT_EQ(copy->GetEngineCircle()->GetParent(), copy->GetNode().Get());
}

TEST_F(ShapeTextDisplayTest, ALineKeepsOneLineAtZeroDepth)
{
    Core::RefPtr<Velkor::Line> line(new Velkor::Line(Vec(1, 2), Vec(3, 4)));
    EXPECT_EQ(line->GetPoint1(), Vec(1, 2));
    EXPECT_EQ(line->GetPoint2(), Vec(3, 4));
    // The setters update the engine line at once, with no Tick, as the checks below show.
    line->SetPoint1(Vec(-5, 6));
    line->SetPoint2(Vec(7, -8));
    const Engine::Lines& lines = *line->GetEngineLines();
    ASSERT_EQ(lines.GetLineCount(), 1u);
    EXPECT_TRUE(Same(lines.GetStartPoint(0), Math::Vector3(-5, 6, 0)));
    EXPECT_TRUE(Same(lines.GetEndPoint(0), Math::Vector3(7, -8, 0)));
    Core::RefPtr<Velkor::Line> copy(static_cast<Velkor::Line*>(line->Clone()));
    // Moving the clone's first point leaves the original at (-5, 6), so the two do not share point
    // storage.
    copy->SetPoint1(Vec(0, 0));
    EXPECT_EQ(line->GetPoint1(), Vec(-5, 6));
    EXPECT_EQ(copy->GetPoint2(), Vec(7, -8));

    // Colour and opacity reach the drawable with the frame's visual push.
    line->SetModulationColor(1.0f, 0.5f, 0.25f, 1.0f);
    line->SetOpacity(0.75f);
    layer->AddGameObject(line.Get());
    Tick();
    // The second colour component is the 0.5 passed above. It arrives only after the Tick that
    // follows adding the line.
    EXPECT_EQ(lines.color.y, 0.5f);
    EXPECT_EQ(lines.opacity, 0.75f);

    // A default line has both points at the zero vector, and its points can be set while it is in
    // no layer.
    Velkor::Line empty;
    EXPECT_EQ(empty.GetPoint2(), Vec());
    empty.SetPoint1(Vec(1, 1));
}

TEST_F(ShapeTextDisplayTest, ATextTakesItsColourAtTheNextFrameAndClonesWhole)
{
    // The font path names no real font. The test only checks that the same path yields the same
    // cached font pointer.
    Core::RefPtr<Velkor::Text> text(new Velkor::Text("Score 10", "\\Resources\\Fonts\\Nowhere\\Nowhere"));
    EXPECT_EQ(text->GetText(), "Score 10");
    const Engine::Text& engine = *text->GetEngineText();
    EXPECT_FALSE(engine.IsScreenText());
    EXPECT_EQ(engine.GetParent(), text->GetNode().Get());
    // The path reaches the font cache as given.
    EXPECT_EQ(engine.GetFont(),
              Engine::FontCache::GetInstance()->GetFont("\\Resources\\Fonts\\Nowhere\\Nowhere"));
    layer->AddGameObject(text.Get());
    Tick();

    text->SetOpacity(0.5f);
    text->SetModulationColor(1.0f, 0.0f, 0.0f, 1.0f);
    // Before the next frame the engine text still shows opacity 1. The new opacity and red colour
    // land with the Tick.
    EXPECT_EQ(engine.opacity, 1.0f);
    Tick();
    EXPECT_EQ(engine.opacity, 0.5f);
    EXPECT_EQ(engine.color.y, 0.0f);

    // Switching to a HUD object moves the engine text to the overlay at once, without a Tick.
    text->SetHUDObject(true);
    EXPECT_TRUE(engine.IsOverlay());
    text->SetText("Score 20");
    Core::RefPtr<Velkor::Text> copy(static_cast<Velkor::Text*>(text->Clone()));
    EXPECT_EQ(copy->GetText(), "Score 20");
    EXPECT_EQ(copy->GetEngineText()->GetFont(), engine.GetFont());
    EXPECT_TRUE(copy->IsHUDObject());
    EXPECT_NE(copy->GetEngineText(), text->GetEngineText());
    EXPECT_EQ(copy->GetEngineText()->GetParent(), copy->GetNode().Get());
    // Renaming the clone must leave the original's text as it was.
    copy->SetText("mine");
    EXPECT_EQ(text->GetText(), "Score 20");
}

TEST_F(ShapeTextDisplayTest, TheLayerShowsItsStaticShapes)
{
    layer->AddStaticCircle(Vec(10, 20), 5.0f, 0, 0);
    layer->AddStaticCircle(Vec(-10, 0), 2.5f, 0, 0);
    layer->AddStaticLineSegment(Vec(0, 0), Vec(100, 0), 0, 0);
    // The colour is set before the shapes become visible, so the display objects made by
    // SetVisibleCollisionData start red (x = 1).
    layer->SetCollisionDataColor(1.0f, 0.0f, 0.0f, 1.0f);
    layer->SetVisibleCollisionData(true);
    ASSERT_EQ(layer->GetCollisionDataCircles().size(), 2u);
    ASSERT_EQ(layer->GetCollisionDataLines().size(), 1u);
    // Index 1 is the second circle added, at (-10, 0) with radius 2.5, so display objects follow
    // the order in which shapes were added.
    const Velkor::Circle& circle = *layer->GetCollisionDataCircles()[1];
    EXPECT_EQ(circle.GetPosition(), Vec(-10, 0));
    EXPECT_EQ(circle.GetRadius(), 2.5f);
    EXPECT_EQ(circle.GetModulationColor().x, 1.0f);
    EXPECT_EQ(circle.GetLayer(), layer);
    EXPECT_EQ(layer->GetCollisionDataLines()[0]->GetPoint2(), Vec(100, 0));

    // Shown again: only shapes added since get display objects.
    Core::RefPtr<Velkor::Circle> first = layer->GetCollisionDataCircles()[0];
    layer->AddStaticLineSegment(Vec(0, 0), Vec(0, 50), 0, 0);
    // Turning visibility on while it is already on keeps the existing objects (first is unchanged)
    // and adds one for the new segment at index 1.
    layer->SetVisibleCollisionData(true);
    EXPECT_EQ(layer->GetCollisionDataCircles()[0], first);
    ASSERT_EQ(layer->GetCollisionDataLines().size(), 2u);
    EXPECT_EQ(layer->GetCollisionDataLines()[1]->GetPoint2(), Vec(0, 50));

    // A colour change recolours display objects that already exist, alpha included: w becomes 0.5
    // on the old circle.
    layer->SetCollisionDataColor(0.0f, 0.0f, 1.0f, 0.5f);
    EXPECT_EQ(layer->GetCollisionDataLines()[1]->GetModulationColor().z, 1.0f);
    EXPECT_EQ(first->GetModulationColor().w, 0.5f);
    layer->SetLayerPartitionColor(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(layer->GetLayerPartitionColor().y, 1.0f);

    // One destroyed by someone else is made again at the next walk.
    Tick();
    Core::RefPtr<Velkor::Line> gone = layer->GetCollisionDataLines()[0];
    gone->Destroy();
    // After this Tick the layer has replaced the destroyed line: index 0 holds a different object
    // with the same end point (100, 0).
    Tick();
    EXPECT_NE(layer->GetCollisionDataLines()[0], gone);
    EXPECT_EQ(layer->GetCollisionDataLines()[0]->GetPoint2(), Vec(100, 0));
    // A further frame confirms the replacement is not itself torn down.
    Tick();
    EXPECT_FALSE(layer->GetCollisionDataLines()[0]->IsDestroyed());

    // Off destroys them; on again makes a display object for every shape.
    layer->SetVisibleCollisionData(false);
    // The lists empty at once. The old circle, still held here, is shown destroyed only after the
    // next Tick.
    EXPECT_TRUE(layer->GetCollisionDataCircles().empty());
    Tick();
    EXPECT_TRUE(first->IsDestroyed());
    layer->SetVisibleCollisionData(true);
    EXPECT_EQ(layer->GetCollisionDataCircles().size(), 2u);
    EXPECT_EQ(layer->GetCollisionDataLines().size(), 2u);
    Tick();
    std::vector<Core::RefPtr<Velkor::Circle>> circles;
    // After the Tick places them, the circle search finds exactly the two recreated circle display
    // objects in the layer.
    layer->FindAllObjects("", circles);
    EXPECT_EQ(circles.size(), 2u);
}

} // namespace shape_text_display_test
