/*
 * Builds the benchmark scenes twice, once in our engine and once in Box2D, behind the same World
 * interface: a pile of circles dropped into a walled box, a chain of pinned links hanging from the
 * origin, and a stack of boxes on a floor. Our worlds get their contacts from a FindContacts
 * callback that the engine calls each update; the pile finds circle pairs with the same Grid that
 * PileOverlap uses to score both engines. Energies are measured above each world's floor_, so the
 * two engines' figures share a zero. Measure steps any of these worlds and folds their Quality and
 * energies into Figures.
 */
#include "bench_physics_scenes.h"

#include "physics/Physics_Contact.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_PhysicsEngine.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace bench
{

namespace
{

using Math::Vector2D;
using namespace Physics2D;

// Both engines share these constants so their bodies match: each body weighs Mass, and the Box2D
// fixtures get their density as Mass over the shape's area.
constexpr float Gravity = 9.8f;
constexpr float Mass = 1.0f;
constexpr float Restitution = 0.3f;
constexpr float Friction = 0.5f;
constexpr float LinkLength = 0.5f;
constexpr float BoxHalf = 0.5f;
// Contacts are made for circles this close, so resting ones keep theirs.
constexpr float Margin = 0.01f;

// At least 10 wide. Above 64 circles the width grows with the square root of the count, so the
// pile's height grows alike: 50 circles give 8.84, so 10; 200 give about 17.68.
float PileWidth(int circles)
{
    return std::max(10.0f, std::sqrt(static_cast<float>(circles)) * 1.25f);
}

// Circles on a grid above the floor, odd rows shifted so the pile tumbles.
std::vector<Vector2D> PileStart(int circles, float width)
{
    std::vector<Vector2D> positions;
    // A margin of 1.0 at the left, then a spacing of 1.1, truncated. Width 10 gives 8 columns and
    // width 17.68 gives 15; the minimum width of 10 keeps this above zero for the division below.
    const int columns = static_cast<int>((width - 1.0f) / 1.1f);
    for (int i = 0; i < circles; ++i)
    {
        const int row = i / columns;
        const int column = i % columns;
        // Circle 9 with 8 columns is row 1, column 1: x = 1 + 1.1 + 0.25 = 2.35, y = 1 + 1.1 =
        // 2.1.
        positions.push_back({1.0f + 1.1f * static_cast<float>(column) + (row % 2 != 0 ? 0.25f : 0.0f),
                             1.0f + 1.1f * static_cast<float>(row)});
    }
    return positions;
}

// A uniform grid of diameter-sized cells over the box, for the collision
// step of our pile and for measuring overlaps of either.
class Grid
{
public:
    void Build(const std::vector<Vector2D>& positions, float width)
    {
        // One column more than the width spans in whole cells.
        columns_ = static_cast<int>(std::ceil(width / (2.0f * Radius))) + 1;
        float top = 0.0f;
        for (const Vector2D& p : positions)
        {
            top = std::max(top, p.y);
        }
        // A pile thrown far up (or to values past the float range) by a
        // faulty solver keeps a bounded grid: what lies above its last row
        // goes into that row, so a test then fails on the result rather than
        // the grid.
        const float rows = std::ceil(top / (2.0f * Radius)) + 2.0f;
        // The comparison is made in floats, so a huge or infinite top is capped at MaxRows before
        // any cast to int.
        rows_ = rows < static_cast<float>(MaxRows) ? static_cast<int>(rows) : MaxRows;
        // head_ holds the first circle of each cell, or -1 when the cell is empty.
        head_.assign(static_cast<std::size_t>(columns_ * rows_), -1);
        next_.assign(positions.size(), -1);
        for (std::size_t i = 0; i < positions.size(); ++i)
        {
            // Each circle is pushed onto the front of its cell's list, with next_ linking to the
            // one pushed before it, so a cell lists its circles in falling index order.
            const int cell = Cell(positions[i]);
            next_[i] = head_[static_cast<std::size_t>(cell)];
            head_[static_cast<std::size_t>(cell)] = static_cast<int>(i);
        }
    }

    // Calls f(i, j) once for each pair of circles in neighbouring cells.
    template <class F> void ForEachPair(const std::vector<Vector2D>& positions, F&& f) const
    {
        for (std::size_t i = 0; i < positions.size(); ++i)
        {
            const int cx = Column(positions[i].x);
            const int cy = Row(positions[i].y);
            // The 3 by 3 block of cells around the circle, clipped at the grid's edges. Cells are
            // one diameter wide, so two circles closer than a diameter fall in the same or
            // adjacent cells.
            for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, rows_ - 1); ++y)
            {
                for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, columns_ - 1); ++x)
                {
                    for (int j = head_[static_cast<std::size_t>(y * columns_ + x)]; j >= 0;
                         j = next_[static_cast<std::size_t>(j)])
                    {
                        // j > i drops a circle paired with itself. Without it each pair would come
                        // twice, once from each circle's block.
                        if (static_cast<std::size_t>(j) > i)
                        {
                            f(i, static_cast<std::size_t>(j));
                        }
                    }
                }
            }
        }
    }

