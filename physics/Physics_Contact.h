#pragma once

#include "math/Math_Matrix3.h"
#include "math/Math_Vector2D.h"
#include "physics/Physics_Joint.h"

#include "physics/Physics_SolverLanes.h"

namespace Physics2D
{

// One point where body 1 touches body 2 or static geometry (then body 2 is
// the static ground body). The normal points from body 2 towards body 1.
// Row 0 keeps the bodies from approaching along the normal, with
// restitution; row 1 limits sliding along the tangent to +-friction x row 0's
// multiplier. In the position-correction pass row 0 pushes the bodies apart
// by a share of the penetration instead.
//
// The contact point was reported at the moment of contact, when the bodies
// stood at their contact-time positions; their movement since then
// (displacements, taken by Prepare) carries each body's contact point along.
// Once the contact has filled rows, each body's point is the one fixed in
// that body (its local point), so a contact kept for later passes follows
// the bodies' turning as well as their translation.
class Contact : public Joint
{
    CORE_DECLARE_OBJECT(Contact)

public:
    static constexpr float DefaultRestitution = 0.3f;
    static constexpr float DefaultFriction = 0.5f;
    // The share of the penetration one position-correction pass removes.
    // Removing all of it at once overshoots wherever contacts meet in a
    // crowd (a pile gains energy and bodies sink into each other); the rest
    // goes in the following passes.
    static constexpr float PositionCorrectionShare = 0.5f;

    Contact();
    // The normal is normalised (left as it is when shorter than the math
    // tolerance); the tangent is the normal turned by +90 degrees.
    Contact(const Math::Vector2D& point, const Math::Vector2D& normal, const Math::Vector2D& contactPosition1,
            const Math::Vector2D& contactPosition2, float penetration, float restitution, float friction,
            std::uint8_t bodyBody);

    const Math::Vector2D& GetPoint() const { return point_; }
    const Math::Vector2D& GetNormal() const { return normal_; }
    const Math::Vector2D& GetTangent() const { return tangent_; }
    const Math::Vector2D& GetContactPosition1() const { return contactPosition1_; }
    const Math::Vector2D& GetContactPosition2() const { return contactPosition2_; }
    // The engine zeroes it for a side bound to the static ground body.
    void SetContactPosition2(const Math::Vector2D& position) { contactPosition2_ = position; }
    void SetContactPosition1(const Math::Vector2D& position) { contactPosition1_ = position; }
    const Math::Vector2D& GetDisplacement1() const { return displacement1_; }
    const Math::Vector2D& GetDisplacement2() const { return displacement2_; }
    const Math::Vector2D& GetWorldPoint1() const { return worldPoint1_; }
    const Math::Vector2D& GetWorldPoint2() const { return worldPoint2_; }
    const Math::Vector2D& GetRowTimeSeparation() const { return rowTimeSeparation_; }
    const Math::Vector2D& GetCurrentSeparation() const { return currentSeparation_; }
    float GetPenetration() const { return penetration_; }
    void SetPenetration(float penetration) { penetration_ = penetration; }
    float GetRestitution() const { return restitution_; }
    float GetFriction() const { return friction_; }
    bool IsBodyBody() const { return bodyBody_ != 0; }

    // Displacements := each body's position - its contact-time position;
    // once rows were filled, each body's local point in its current
    // placement - the contact point (the same for a body that only moved).
    // Inline: the engine prepares each carried-over contact in the walk that
    // marks repeats, where it is read next.
    void Prepare() override
    {
        if (!body1_ || !body2_)
        {
            return;
        }
        if (anchored_)
        {
#if defined(__SSE2__)
            using L = SseLanes;
            const L::Value point = L::LoadPair(&point_.x);
            const L::Value displacements =
                L::Sub(PlaceBoth(body1_->GetMatrix(), localPoint1_, body2_->GetMatrix(), localPoint2_),
                       L::LowHalves(point, point));
            L::StorePair(&displacement1_.x, displacements);
            L::StoreHighPair(&displacement2_.x, displacements);
#else
            displacement1_ = body1_->GetMatrix() * localPoint1_ - point_;
            displacement2_ = body2_->GetMatrix() * localPoint2_ - point_;
#endif
            return;
        }
        displacement1_ = body1_->GetPosition() - contactPosition1_;
        displacement2_ = body2_->GetPosition() - contactPosition2_;
    }
    void FillRows(const RowWindow& window) override;
    // After the engine's position correction: the depth still to remove
    // along the normal, measured between the contact points carried by the
    // corrected bodies; 0 once they have passed each other. Stored and
    // answered.
    float UpdatePenetration();
    // Prepare, then UpdatePenetration, with the same results.
    float PrepareAndUpdatePenetration();

