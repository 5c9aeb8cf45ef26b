// Frames in which nothing moved: a form whose subtree stood still queues
// what its last walk queued and stamps the depths the walk stamped, without
// walking it. A change deep in a tree after such frames must show in the
// very next frame, as a full walk shows it.

#include "HudTestSupport.h"

#include "engine/Engine_RenderQueue.h"
#include "gui/GUI_Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace hud_still_frames_test
{

using Core::RefPtr;

// What a frame queued: each screen object's address and what it draws.
struct Drawn
{
    const Engine::ScreenObject* object = nullptr;
    float depth = 0.0f;
    Math::Vector4 color;
    std::vector<float> vertices;
    std::vector<float> texCoords;

    bool operator==(const Drawn& other) const
    {
        return object == other.object && depth == other.depth && color.x == other.color.x &&
               color.y == other.color.y && color.z == other.color.z && color.w == other.color.w &&
               vertices == other.vertices && texCoords == other.texCoords;
    }
};

void PrintTo(const Drawn& drawn, std::ostream* out)
{
    *out << drawn.object << " at depth " << drawn.depth << " with " << drawn.vertices.size() / 2
         << " corners";
}

class HudStillFrames : public HudTest::HudTest
{
protected:
    // Form F holds panel P, which holds button "Deep"; form G holds a
    // button of its own.
    void Build()
    {
        hud->Clear();
        form = AddForm("F", 100, 100, 400, 300);
        panel = AddChild(*form, "P", 20, 20, 300, 200);
        deep = RefPtr<GUI::Button>(new GUI::Button());
        deep->SetName("Deep");
        deep->SetText("One");
        panel->AddControl(deep.Get());
        deep->SetPosition(Math::Vector2D(10, 10));
        deep->SetControlSize(120, 30);
        log.Listen(*deep);
        other = AddForm("G", 560, 100, 300, 200);
        RefPtr<GUI::Button> button(new GUI::Button());
        button->SetText("Two");
        other->AddControl(button.Get());
        button->SetControlSize(100, 30);
    }

    std::vector<Drawn> Queued() const
    {
        std::vector<Drawn> out;
        for (const RefPtr<Engine::ScreenObject>& object : scene->GetRenderQueue().GetScreenObjects())
        {
            Drawn drawn;
            drawn.object = object.Get();
            drawn.depth = object->GetDepth();
            drawn.color = object->GetColor();
            // Four corners per six indices.
            const std::uint32_t corners = object->GetIndexCount() / 6 * 4;
            for (std::uint32_t i = 0; i < corners; ++i)
            {
                drawn.vertices.insert(drawn.vertices.end(),
                                      {object->GetVertices()[i].x, object->GetVertices()[i].y});
                drawn.texCoords.insert(drawn.texCoords.end(),
                                       {object->GetTexCoords()[i].x, object->GetTexCoords()[i].y});
            }
            out.push_back(drawn);
        }
        return out;
    }

    std::vector<float> Depths() const
    {
        return {form->GetDepth(), panel->GetDepth(), deep->GetDepth(), other->GetDepth(),
                other->GetControl(0)->GetDepth()};
    }

public:
    // What the cases change.
    RefPtr<GUI::Form> form;
    RefPtr<GUI::Form> other;
    RefPtr<GUI::Control> panel;
    RefPtr<GUI::Button> deep;
};

TEST_F(HudStillFrames, ADeepChangeAfterStillFramesShowsAsAFullWalkShowsIt)
{
    struct Case
    {
        const char* what;
        std::function<void(HudStillFrames&)> change;
    };
    const Case cases[] = {
        {"caption", [](HudStillFrames& t) { t.deep->SetText("Another caption"); }},
        {"skin record",
         [](HudStillFrames& t)
         {
             const std::uint32_t state = t.deep->GetVisualState();
             t.deep->SetStateRecord(state, t.deep->GetStateRecord(state) == 1 ? 0 : 1);
         }},
        {"image itself", [](HudStillFrames& t) { t.deep->GetImage()->SetOpacity(0.5f); }},
        {"colour",
         [](HudStillFrames& t) { t.deep->SetModulationColor(Math::Vector4(1.0f, 0.0f, 0.0f, 1.0f)); }},
        {"ancestor hidden", [](HudStillFrames& t) { t.panel->SetVisible(false); }},
        {"ancestor moved", [](HudStillFrames& t) { t.panel->SetPosition(Math::Vector2D(35, 25)); }},
        {"ancestor faded", [](HudStillFrames& t) { t.panel->SetOpacity(0.25f); }},
        {"the other form active", [](HudStillFrames& t) { t.form->Activate(); }},
    };
    for (const Case& c : cases)
    {
        Build();
        // The mouse stays outside every form.
        Frames(6);
        const std::vector<Drawn> still = Queued();
        Frame();
        ASSERT_EQ(Queued(), still) << c.what << ": a frame of nothing queues what the last one queued";

        c.change(*this);
        Frame();
        const std::vector<Drawn> changed = Queued();
        EXPECT_NE(changed, still) << c.what << ": the change does not show";
        // Every kept walk and cached draw let go: the frame as a full walk
        // gives it.
        GUI::Control::LayoutChanged();
        Frame();
        EXPECT_EQ(changed, Queued()) << c.what;
        // And still again afterwards.
        Frame();
        EXPECT_EQ(changed, Queued()) << c.what;
    }
}

// The update resets every depth before the forms run: a form queued again
// from its record stamps its controls as its walk would.
TEST_F(HudStillFrames, AFrameOfNothingStampsTheDepthsAWalkStamps)
{
    Build();
    Frames(6);
    const std::vector<float> kept = Depths();
    for (const float depth : kept)
    {
        EXPECT_GT(depth, 0.0f);
    }
    GUI::Control::LayoutChanged();
    Frame();
    EXPECT_EQ(Depths(), kept);
}

// The mouse moving outside every form moves no form's walk, but each
// control keeps the position as the one it saw last: the mouse arriving
// over a control and resting there is a hover, not a move.
TEST_F(HudStillFrames, TheMouseMovingOutsideTheFormsIsSeenByEveryControl)
{
    Build();
    Frames(4);
    for (int i = 0; i < 5; ++i)
    {
        MoveTo(1000 - 7 * i, 700 - 3 * i);
        Frame();
    }
    // "Deep" lies at (138, 138), 120 x 30: through F's borders and P.
    MoveTo(198, 153);
    Frame();
    log.entries.clear();
    Frame();
    EXPECT_EQ(log.Of({"MouseEnter", "MouseHover", "MouseMove"}),
              (std::vector<std::string>{"Deep.MouseEnter", "Deep.MouseHover"}));
}

// A listener that reads depths while the walk runs: the forms the walk has
// not reached yet hold 0 from the reset, though the frames before moved
// nothing and the forms were queued from their records.
struct DepthReader
{
    void Read(GUI::Control*, const GUI::MouseEvent&)
    {
        for (const GUI::Control* control : watched)
        {
            depths.push_back(control->GetDepth());
        }
    }
    std::vector<const GUI::Control*> watched;
    std::vector<float> depths;
};

TEST_F(HudStillFrames, AStepThatReadsDepthsSeesTheResetAfterStillFrames)
{
    RefPtr<GUI::Form> first = AddForm("A", 100, 100, 200, 200);
    RefPtr<GUI::Control> target = AddChild(*first, "X", 20, 20, 100, 100);
    RefPtr<GUI::Form> second = AddForm("B", 400, 100, 200, 200);
    RefPtr<GUI::Form> third = AddForm("C", 700, 100, 200, 200);
    // "B" and "C" come after "A" in the walk; "X" is stamped before its
    // MouseDown.
    DepthReader reader;
    reader.watched = {first.Get(), target.Get(), second.Get(), third.Get(), second->GetControl(0)};
    target->AddListener(GUI::Event::MouseDown, &reader, &DepthReader::Read);
    Frames(6);
    const std::vector<float> stamped = {first->GetDepth(), target->GetDepth(), second->GetDepth(),
                                        third->GetDepth()};
    MoveTo(150, 150);
    Frame();
    Frames(3);
    Press();
    Frame();
    Release();
    Frame();
    ASSERT_EQ(reader.depths.size(), 5u);
    EXPECT_EQ(reader.depths[0], stamped[0]);
    EXPECT_EQ(reader.depths[1], stamped[1]);
    EXPECT_EQ(reader.depths[2], 0.0f);
    EXPECT_EQ(reader.depths[3], 0.0f);
    EXPECT_EQ(reader.depths[4], 0.0f);
}

} // namespace hud_still_frames_test