private:
    // Clamped in floats first: a cast of a value past the int range (or of
    // NaN, which goes to the first cell) has no defined result.
    static int Cell1D(float at, int cells)
    {
        const float cell = at / (2.0f * Radius);
        // Negative and NaN values fail cell >= 0 and go to cell 0; values past the last cell go to
        // the last cell.
        return cell >= 0.0f ? static_cast<int>(std::min(cell, static_cast<float>(cells - 1))) : 0;
    }
    int Column(float x) const { return Cell1D(x, columns_); }
    int Row(float y) const { return Cell1D(y, rows_); }
    int Cell(const Vector2D& p) const { return Row(p.y) * columns_ + Column(p.x); }

    // Caps head_ at columns_ * 4096 entries, however far up the circles are.
    static constexpr int MaxRows = 4096;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<int> head_;
    std::vector<int> next_;
};

// Deepest penetration of any circle into the floor, either wall or another circle. deepest starts
// at 0, so a pile with no overlap scores 0.
float PileOverlap(const std::vector<Vector2D>& positions, float width)
{
    Grid grid;
    grid.Build(positions, width);
    float deepest = 0.0f;
    for (const Vector2D& p : positions)
    {
        // Radius - p.y is how far a circle sinks below the floor, Radius - p.x past the left wall,
        // and p.x + Radius - width past the right wall.
        deepest = std::max({deepest, Radius - p.y, Radius - p.x, p.x + Radius - width});
    }
    grid.ForEachPair(positions,
                     [&](std::size_t i, std::size_t j) {
                         deepest = std::max(deepest, 2.0f * Radius - (positions[i] - positions[j]).Length());
                     });
    return deepest;
}

// --- Our engine --------------------------------------------------------------

// The framework's post-collision write-back: the integrators continue from
// the corrected placement.
void WriteBack(RigidBody* body, void*)
{
    body->SetPosition(body->GetPosition());
    body->SetOrientation(body->GetOrientation());
}

// Each body integrates with Euler, runs WriteBack after collisions and feels gravity pulling down;
// its centre of mass is at the body's origin.
Core::RefPtr<RigidBody> OurBody(const Vector2D& position, float inertia)
{
    Core::RefPtr<RigidBody> body =
        new RigidBody(MassProperties(Mass, inertia, {}), RigidBody::Euler, nullptr, &WriteBack, nullptr);
    body->SetPosition(position);
    body->AddForce(new GravityForce({0.0f, -1.0f}, Gravity));
    return body;
}