    // Record after the base: point, normal, tangent, contact-time positions
    // 1 and 2, displacements 1 and 2, row-time separation, current
    // separation, a reserved vector; two reserved f32; local points 1 and 2,
    // world points 1 and 2, corrected points 1 and 2, arms 1 and 2; f32
    // penetration, restitution, friction; u8 body-body flag.
    void Write(Core::File& file) const override;
    void Read(Core::File& file) override;

protected:
    std::uint32_t GetRowCapacity() const override { return 2; }

private:
#if defined(__SSE2__)
    // Two local points placed by two matrices at once: (x1, y1, x2, y2). Each
    // lane takes the same products and sums, in the same order, as the matrix's
    // point transform: (m0 x + m1 y) + m2 and (m3 x + m4 y) + m5.
    [[gnu::always_inline]] static SseLanes::Value PlaceBoth(const Math::Matrix3& placement1,
                                                            const Math::Vector2D& local1,
                                                            const Math::Matrix3& placement2,
                                                            const Math::Vector2D& local2)
    {
        using L = SseLanes;
        const float* m1 = placement1.m;
        const float* m2 = placement2.m;
        // (m0 m3 m1 m4) and (m2 m5 m3 m6) of each placement.
        const L::Value low1 = L::UnpackLow(L::LoadUnaligned(m1), L::LoadUnaligned(m1 + 3));
        const L::Value low2 = L::UnpackLow(L::LoadUnaligned(m2), L::LoadUnaligned(m2 + 3));
        const L::Value high1 = L::UnpackHigh(L::LoadUnaligned(m1), L::LoadUnaligned(m1 + 3));
        const L::Value high2 = L::UnpackHigh(L::LoadUnaligned(m2), L::LoadUnaligned(m2 + 3));
        const L::Value local = L::LoadHighPair(L::LoadPair(&local1.x), &local2.x);
        const L::Value xs = L::Mul(L::LowHalves(low1, low2), L::Shuffle<0, 0, 2, 2>(local, local));
        const L::Value ys = L::Mul(L::HighHalves(low2, low1), L::Shuffle<1, 1, 3, 3>(local, local));
        return L::Add(L::Add(xs, ys), L::LowHalves(high1, high2));
    }
#endif
    // UpdatePenetration's rest: stores the corrected points and measures
    // from them.
    float MeasurePenetration(Math::Vector2D corrected1, Math::Vector2D corrected2);

    // The fields every pass over the contacts reads (marking repeats,
    // seeding, listing, keeping) lie together, next to the base's bodies and
    // multipliers: a pass then visits one or two cache lines of a contact,
    // not all of them. The record's order is the one Write spells out.
    //
    // Engine scratch, not stored: a carried-over copy of a touch that an
    // earlier contact of the pass already stands for (same bodies, facing
    // the same way, at the same points). It keeps its place in the contact
    // list but fills no rows and carries no load.
    friend class PhysicsEngine;
    bool repeated_ = false;
    // The local points hold the contact's points on the bodies: rows were
    // filled since it was made or read. Not stored.
    bool anchored_ = false;
    std::uint8_t bodyBody_ = 0;
    Math::Vector2D point_;
    Math::Vector2D normal_;
    Math::Vector2D worldPoint1_;
    Math::Vector2D displacement1_;
    Math::Vector2D displacement2_;
    Math::Vector2D tangent_;
    Math::Vector2D worldPoint2_;
    Math::Vector2D localPoint1_;
    Math::Vector2D localPoint2_;
    float penetration_ = 0.0f;
    float restitution_ = 0.0f;
    float friction_ = 0.0f;
    Math::Vector2D contactPosition1_;
    Math::Vector2D contactPosition2_;
    Math::Vector2D rowTimeSeparation_;
    Math::Vector2D currentSeparation_;
    Math::Vector2D correctedPoint1_;
    Math::Vector2D correctedPoint2_;
    Math::Vector2D arm1_;
    Math::Vector2D arm2_;
    // Carried in the record, never computed: zero in a new contact.
    Math::Vector2D reservedVector_;
    float reserved_[2] = {0.0f, 0.0f};
};

} // namespace Physics2D
