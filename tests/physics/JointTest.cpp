/*
 * Tests the engine's joints. Each kind, made by its class name, reports a fixed count of
 * constraint rows and fills exactly that many rows of a solver window. A nail's angular-limit row
 * appears only past its limit, and an inactive joint adds no rows. In running scenes, nails,
 * sliders and motors hold their bodies as they should. A spring written to a memory file reads
 * back with its bodies, its settings and the static position-correction phase, and a record asking
 * for too many rows is refused. Joints are attached with AddJoint before their rows are counted,
 * since a nail's count follows the bodies' angles.
 */
#include "PhysicsScene.h"
#include "core/Core_MemoryFile.h"
#include "physics/Physics_JointAngularMotor.h"
#include "physics/Physics_JointFixed.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_JointSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace joint_test
{

using namespace physics_test;

// Makes a movable body with an Euler integrator at the given position, for tests that only need
// two bodies to join.
Core::RefPtr<RigidBody> MakeBody(const Vector2D& position)
{
    Core::RefPtr<RigidBody> body =
        new RigidBody(MassProperties(1.0f, 0.5f, {}), RigidBody::Euler, nullptr, nullptr, nullptr);
    body->SetPosition(position);
    return body;
}

TEST(JointTest, JointsMadeByNameCountTheRowsTheyFillAndNoMore)
{
    struct Case
    {
        const char* name;
        std::uint32_t rows;
    };
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    // The second body sits one unit to the right of the first, so the pair is not at one point.
    const std::uint32_t a = engine->AddRigidBody(MakeBody({0.0f, 0.0f}).Get());
    const std::uint32_t b = engine->AddRigidBody(MakeBody({1.0f, 0.0f}).Get());
    // A nail made by name has limit 0, so its limit row always counts.
    for (const Case& c : {Case{"Physics2D::JointNail", 3}, Case{"Physics2D::JointHinge", 3},
                          Case{"Physics2D::JointSpring", 3}, Case{"Physics2D::JointSlider", 2},
                          Case{"Physics2D::JointFixed", 3}, Case{"Physics2D::JointAngularMotor", 1}})
    {
        SCOPED_TRACE(c.name);
        // dynamic_cast yields null if the name makes no object or makes one that is not a Joint,
        // and the assert then stops this case.
        Core::RefPtr<Joint> joint = dynamic_cast<Joint*>(Core::CreateObject(c.name));
        ASSERT_TRUE(joint);
        // AddJoint hands back the joint it was given; the joint must be attached before CountRows,
        // which reads the bodies it joins.
        ASSERT_EQ(engine->AddJoint(a, b, joint.Get()), joint.Get());
        EXPECT_EQ(joint->CountRows(), c.rows);

        // Rows past the window keep what they hold.
        ConstraintSolver solver;
        // Four rows is one more than any kind in the table counts, so at least one row always lies
        // past the window.
        solver.Prepare(4, 0);
        RowWindow window = solver.GetRowWindow(0, 4);
        for (std::uint32_t r = 0; r < 4; ++r)
        {
            // Every row is first filled with 7s, so any row FillRows leaves alone can be told
            // apart.
            window.SetJacobian(r, 7.0f, 7.0f, 7.0f, 7.0f, 7.0f, 7.0f);
            window.SetRow(r, 7.0f, 7.0f, 7.0f, 7.0f);
        }
        // Narrowing the window to the joint's own count lets the test see whether FillRows writes
        // past the rows it claims.
        window.rows = c.rows;
        joint->FillRows(window);
        for (std::uint32_t r = 0; r < 4; ++r)
        {
            const bool filled = r < c.rows;
            // A row is still all 7s exactly when it lies at or past the count: for the slider,
            // rows 0 and 1 change, while rows 2 and 3 keep 7.
            EXPECT_EQ(solver.GetTarget(r) == 7.0f && solver.GetLowerBound(r) == 7.0f, !filled) << r;
        }
        // Removing the joint leaves bodies a and b free for the next kind in the loop.
        engine->RemoveJoint(joint.Get());
    }
}

TEST(JointTest, FixedJointClampsItsCorrectionFactor)
{
    // Factors above 1 clamp to 1 and negative ones to 0, and with no argument the factor is 0.7.
    EXPECT_EQ(JointFixed(1.5f).GetCorrectionFactor(), 1.0f);
    EXPECT_EQ(JointFixed(-0.2f).GetCorrectionFactor(), 0.0f);
    EXPECT_EQ(JointFixed().GetCorrectionFactor(), 0.7f);
    EXPECT_EQ(JointFixed().GetKindCode(), std::uint32_t{Joint::KindFixed});
    EXPECT_FALSE(JointFixed().IsContact());
}

TEST(JointTest, NailCountsItsLimitRowOnlyAtTheLimit)
{
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    const std::uint32_t a = engine->AddRigidBody(MakeBody({0.0f, 0.0f}).Get());
    const std::uint32_t b = engine->AddRigidBody(MakeBody({1.0f, 0.0f}).Get());
    // Both nails join the same anchors; only the second is given an angular limit of 30.
    Core::RefPtr<JointNail> free = new JointNail({0.5f, 0.0f}, {0.5f, 0.0f}, 0.2f);
    Core::RefPtr<JointNail> limited = new JointNail({0.5f, 0.0f}, {0.5f, 0.0f}, 0.2f, 30.0f);
    engine->AddJoint(a, b, free.Get());
    engine->AddJoint(a, b, limited.Get());
    EXPECT_EQ(free->CountRows(), 2u);
    // At relative angle 0 the 30 limit is not reached, so the limited nail counts the same two
    // rows as the free one.
    EXPECT_EQ(limited->CountRows(), 2u);
    engine->SetRigidBodyOrientation(b, 45.0f);
    EXPECT_EQ(free->CountRows(), 2u);
    // Turning body b by 45 passes the limit of 30, so only the limited nail adds its third row.
    EXPECT_EQ(limited->CountRows(), 3u);
    float error = 0.0f;
    bool lower = true;
    ASSERT_TRUE(limited->IsLimitReached(error, lower));
    EXPECT_FALSE(lower);
    // The error is how far past the limit the angle lies, 45 - 30 = 15, and it is on the upper
    // side, so lower is false.
    EXPECT_NEAR(error, 15.0f, 1e-3f);
}

TEST(JointTest, InactiveJointsContributeNoRows)
{
    Scene scene;
    scene.ground = false;
    const std::uint32_t ball = scene.AddCircle({0.0f, 5.0f}, 0.5f, 1.0f);
    // Body 0 is the weld's other end; the joint is switched off before the first step.
    Joint* joint = scene.Engine().AddJoint(0, ball, new JointFixed(0.5f));
    joint->SetActive(false);
    scene.Engine().Update(1.0f / 60.0f);
    // While inactive, the joint adds nothing to the solver and the ball falls freely.
    EXPECT_EQ(scene.Engine().GetSolver().GetRowCount(), 0u);
    EXPECT_LT(scene.Body(ball).GetVelocity().y, 0.0f);
    joint->SetActive(true);
    scene.Engine().Update(1.0f / 60.0f);
    // Once active again, the fixed joint adds its three rows, matching the count in the name
    // table.
    EXPECT_EQ(scene.Engine().GetSolver().GetRowCount(), 3u);
    // Welded to the ground again: the fall stops and the drift is pulled back.
    EXPECT_GT(scene.Body(ball).GetVelocity().y, 0.0f);
}

TEST(JointTest, PendulumOnANailKeepsItsLength)
{
    Scene scene;
    scene.ground = false;
    const std::uint32_t bob = scene.AddCircle({1.0f, 0.0f}, 0.1f, 1.0f);
    // The correction factor pulls the drift of each step back within the
    // next few: the bob stays within a fraction of a percent of its length.
    scene.Engine().AddJoint(0, bob, new JointNail({0.0f, 0.0f}, {0.0f, 0.0f}, 0.8f));
    float lowest = 0.0f;
    for (int frame = 0; frame < 600; ++frame)
    {
        scene.Step();
        const Vector2D p = scene.Body(bob).GetPosition();
        // The assert stops at the first frame whose distance from the pivot strays more than 0.01
        // from 1, and it reports that frame.
        ASSERT_NEAR(p.Length(), 1.0f, 0.01f) << frame;
        lowest = std::min(lowest, p.y);
    }
    // It swings: it passes below the pivot by about its length.
    EXPECT_LT(lowest, -0.99f);
}

TEST(JointTest, SliderKeepsTheBodiesOnItsAxis)
{
    Scene scene;
    scene.ground = false;
    const std::uint32_t base = scene.AddBox({0.0f, 0.0f}, {0.5f, 0.5f}, 1.0f, false);
    const std::uint32_t slide = scene.AddBox({1.0f, 0.0f}, {0.5f, 0.5f}, 1.0f, false);
    // The slider axis is the base's x axis, along the line between the two boxes.
    scene.Engine().AddJoint(base, slide, new JointSlider({1.0f, 0.0f}, 0.5f));
    // The kick has equal parts along the axis and across it.
    scene.Body(slide).SetVelocity({1.0f, 1.0f});
    for (int frame = 0; frame < 60; ++frame)
    {
        scene.Step();
    }
    // The kick across the axis turns the pair as a whole; in the base's
    // frame the slide stays on the axis and keeps its angle, moving away
    // along it.
    const RigidBody& a = scene.Body(base);
    const RigidBody& b = scene.Body(slide);
    // The inverse matrix takes the slide's world position into the base's frame, where the axis is
    // y = 0.
    const Vector2D local = a.GetInverseMatrix() * b.GetPosition();
    // A base orientation beyond 1 shows the kick across the axis turned the pair, rather than the
    // slide leaving the axis.
    EXPECT_GT(std::fabs(a.GetOrientation()), 1.0f);
    EXPECT_NEAR(local.y, 0.0f, 0.01f);
    EXPECT_GT(local.x, 1.5f);
    // The slider also locks relative rotation, so both bodies share one orientation to within 0.1.
    EXPECT_NEAR(b.GetOrientation() - a.GetOrientation(), 0.0f, 0.1f);
}

TEST(JointTest, MotorDrivesTheRelativeSpinToItsTarget)
{
    Scene scene;
    scene.ground = false;
    const std::uint32_t wheel = scene.AddCircle({0.0f, 0.0f}, 0.5f, 1.0f, false);
    // Body 1 is the wheel, body 2 the ground: w1 - w2 = 90 degrees/s.
    scene.Engine().AddJoint(wheel, 0, new JointAngularMotor(90.0f, 1000.0f));
    scene.Step();
    // With 1000 as its second argument, the motor reaches the full 90 in one step.
    EXPECT_NEAR(scene.Body(wheel).GetAngularVelocity(), 90.0f, 1e-3f);
    // A weak motor only gets part of the way per step.
    Scene weak;
    weak.ground = false;
    const std::uint32_t other = weak.AddCircle({0.0f, 0.0f}, 0.5f, 1.0f, false);
    weak.Engine().AddJoint(other, 0, new JointAngularMotor(90.0f, 1.0f));
    weak.Step();
    // With 1 as its second argument, one step leaves the spin between 0 and 10, short of the 90
    // target.
    EXPECT_LT(weak.Body(other).GetAngularVelocity(), 10.0f);
    EXPECT_GT(weak.Body(other).GetAngularVelocity(), 0.0f);
    // Over a second the wheel turns by the target: the joints' position
    // correction leaves a motor out, whatever correction factor it carries.
    Scene turning;
    turning.ground = false;
    const std::uint32_t turned = turning.AddCircle({0.0f, 0.0f}, 0.5f, 1.0f, false);
    // A factor of 1 would pull hardest if position correction applied to a motor, so the 90
    // reached after 60 steps shows it does not.
    turning.Engine().AddJoint(turned, 0, new JointAngularMotor(90.0f, 1000.0f))->SetCorrectionFactor(1.0f);
    for (int frame = 0; frame < 60; ++frame)
    {
        turning.Step();
    }
    EXPECT_NEAR(turning.Body(turned).GetOrientation(), 90.0f, 1.0f);
}

TEST(JointTest, ReadJointRestoresBodiesAndThePhaseFlag)
{
    Core::RefPtr<PhysicsEngine> engine = new PhysicsEngine();
    const std::uint32_t a = engine->AddRigidBody(MakeBody({0.0f, 0.0f}).Get());
    const std::uint32_t b = engine->AddRigidBody(MakeBody({2.0f, 0.0f}).Get());
    // The spring joins the bodies at their midpoint (1, 0) and has an angular limit of 45.
    Core::RefPtr<JointNail> nail = new JointSpring({1.0f, 0.0f}, {1.0f, 0.0f}, 0.3f, 45.0f);
    nail->SetSpring(20.0f, 1.0f);
    engine->AddJoint(a, b, nail.Get());

    // The phase is 1 only while writing, then reset to 0, so reading must bring back the 1 from
    // the record.
    Joint::PositionCorrectionPhase = 1;
    Core::MemoryFile file;
    file.WriteObject(nail.Get());
    Joint::PositionCorrectionPhase = 0;

    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::RefPtr<JointSpring> read = dynamic_cast<JointSpring*>(in.ReadObject());
    ASSERT_TRUE(read);
    EXPECT_EQ(Joint::PositionCorrectionPhase, 1);
    // The phase is a static shared by every joint and test, so it is put back to 0 at once.
    Joint::PositionCorrectionPhase = 0;
    ASSERT_TRUE(read->GetBody1() && read->GetBody2());
    // The read joint points at bodies rebuilt from the record, as body 2's position (2, 0) shows.
    EXPECT_EQ(read->GetBody2()->GetPosition(), Vector2D(2.0f, 0.0f));
    EXPECT_EQ(read->GetLocalAnchor2(), nail->GetLocalAnchor2());
    EXPECT_EQ(read->GetStiffness(), 20.0f);
    EXPECT_EQ(read->GetAngularLimit(), 45.0f);

    // A record asking for more rows than the kind fills is refused.
    std::vector<std::uint8_t> bytes = file.GetBuffer();
    const std::string name = "Physics2D::JointSpring";
    // The offset skips one byte, four bytes, the 22 characters of the class name and two more
    // four-byte fields: 1 + 4 + 22 + 4 + 4 = 35.
    const std::size_t maximumRows = 1 + 4 + name.size() + 4 + 4;
    // A spring fills 3 rows, as the name table shows, so asking for 9 exceeds what the kind fills.
    bytes[maximumRows] = 9;
    Core::MemoryFile bad(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    Core::RefPtr<Core::Object> refused = bad.ReadObject();
    EXPECT_TRUE(bad.Failed());
    EXPECT_EQ(bad.GetError(), Core::FileError::BadData);
    // The object handed back on refusal keeps a maximum of 2 rows, not the 9 from the record.
    EXPECT_EQ(static_cast<Joint*>(refused.Get())->GetMaximumRows(), 2u);
}

} // namespace joint_test