class OurWorld : public World
{
public:
    OurWorld(bool warmStart, int sweeps) : engine_(new PhysicsEngine())
    {
        // The sweep count passes to the engine as its accuracy.
        engine_->SetAccuracy(static_cast<std::uint32_t>(sweeps));
        engine_->GetSolver().SetWarmStart(warmStart);
        // Box2D's spin limit (a quarter turn per step) instead of one turn a
        // second: a link or ball held below the speed its joints and
        // contacts ask for is pulled apart.
        RigidBody::SetMaximumAngularVelocity(b2_maxRotation / StepTime);
    }
    void Step() override
    {
        // Update runs first, then the post-collision pass. Measure and the timed runs both advance
        // a world only through Step.
        engine_->Update(StepTime);
        engine_->PostCollisionUpdate(StepTime);
    }
    ConstraintSolver* GetSolver() override { return &engine_->GetSolver(); }
    float KineticEnergy() const override
    {
        float energy = 0.0f;
        for (const Core::RefPtr<RigidBody>& body : engine_->GetRigidBodies())
        {
            const MassProperties& mass = body->GetMassProperties();
            // Uses the rate in radians, so the angular term ½Iω² shares units with the linear
            // ½mv².
            const float w = body->GetAngularVelocityRadians();
            const Vector2D& v = body->GetVelocity();
            energy += 0.5f * mass.GetMass() * v.Dot(v) + 0.5f * mass.GetInertia() * w * w;
        }
        return energy;
    }
    std::uint64_t StateChecksum() const override
    {
        // Folds the raw bits of six values per body into the sum, one byte at a time with an xor
        // and then a multiply. Any changed bit, or a change in the order of the bodies, changes
        // the result; -0.0 and 0.0 count as different.
        std::uint64_t sum = 14695981039346656037ull;
        const auto add = [&sum](float value)
        {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            for (int shift = 0; shift < 32; shift += 8)
            {
                sum = (sum ^ ((bits >> shift) & 0xFFu)) * 1099511628211ull;
            }
        };
        for (const Core::RefPtr<RigidBody>& body : engine_->GetRigidBodies())
        {
            add(body->GetPosition().x);
            add(body->GetPosition().y);
            add(body->GetOrientationRadians());
            add(body->GetVelocity().x);
            add(body->GetVelocity().y);
            add(body->GetAngularVelocityRadians());
        }
        return sum;
    }
    float Energy() const override
    {
        float energy = KineticEnergy();
        for (const Core::RefPtr<RigidBody>& body : engine_->GetRigidBodies())
        {
            // Potential energy is measured from floor_, which is 0 for the pile and the stack.
            energy += body->GetMassProperties().GetMass() * Gravity * (body->GetPosition().y - floor_);
        }
        return energy;
    }

protected:
    Core::RefPtr<PhysicsEngine> engine_;
    float floor_ = 0.0f;
};

class OurPile : public OurWorld
{
public:
    OurPile(int circles, bool warmStart, int sweeps) : OurWorld(warmStart, sweeps), width_(PileWidth(circles))
    {
        // The engine hands this pile back to the static callback as its data pointer.
        engine_->SetContactListUpdate(&OurPile::FindContacts);
        engine_->SetContactListUpdateData(this);
        for (const Vector2D& p : PileStart(circles, width_))
        {
            // ½mr², the inertia of a solid disc about its centre.
            engine_->AddRigidBody(OurBody(p, 0.5f * Mass * Radius * Radius).Get());
        }
    }

    float Quality() const override
    {
        std::vector<Vector2D> positions;
        for (const Core::RefPtr<RigidBody>& body : engine_->GetRigidBodies())
        {
            positions.push_back(body->GetPosition());
        }
        return PileOverlap(positions, width_);
    }

private:
    // One contact per touching pair (normal from the second body towards
    // the first), and one per touch of the floor or a wall.
    static void FindContacts(PhysicsEngine* engine, void* data)
    {
        OurPile& pile = *static_cast<OurPile*>(data);
        const auto& bodies = engine->GetRigidBodies();
        // Kept as a member so its storage is reused from one update to the next; it is resized to
        // the body count each time.
        std::vector<Vector2D>& positions = pile.positions_;
        positions.resize(bodies.size());
        for (std::size_t i = 0; i < bodies.size(); ++i)
        {
            positions[i] = bodies[i]->GetPosition();
        }
        const auto touch = [&](std::size_t i, std::uint32_t other, const Vector2D& point,
                               const Vector2D& normal, const Vector2D& otherPosition, float depth)
        {
            // Body ids are the index plus 1, and id 0 is the floor and walls. Depth is clamped at
            // 0, because the margin also admits circles that are not yet touching. The last
            // argument is 1 when the other side is a body and 0 for the boundary.
            engine->AddContact(static_cast<std::uint32_t>(i + 1), other,
                               new Contact(point, normal, positions[i], otherPosition, std::max(depth, 0.0f),
                                           Restitution, Friction, other != 0 ? 1 : 0));
        };
        const float width = pile.width_;
        for (std::size_t i = 0; i < positions.size(); ++i)
        {
            const Vector2D& p = positions[i];
            // A circle within Margin of the floor gets a contact. At p.y = Radius + 0.005 the gap
            // is 0.005 < 0.01, so it gets a contact of depth 0.
            if (p.y - Radius < Margin)
            {
                touch(i, 0, {p.x, 0.0f}, {0.0f, 1.0f}, {}, Radius - p.y);
            }
            if (p.x - Radius < Margin)
            {
                touch(i, 0, {0.0f, p.y}, {1.0f, 0.0f}, {}, Radius - p.x);
            }
            if (width - p.x - Radius < Margin)
            {
                // The right wall sits at x = width, with its normal pointing back into the box.
                touch(i, 0, {width, p.y}, {-1.0f, 0.0f}, {}, p.x + Radius - width);
            }
        }
        pile.grid_.Build(positions, width);
        pile.grid_.ForEachPair(positions,
                               [&](std::size_t i, std::size_t j)
                               {
                                   const Vector2D d = positions[i] - positions[j];
                                   const float distance = d.Length();
                                   // distance > 0 skips circles whose centres coincide, where no
                                   // normal exists. Centres 2R - 0.02 apart give a depth of 0.02,
                                   // with the point on j's surface facing i.
                                   if (distance > 0.0f && distance < 2.0f * Radius + Margin)
                                   {
                                       const Vector2D n = d / distance;
                                       touch(i, static_cast<std::uint32_t>(j + 1), positions[j] + n * Radius,
                                             n, positions[j], 2.0f * Radius - distance);
                                   }
                               });
    }

    float width_;
    Grid grid_;
    std::vector<Vector2D> positions_;
};

float LinkInertia()
{
    // A thin rod about its centre, mL²/12: 1 · 0.25 / 12 ≈ 0.0208.
    return Mass * LinkLength * LinkLength / 12.0f;
}

class OurChain : public OurWorld
{
public:
    OurChain(bool warmStart, int sweeps) : OurWorld(warmStart, sweeps)
    {
        // The chain's full length below its anchor, the lowest a hanging link can reach.
        floor_ = -LinkLength * static_cast<float>(ChainLinks);
        for (int i = 0; i < ChainLinks; ++i)
        {
            // Link i spans x from L·i to L·(i+1), with its centre halfway. Its pin at the left end
            // joins it to the body before it. For the first link id - 1 is 0, the world, so the
            // chain hangs from the origin.
            const float x = LinkLength * (static_cast<float>(i) + 0.5f);
            const std::uint32_t id = engine_->AddRigidBody(OurBody({x, 0.0f}, LinkInertia()).Get());
            const Vector2D pin{LinkLength * static_cast<float>(i), 0.0f};
            // Correction factor 1: all the drift is taken out within a
            // step, as Box2D's position iterations do.
            engine_->AddJoint(id - 1, id, new JointNail(pin, pin, 1.0f));
        }
    }

    float Quality() const override
    {
        Vector2D previous;
        float widest = 0.0f;
        for (const Core::RefPtr<RigidBody>& body : engine_->GetRigidBodies())
        {
            const Math::Matrix3& m = body->GetMatrix();
            // The gap between this link's left end and the previous link's right end, which the
            // nails should keep at zero.
            widest = std::max(widest, (m * Vector2D{-0.5f * LinkLength, 0.0f} - previous).Length());
            previous = m * Vector2D{0.5f * LinkLength, 0.0f};
        }
        return widest;
    }
};

float BoxInertia()
{
    // A square of side 2·BoxHalf about its centre, m(w² + h²)/12 = 1 · 2 / 12 ≈ 0.167.
    return Mass * 8.0f * BoxHalf * BoxHalf / 12.0f;
}

// Unit boxes standing on each other. Each side of a touching pair reports
// its corners on the other's facing side, as the framework's bridge passes
// on the collision world's records of both objects; a box meets only its
// neighbours (and the bottom one the floor).
class OurStack : public OurWorld
{
public:
    OurStack(int boxes, bool warmStart, int sweeps) : OurWorld(warmStart, sweeps)
    {
        // No data pointer is set; this FindContacts does not read one.
        engine_->SetContactListUpdate(&OurStack::FindContacts);
        for (int i = 0; i < boxes; ++i)
        {
            // Box i's centre sits at (2i + 1) · BoxHalf: 0.5, 1.5, 2.5 and so on. So box 0 rests
            // on the floor and each box sits on the one below with no gap.
            engine_->AddRigidBody(
                OurBody({0.0f, BoxHalf * static_cast<float>(2 * i + 1)}, BoxInertia()).Get());
        }
    }

    // The sideways offset of the last body added, the top box, which starts at x = 0.
    float Quality() const override { return std::fabs(engine_->GetRigidBodies().back()->GetPosition().x); }

private:
    // Box a's corners within reach of box b's side that faces a, or of the
    // floor when b is 0.
    static void Touch(PhysicsEngine* engine, std::uint32_t a, std::uint32_t b)
    {
        const RigidBody& body = *engine->GetRigidBody(a);
        const RigidBody* other = b != 0 ? engine->GetRigidBody(b).Get() : nullptr;
        // side is +1 when a is above b, or when b is the floor, so a's corners are tested against
        // b's top face; otherwise against its bottom face.
        const float side = other == nullptr || body.GetPosition().y > other->GetPosition().y ? 1.0f : -1.0f;
        const Vector2D normal =
            other != nullptr ? other->GetRotationMatrix() * Vector2D{0.0f, side} : Vector2D{0.0f, 1.0f};
        for (const Vector2D& q : {Vector2D{-BoxHalf, -BoxHalf}, Vector2D{BoxHalf, -BoxHalf},
                                  Vector2D{BoxHalf, BoxHalf}, Vector2D{-BoxHalf, BoxHalf}})
        {
            const Vector2D corner = body.GetMatrix() * q;
            // Across b's face and how far out of it (negative: inside).
            const Vector2D local = other != nullptr ? other->GetInverseMatrix() * corner : corner;
            // b upright at y = 0.5 with a's corner at y = 0.99 gives local.y = 0.49 and height =
            // -0.01: 0.01 inside, so the depth is 0.01.
            const float height = other != nullptr ? local.y * side - BoxHalf : corner.y;
            const bool facing = other == nullptr || std::fabs(local.x) <= BoxHalf + Margin;
            // Only corners within b's face span, less than Margin outside the face and less than
            // half a box inside it. This leaves out a's far corners, which stand a whole box
            // height out.
            if (facing && height < Margin && height > -BoxHalf)
            {
                engine->AddContact(a, b,
                                   new Contact(corner, normal, body.GetPosition(),
                                               other != nullptr ? other->GetPosition() : Vector2D{},
                                               std::max(-height, 0.0f), Restitution, Friction,
                                               b != 0 ? 1 : 0));
            }
        }
    }

    static void FindContacts(PhysicsEngine* engine, void*)
    {
        // Box ids 1 to count follow stacking order. Each box's corners are tested against the box
        // below, or the floor for box 1, and the lower box's corners against it, so each touching
        // pair reports both ways.
        const auto count = static_cast<std::uint32_t>(engine->GetRigidBodies().size());
        for (std::uint32_t id = 1; id <= count; ++id)
        {
            Touch(engine, id, id - 1);
            if (id > 1)
            {
                Touch(engine, id - 1, id);
            }
        }
    }
};

// --- Box2D -------------------------------------------------------------------

class Box2DWorld : public World
{
public:
    // Ours never puts a body to sleep, so unless asked Box2D's bodies stay
    // awake too: otherwise a pile at rest costs Box2D nothing and the ratio
    // measures sleeping, not stepping.
    explicit Box2DWorld(const Box2DSettings& settings) : world_(b2Vec2(0.0f, -Gravity)), settings_(settings)
    {
        // Set only from settings, so Box2D's bodies sleep only when asked.
        world_.SetAllowSleeping(settings.sleeping);
    }
    void Step() override
    {
        // The iteration counts come from settings, so the same scene can run at Box2D's defaults
        // or at 75/75.
        world_.Step(StepTime, settings_.velocityIterations, settings_.positionIterations);
    }
    float KineticEnergy() const override
    {
        float energy = 0.0f;
        for (const b2Body* body = world_.GetBodyList(); body != nullptr; body = body->GetNext())
        {
            const b2Vec2 v = body->GetLinearVelocity();
            const float w = body->GetAngularVelocity();
            energy += 0.5f * body->GetMass() * (v.x * v.x + v.y * v.y) + 0.5f * body->GetInertia() * w * w;
        }
        return energy;
    }
    float Energy() const override
    {
        float energy = KineticEnergy();
        for (const b2Body* body = world_.GetBodyList(); body != nullptr; body = body->GetNext())
        {
            // The same floor_ reference as ours. The static ground body has zero mass and adds
            // nothing.
            energy += body->GetMass() * Gravity * (body->GetPosition().y - floor_);
        }
        return energy;
    }

protected:
    b2World world_;
    Box2DSettings settings_;
    float floor_ = 0.0f;
};

class Box2DPile : public Box2DWorld
{
public:
    Box2DPile(int circles, const Box2DSettings& settings) : Box2DWorld(settings), width_(PileWidth(circles))
    {
        b2BodyDef groundDef;
        b2Body* ground = world_.CreateBody(&groundDef);
        // Three edges from these four points: the left wall, the floor and the right wall, each
        // wall 1000 high.
        const b2Vec2 corners[4] = {{0.0f, 1000.0f}, {0.0f, 0.0f}, {width_, 0.0f}, {width_, 1000.0f}};
        for (int i = 0; i < 3; ++i)
        {
            b2EdgeShape edge;
            edge.SetTwoSided(corners[i], corners[i + 1]);
            ground->CreateFixture(&edge, 0.0f);
        }
        b2CircleShape circle;
        circle.m_radius = Radius;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        // Mass over the circle's area, so each circle weighs Mass, as ours do.
        fixture.density = Mass / (b2_pi * Radius * Radius);
        fixture.friction = Friction;
        fixture.restitution = Restitution;
        for (const Vector2D& p : PileStart(circles, width_))
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(p.x, p.y);
            world_.CreateBody(&def)->CreateFixture(&fixture);
        }
    }

    float Quality() const override
    {
        std::vector<Vector2D> positions;
        for (const b2Body* body = world_.GetBodyList(); body != nullptr; body = body->GetNext())
        {
            // Leaves out the ground body, so only circles are scored.
            if (body->GetType() == b2_dynamicBody)
            {
                positions.push_back({body->GetPosition().x, body->GetPosition().y});
            }
        }
        return PileOverlap(positions, width_);
    }

private:
    float width_;
};

class Box2DChain : public Box2DWorld
{
public:
    explicit Box2DChain(const Box2DSettings& settings) : Box2DWorld(settings)
    {
        // The same floor as ours, so the two chains' energies compare directly.
        floor_ = -LinkLength * static_cast<float>(ChainLinks);
        b2BodyDef groundDef;
        b2Body* previous = world_.CreateBody(&groundDef);
        for (int i = 0; i < ChainLinks; ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(LinkLength * (static_cast<float>(i) + 0.5f), 0.0f);
            b2Body* link = world_.CreateBody(&def);
            // No shapes: the links pass through each other, as ours do.
            b2MassData mass;
            // The mass is set by hand because a link has no fixture to give it one; it matches our
            // link's mass and inertia.
            mass.mass = Mass;
            mass.center.SetZero();
            mass.I = LinkInertia();
            link->SetMassData(&mass);
            b2RevoluteJointDef joint;
            // Anchored at the link's left end. The first previous body is the ground at the
            // origin, as our first nail joins to the world.
            joint.Initialize(previous, link, b2Vec2(LinkLength * static_cast<float>(i), 0.0f));
            world_.CreateJoint(&joint);
            links_.push_back(link);
            previous = link;
        }
    }

    float Quality() const override
    {
        b2Vec2 previous(0.0f, 0.0f);
        float widest = 0.0f;
        for (const b2Body* link : links_)
        {
            const b2Vec2 start = link->GetWorldPoint(b2Vec2(-0.5f * LinkLength, 0.0f));
            widest = std::max(widest, (start - previous).Length());
            previous = link->GetWorldPoint(b2Vec2(0.5f * LinkLength, 0.0f));
        }
        return widest;
    }

private:
    std::vector<b2Body*> links_;
};

class Box2DStack : public Box2DWorld
{
public:
    Box2DStack(int boxes, const Box2DSettings& settings) : Box2DWorld(settings)
    {
        b2BodyDef groundDef;
        b2EdgeShape floor;
        // A floor 40 wide centred under the stack.
        floor.SetTwoSided(b2Vec2(-20.0f, 0.0f), b2Vec2(20.0f, 0.0f));
        world_.CreateBody(&groundDef)->CreateFixture(&floor, 0.0f);
        b2PolygonShape box;
        box.SetAsBox(BoxHalf, BoxHalf);
        b2FixtureDef fixture;
        fixture.shape = &box;
        // The box's area is 4 · BoxHalf² = 1, so the density is Mass.
        fixture.density = Mass / (4.0f * BoxHalf * BoxHalf);
        fixture.friction = Friction;
        fixture.restitution = Restitution;
        for (int i = 0; i < boxes; ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(0.0f, BoxHalf * static_cast<float>(2 * i + 1));
            // Left pointing at the last body created, the top box.
            top_ = world_.CreateBody(&def);
            top_->CreateFixture(&fixture);
        }
    }

    float Quality() const override { return std::fabs(top_->GetPosition().x); }

private:
    b2Body* top_ = nullptr;
};

} // namespace

// Each factory builds a fresh world ready to Step and hides its concrete type behind World.
std::unique_ptr<World> MakeOurPile(int circles, bool warmStart, int sweeps)
{
    return std::make_unique<OurPile>(circles, warmStart, sweeps);
}

std::unique_ptr<World> MakeBox2DPile(int circles, const Box2DSettings& settings)
{
    return std::make_unique<Box2DPile>(circles, settings);
}

std::unique_ptr<World> MakeOurChain(bool warmStart, int sweeps)
{
    return std::make_unique<OurChain>(warmStart, sweeps);
}

std::unique_ptr<World> MakeBox2DChain(const Box2DSettings& settings)
{
    return std::make_unique<Box2DChain>(settings);
}

std::unique_ptr<World> MakeOurStack(int boxes, bool warmStart, int sweeps)
{
    return std::make_unique<OurStack>(boxes, warmStart, sweeps);
}

std::unique_ptr<World> MakeBox2DStack(int boxes, const Box2DSettings& settings)
{
    return std::make_unique<Box2DStack>(boxes, settings);
}

// Worst quality and peak kinetic energy are maxima taken after every step, starting from Figures'
// defaults. The energy drift is relative to the start: 100 at the start and 98 at the end give
// -0.02, which is printed as -2.00%.
Figures Measure(World& world, int steps)
{
    Figures figures;
    const float start = world.Energy();
    for (int step = 0; step < steps; ++step)
    {
        world.Step();
        figures.worst = std::max(figures.worst, world.Quality());
        figures.peakKinetic = std::max(figures.peakKinetic, world.KineticEnergy());
    }
    figures.energyDrift = (world.Energy() - start) / std::fabs(start);
    figures.finalKinetic = world.KineticEnergy();
    return figures;
}

} // namespace bench
