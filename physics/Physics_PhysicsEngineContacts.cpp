#include "physics/Physics_PhysicsEngine.h"

#include "physics/Physics_Prefetch.h"
#include "physics/Physics_Simulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "physics/Physics_SolverLanes.h"

// Carrying contacts from one post-collision pass to the next: seeding new
// contacts with the multipliers of the ones they stand for, keeping some
// of the last pass's contacts, and marking the kept ones that repeat an
// earlier contact.

namespace Physics2D
{

namespace
{
constexpr std::uint32_t None = ~0u;

// A table of body pairs with open addressing, at most half full: the
// bucket count for `count` contacts, and where a pair's search starts.
std::size_t PairBuckets(std::size_t count)
{
    std::size_t buckets = 16;
    while (buckets < 2 * count)
    {
        buckets *= 2;
    }
    return buckets;
}

std::size_t PairBucket(const RigidBody* body1, const RigidBody* body2, std::size_t buckets)
{
    const auto bits1 = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(body1));
    const auto bits2 = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(body2));
    const std::uint64_t mixed = (bits1 * 0x9E3779B97F4A7C15ull) ^ (bits2 * 0xC2B2AE3D27D4EB4Full);
    return static_cast<std::size_t>(mixed >> 32) & (buckets - 1);
}

// The bucket of the pair (body1, body2) in a table whose buckets hold the
// pair's first contact, `keys` holding each chained contact's pair: the one
// holding the pair, or the empty one where it goes. The pairs sit in one
// array beside the table, so a probe does not visit the contacts. Inlined:
// marking repeats looks up every contact's pair, and a call there costs
// about as much as the probe.
[[gnu::always_inline]] inline std::size_t FindPair(const std::vector<std::uint32_t>& heads,
                                                   const std::vector<PhysicsEngine::BodyPair>& keys,
                                                   const RigidBody* body1, const RigidBody* body2)
{
    const std::size_t mask = heads.size() - 1;
    std::size_t bucket = PairBucket(body1, body2, heads.size());
    while (heads[bucket] != None && (keys[heads[bucket]].body1 != body1 || keys[heads[bucket]].body2 != body2))
    {
        bucket = (bucket + 1) & mask;
    }
    return bucket;
}
// A contact's points in the world on its two bodies: its point carried by
// each body's displacement.
#if defined(__SSE2__)
// Both in one register, (x1, y1, x2, y2): a repeat test then takes both
// differences, their squares and their lengths in one go each (the same
// operations on the same values as one point after the other).
using L = SseLanes;
using TouchPoints = L::Value;

[[gnu::always_inline]] inline TouchPoints PointsOf(const Contact& contact)
{
    const L::Value point = L::LoadPair(&contact.GetPoint().x);
    const L::Value displacements =
        L::LoadHighPair(L::LoadPair(&contact.GetDisplacement1().x), &contact.GetDisplacement2().x);
    return L::Add(L::LowHalves(point, point), displacements);
}

// Whether both of `points` lie within `reach` (a squared distance) of
// `earlier`'s.
[[gnu::always_inline]] inline bool Near(TouchPoints earlier, TouchPoints points, float reach)
{
    const L::Value d = L::Sub(earlier, points);
    const L::Value squares = L::Mul(d, d);
    // x^2 + y^2 of each point in lanes 0 and 2.
    const L::Value lengths = L::Add(squares, L::Shuffle<1, 0, 3, 2>(squares, squares));
    return (L::Bits(L::LessEqual(lengths, L::Splat(reach))) & 0x5) == 0x5;
}
#else
struct TouchPoints
{
    Math::Vector2D point1;
    Math::Vector2D point2;
};

[[gnu::always_inline]] inline TouchPoints PointsOf(const Contact& contact)
{
    return {contact.GetPoint() + contact.GetDisplacement1(), contact.GetPoint() + contact.GetDisplacement2()};
}

[[gnu::always_inline]] inline bool Near(const TouchPoints& earlier, const TouchPoints& points, float reach)
{
    const Math::Vector2D d1 = earlier.point1 - points.point1;
    const Math::Vector2D d2 = earlier.point2 - points.point2;
    const bool firstNear = d1.Dot(d1) <= reach;
    const bool secondNear = d2.Dot(d2) <= reach;
    return firstNear & secondNear;
}
#endif

#if defined(__SSE2__)
[[gnu::always_inline]] inline void Store(PhysicsEngine::ChainedTouch& touch, const Contact& contact,
                                         TouchPoints points)
{
    L::Store(touch.points, points);
    touch.normal = contact.GetNormal();
}

[[gnu::always_inline]] inline TouchPoints PointsOf(const PhysicsEngine::ChainedTouch& touch)
{
    return L::Load(touch.points);
}
#else
[[gnu::always_inline]] inline void Store(PhysicsEngine::ChainedTouch& touch, const Contact& contact,
                                         const TouchPoints& points)
{
    touch.points[0] = points.point1.x;
    touch.points[1] = points.point1.y;
    touch.points[2] = points.point2.x;
    touch.points[3] = points.point2.y;
    touch.normal = contact.GetNormal();
}

[[gnu::always_inline]] inline TouchPoints PointsOf(const PhysicsEngine::ChainedTouch& touch)
{
    return {{touch.points[0], touch.points[1]}, {touch.points[2], touch.points[3]}};
}
#endif

// Whether `contact`, whose points in the world are `points`, repeats the
// touch of `earlier`, a chained contact between the same bodies: facing the
// same way and with both points within `reach` (a squared distance).
[[gnu::always_inline]] inline bool RepeatsTouch(const PhysicsEngine::ChainedTouch& earlier,
                                                const Contact& contact, const TouchPoints& points,
                                                float reach)
{
    // Both tests, not the first that fails: whether the points are near is
    // as often yes as no, and a branch on it mispredicts.
    const bool facing = earlier.normal.Dot(contact.GetNormal()) >= PhysicsEngine::RepeatNormalAgreement;
    const bool pointsNear = Near(PointsOf(earlier), points, reach);
    return facing & pointsNear;
}

// A group with no touch yet: every lane free.
void OpenGroup(PhysicsEngine::TouchGroup& group)
{
    std::fill_n(group.x1, PhysicsEngine::GroupTouches, std::numeric_limits<float>::quiet_NaN());
    group.count = 0;
    group.tail = None;
}

// Chains `touch`, contact `index`'s, behind the group's last one: in the
// next free lane, while there is one.
void AddToGroup(PhysicsEngine::TouchGroup& group, const PhysicsEngine::ChainedTouch& touch,
                std::uint32_t index)
{
    if (group.count < PhysicsEngine::GroupTouches)
    {
        const std::uint32_t lane = group.count;
        group.x1[lane] = touch.points[0];
        group.y1[lane] = touch.points[1];
        group.x2[lane] = touch.points[2];
        group.y2[lane] = touch.points[3];
        group.normalX[lane] = touch.normal.x;
        group.normalY[lane] = touch.normal.y;
    }
    ++group.count;
    group.tail = index;
}

// Whether `contact`, whose points in the world are `points`, repeats one of
// the touches in the group's lanes: RepeatsTouch on each, all at once.
#if defined(__SSE2__)
[[gnu::always_inline]] inline bool RepeatsInGroup(const PhysicsEngine::TouchGroup& group,
                                                  const Contact& contact, TouchPoints points, float reach)
{
    const L::Value dx1 = L::Sub(L::Load(group.x1), L::Broadcast<0>(points));
    const L::Value dy1 = L::Sub(L::Load(group.y1), L::Broadcast<1>(points));
    const L::Value dx2 = L::Sub(L::Load(group.x2), L::Broadcast<2>(points));
    const L::Value dy2 = L::Sub(L::Load(group.y2), L::Broadcast<3>(points));
    const L::Value length1 = L::Add(L::Mul(dx1, dx1), L::Mul(dy1, dy1));
    const L::Value length2 = L::Add(L::Mul(dx2, dx2), L::Mul(dy2, dy2));
    const L::Value within = L::Splat(reach);
    const L::Value near = L::And(L::LessEqual(length1, within), L::LessEqual(length2, within));
    const Math::Vector2D& normal = contact.GetNormal();
    const L::Value agreement = L::Add(L::Mul(L::Load(group.normalX), L::Splat(normal.x)),
                                      L::Mul(L::Load(group.normalY), L::Splat(normal.y)));
    const L::Value facing = L::GreaterEqual(agreement, L::Splat(PhysicsEngine::RepeatNormalAgreement));
    return L::Bits(L::And(near, facing)) != 0;
}
#else
[[gnu::always_inline]] inline bool RepeatsInGroup(const PhysicsEngine::TouchGroup& group,
                                                  const Contact& contact, const TouchPoints& points,
                                                  float reach)
{
    const Math::Vector2D& normal = contact.GetNormal();
    bool repeats = false;
    for (std::uint32_t lane = 0; lane < PhysicsEngine::GroupTouches; ++lane)
    {
        const Math::Vector2D d1 = Math::Vector2D{group.x1[lane], group.y1[lane]} - points.point1;
        const Math::Vector2D d2 = Math::Vector2D{group.x2[lane], group.y2[lane]} - points.point2;
        const float agreement = group.normalX[lane] * normal.x + group.normalY[lane] * normal.y;
        const bool facing = agreement >= PhysicsEngine::RepeatNormalAgreement;
        const bool firstNear = d1.Dot(d1) <= reach;
        const bool secondNear = d2.Dot(d2) <= reach;
        repeats |= facing & firstNear & secondNear;
    }
    return repeats;
}
#endif

// Vectors indexed by contact, grown to `count` entries and never shrunk:
// every walk writes an entry before it reads it, so shrinking them for the
// new contacts and growing them again for the whole list would only clear
// entries.
template <class T> void Reach(std::vector<T>& entries, std::size_t count)
{
    if (entries.size() < count)
    {
        entries.resize(count);
    }
}

} // namespace

void PhysicsEngine::SeedNewContacts()
{
    if (!solver_.GetWarmStart() || previousContacts_.empty())
    {
        return;
    }
    // The bridge makes new contacts every pass. A new contact takes over the
    // multipliers of the last pass's contact between the same bodies, facing
    // the same way, nearest to its point (the first of equals in contact
    // order): the same touch, seen again. Taken over, not copied, so a touch
    // kept as well carries its load once.
    //
    // The new contacts are chained per body pair, in contact order, from a
    // hash table of pairs; each of the last pass's contacts that can be
    // taken over (a repeat carries no load) is offered, in contact order, to
    // the new contacts of its pair. The multipliers move once every new
    // contact has found its own.
    //
    // Marking repeats goes on with the same table (see MarkRepeatedContacts),
    // so it has room for the contacts kept after this too.
    const std::uint32_t count = static_cast<std::uint32_t>(contacts_.size());
    const std::size_t keptBound =
        std::min(previousContacts_.size(), std::size_t{contactLimit_} + std::size_t{perContactLimit_});
    ClearPairTable(count + keptBound);
    Reach(pairNext_, count);
    Reach(pairBuckets_, count);
    seedFrom_.assign(count, nullptr);
    Reach(seedDistance_, count);
    Reach(pairKeys_, count);
    for (std::uint32_t i = count; i-- > 0;)
    {
        if (i >= PrefetchAhead)
        {
            PrefetchObject(contacts_[i - PrefetchAhead].Get());
        }
        const Contact& contact = *contacts_[i];
        const RigidBody* body1 = contact.GetBody1();
        const RigidBody* body2 = contact.GetBody2();
        pairKeys_[i] = {body1, body2};
        const std::size_t bucket = FindPair(pairHeads_, pairKeys_, body1, body2);
        pairBuckets_[i] = static_cast<std::uint32_t>(bucket);
        std::uint32_t& head = pairHeads_[bucket];
        pairNext_[i] = head;
        head = i;
    }
    seededContacts_ = count;
    for (std::size_t k = 0; k < previousContacts_.size(); ++k)
    {
        PrefetchAheadOf(previousContacts_, k);
        Contact* previous = previousContacts_[k].Get();
        if (previous->repeated_)
        {
            continue;
        }
        for (std::uint32_t index = pairHeads_[FindPair(pairHeads_, pairKeys_, previous->GetBody1(),
                                                       previous->GetBody2())];
             index != None; index = pairNext_[index])
        {
            const Contact& contact = *contacts_[index];
            if (previous->GetNormal().Dot(contact.GetNormal()) < SeedNormalAgreement)
            {
                continue;
            }
            const Math::Vector2D offset = previous->GetWorldPoint1() - contact.GetPoint();
            const float distance = offset.Dot(offset);
            if (seedFrom_[index] == nullptr || distance < seedDistance_[index])
            {
                seedFrom_[index] = previous;
                seedDistance_[index] = distance;
            }
        }
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Contact* nearest = seedFrom_[i];
        if (nearest == nullptr)
        {
            continue;
        }
        // Element by element: three values are too few for calls to the
        // library's block copy and fill to pay.
        for (const bool phase : {false, true})
        {
            float* from = nearest->GetKeptMultipliers(phase);
            float* to = contacts_[i]->GetKeptMultipliers(phase);
            for (std::uint32_t r = 0; r < Joint::KeptMultipliers; ++r)
            {
                to[r] = from[r];
                from[r] = 0.0f;
            }
        }
    }
}

void PhysicsEngine::ClearPairTable(std::size_t count)
{
    // Every bucket None (all bits set), byte by byte.
    pairHeads_.resize(PairBuckets(count));
    std::memset(pairHeads_.data(), 0xFF, pairHeads_.size() * sizeof(std::uint32_t));
}

void PhysicsEngine::KeepPreviousContacts()
{
    // Each new contact keeps, in their order, the last pass's contacts not
    // yet kept that share its body 1 as their body 1 or its body 2 as their
    // body 2 (the ground body shares nothing). The candidates come from two
    // chains per body, as body 1 and as body 2, each in contact order,
    // merged. The kept contacts go behind the new ones in the list.
    const std::uint32_t fresh = static_cast<std::uint32_t>(contacts_.size());
    const RigidBody* ground = ground_.Get();
    keepBodies_.clear();
    keepHeads_.clear();
    const auto groupOf = [&](const RigidBody* body) -> std::uint32_t
    {
        const std::uint32_t group = body->keepGroup_;
        return group < keepBodies_.size() && keepBodies_[group] == body ? group : None;
    };
    const std::uint32_t count = static_cast<std::uint32_t>(previousContacts_.size());
    keepNext_.resize(2 * std::size_t{count});
    // Backwards, each put in front of its body's chain: the chains come out
    // in contact order. Neighbouring contacts mostly share their bodies: the
    // chain each side added to last stays at hand, its head in a register
    // (written back when the side moves to another body), so that a run of
    // one body's contacts neither looks its group up again nor waits on the
    // head it has just stored.
    const auto openGroup = [&](RigidBody* body) __attribute__((always_inline)) -> std::uint32_t
    {
        std::uint32_t group = groupOf(body);
        if (group == None)
        {
            group = static_cast<std::uint32_t>(keepBodies_.size());
            body->keepGroup_ = group;
            keepBodies_.push_back(body);
            keepHeads_.push_back(None);
            keepHeads_.push_back(None);
        }
        return group;
    };
    const RigidBody* last1 = nullptr;
    const RigidBody* last2 = nullptr;
    std::size_t slot1 = 0, slot2 = 0;
    std::uint32_t head1 = None, head2 = None;
    for (std::uint32_t i = count; i-- > 0;)
    {
        const Contact& previous = *previousContacts_[i];
        RigidBody* body1 = previous.GetBody1();
        RigidBody* body2 = previous.GetBody2();
        if (body1 == nullptr || body2 == nullptr)
        {
            // Never so from AddContact; the plain walk handles it.
            KeepPreviousContactsInOrder(fresh);
            return;
        }
        if (body1 != last1)
        {
            if (last1 != nullptr)
            {
                keepHeads_[slot1] = head1;
            }
            slot1 = 2 * std::size_t{openGroup(body1)};
            head1 = keepHeads_[slot1];
            last1 = body1;
        }
        if (body2 != last2)
        {
            if (last2 != nullptr)
            {
                keepHeads_[slot2] = head2;
            }
            slot2 = 2 * std::size_t{openGroup(body2)} + 1;
            head2 = keepHeads_[slot2];
            last2 = body2;
        }
        keepNext_[2 * std::size_t{i}] = head1;
        keepNext_[2 * std::size_t{i} + 1] = head2;
        head1 = i;
        head2 = i;
    }
    if (last1 != nullptr)
    {
        keepHeads_[slot1] = head1;
        keepHeads_[slot2] = head2;
    }

    // The first contact of a chain from `at` on not kept yet.
    const auto unkept = [&](std::uint32_t at, std::uint32_t side) -> std::uint32_t
    {
        while (at != None && !previousContacts_[at])
        {
            at = keepNext_[2 * std::size_t{at} + side];
        }
        return at;
    };
    std::uint32_t total = 0;
    for (std::uint32_t k = 0; k < fresh && total < contactLimit_; ++k)
    {
        const Contact& contact = *contacts_[k];
        const RigidBody* body1 = contact.GetBody1();
        const RigidBody* body2 = contact.GetBody2();
        const std::uint32_t group1 = body1 != ground && body1 != nullptr ? groupOf(body1) : None;
        const std::uint32_t group2 = body2 != ground && body2 != nullptr ? groupOf(body2) : None;
        // The heads move past the contacts kept here, so that later new
        // contacts of the same bodies start behind them.
        std::uint32_t unused[2] = {None, None};
        std::uint32_t& first = group1 != None ? keepHeads_[2 * std::size_t{group1}] : unused[0];
        std::uint32_t& second = group2 != None ? keepHeads_[2 * std::size_t{group2} + 1] : unused[1];
        std::uint32_t a = unkept(first, 0);
        std::uint32_t b = unkept(second, 1);
        for (std::uint32_t kept = 0; kept < perContactLimit_ && (a != None || b != None); ++kept)
        {
            // None is the largest index: an empty chain is never taken.
            const std::uint32_t next = std::min(a, b);
            contacts_.push_back(std::move(previousContacts_[next]));
            if (sharedNewContact_)
            {
                contacts_.back()->Prepare();
            }
            ++total;
            if (a == next)
            {
                a = unkept(keepNext_[2 * std::size_t{a}], 0);
            }
            if (b == next)
            {
                b = unkept(keepNext_[2 * std::size_t{b} + 1], 1);
            }
        }
        first = a;
        second = b;
    }
}

void PhysicsEngine::KeepPreviousContactsInOrder(std::uint32_t fresh)
{
    const RigidBody* ground = ground_.Get();
    std::uint32_t total = 0;
    for (std::uint32_t k = 0; k < fresh && total < contactLimit_; ++k)
    {
        const RigidBody* body1 = contacts_[k]->GetBody1();
        const RigidBody* body2 = contacts_[k]->GetBody2();
        std::uint32_t kept = 0;
        for (Core::RefPtr<Contact>& previous : previousContacts_)
        {
            if (kept >= perContactLimit_)
            {
                break;
            }
            if (!previous)
            {
                continue;
            }
            const bool shares = (previous->GetBody1() == body1 && body1 != ground) ||
                                (previous->GetBody2() == body2 && body2 != ground);
            if (shares)
            {
                contacts_.push_back(std::move(previous));
                if (sharedNewContact_)
                {
                    contacts_.back()->Prepare();
                }
                ++kept;
                ++total;
            }
        }
    }
}

[[gnu::always_inline]] inline void PhysicsEngine::MarkRepeated(Contact& contact, std::uint32_t i, float reach)
{
    contact.repeated_ = false;
    const RigidBody* body1 = contact.GetBody1();
    const RigidBody* body2 = contact.GetBody2();
    if (body1 == nullptr || body2 == nullptr || !contact.IsActive())
    {
        return;
    }
    const TouchPoints points = PointsOf(contact);
    std::uint32_t& head = pairHeads_[FindPair(pairHeads_, pairKeys_, body1, body2)];
    if (head == None || pairGroups_[head].count == 0)
    {
        // The pair's first contact that stands for a touch (in place of a
        // new contact that stood for none, where one holds the bucket).
        head = i;
        pairKeys_[i] = {body1, body2};
        pairNext_[i] = None;
        Store(pairTouches_[i], contact, points);
        OpenGroup(pairGroups_[i]);
        AddToGroup(pairGroups_[i], pairTouches_[i], i);
        return;
    }
    // Every chained touch, whichever one the contact repeats: the group's
    // lanes in one test, without a walk whose length changes from pair to
    // pair; a pair with more touches than lanes (rare) walks its whole
    // chain as well.
    TouchGroup& group = pairGroups_[head];
    bool repeats = RepeatsInGroup(group, contact, points, reach);
    if (group.count > GroupTouches)
    {
        for (std::uint32_t at = head; at != None; at = pairNext_[at])
        {
            repeats |= RepeatsTouch(pairTouches_[at], contact, points, reach);
        }
    }
    contact.repeated_ = repeats;
    if (repeats)
    {
        // The touch's load is carried by the contact that stands for it.
        for (const bool phase : {false, true})
        {
            std::fill_n(contact.GetKeptMultipliers(phase), Joint::KeptMultipliers, 0.0f);
        }
    }
    else
    {
        pairNext_[i] = None;
        Store(pairTouches_[i], contact, points);
        pairNext_[group.tail] = i;
        AddToGroup(group, pairTouches_[i], i);
    }
}

[[gnu::always_inline]] inline void PhysicsEngine::MarkSeeded(Contact& contact, std::uint32_t i, float reach)
{
    // The pair's chain holds every new contact of the pair, in order, less
    // those before this one that were unchained here: up to this one, the
    // earlier contacts that stand for a touch, as MarkRepeated sees them,
    // and grouped at the chain's head as there.
    contact.repeated_ = false;
    const bool stands = contact.GetBody1() != nullptr && contact.GetBody2() != nullptr && contact.IsActive();
    std::uint32_t& head = pairHeads_[pairBuckets_[i]];
    if (head == i)
    {
        // The pair's first contact: nothing earlier to repeat.
        if (!stands)
        {
            if (pairNext_[i] != None)
            {
                head = pairNext_[i];
            }
            else
            {
                // The pair's only new contact keeps its bucket, with no
                // touch: emptied, the bucket would end the search of every
                // pair placed past it, and a carried-over copy of their
                // touches would then stand for them again.
                OpenGroup(pairGroups_[i]);
            }
        }
        else
        {
            Store(pairTouches_[i], contact, PointsOf(contact));
            OpenGroup(pairGroups_[i]);
            AddToGroup(pairGroups_[i], pairTouches_[i], i);
        }
        return;
    }
    // The head is an earlier contact, then, and the group's last touch is
    // the one chained just before this contact.
    TouchGroup& group = pairGroups_[head];
    const TouchPoints points = PointsOf(contact);
    if (stands)
    {
        bool repeats = RepeatsInGroup(group, contact, points, reach);
        if (group.count > GroupTouches)
        {
            for (std::uint32_t at = head; at != i; at = pairNext_[at])
            {
                repeats |= RepeatsTouch(pairTouches_[at], contact, points, reach);
            }
        }
        contact.repeated_ = repeats;
    }
    if (contact.repeated_)
    {
        for (const bool phase : {false, true})
        {
            std::fill_n(contact.GetKeptMultipliers(phase), Joint::KeptMultipliers, 0.0f);
        }
    }
    if (!stands || contact.repeated_)
    {
        pairNext_[group.tail] = pairNext_[i];
    }
    else
    {
        Store(pairTouches_[i], contact, points);
        AddToGroup(group, pairTouches_[i], i);
    }
}

void PhysicsEngine::MarkRepeatedContacts()
{
    // A contact carried over for several passes comes back as a copy of a
    // touch the bridge reports again each pass: the same bodies, the same
    // normal, the same points. Its rows would be the fresh contact's rows
    // again; solved twice, the pair only shares one load between them, at
    // the cost of another pair of rows in every sweep. Each run of such
    // copies is solved once, through the first contact of the list that
    // stands for it (new contacts come before carried-over ones, and these
    // come newest first).
    //
    // The contacts that stand for a touch are chained per body pair, in list
    // order, from a hash table of pairs.
    //
    // Seeding has chained the new contacts (the first of the list) per pair
    // already: that table serves here as it stands, each new contact
    // unchained when it turns out not to stand for a touch. Without it, or
    // when it is too full for the list, the table starts empty.
    const std::uint32_t count = static_cast<std::uint32_t>(contacts_.size());
    std::uint32_t seeded = seededContacts_;
    seededContacts_ = 0;
    if (seeded > count || 2 * std::size_t{count} > pairHeads_.size())
    {
        seeded = 0;
    }
    if (seeded == 0)
    {
        ClearPairTable(count);
    }
    Reach(pairNext_, count);
    Reach(pairKeys_, count);
    Reach(pairTouches_, count);
    Reach(pairGroups_, count);
    // The carried-over contacts take the bodies' placement here, just
    // before their points are compared: nothing moves the bodies between
    // keeping and marking, and the contact is visited once.
    const std::uint32_t carriedFrom = std::min(carriedFrom_, count);
    const float reach = RepeatDistance * RepeatDistance;
    // The contacts lie apart in memory: each asks for the lines marking
    // reads (the base's switch and multipliers, the bodies and points, the
    // local points) of the one a few places ahead. A seeded contact's pair
    // sits in a bucket seeding found, anywhere in a table that a large world
    // keeps beyond the caches: that bucket is asked for as well.
    constexpr std::uint32_t Ahead = 8;
    std::size_t reported = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (i + Ahead < count)
        {
            const char* next = reinterpret_cast<const char*>(contacts_[i + Ahead].Get());
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
            __builtin_prefetch(next + 128);
            if (i + Ahead < seeded)
            {
                __builtin_prefetch(&pairHeads_[pairBuckets_[i + Ahead]]);
            }
        }
        Contact& contact = *contacts_[i];
        if (i >= carriedFrom)
        {
            contact.Contact::Prepare();
        }
        if (i < seeded)
        {
            MarkSeeded(contact, i, reach);
        }
        else
        {
            MarkRepeated(contact, i, reach);
        }
        if (contact.IsActive() && !contact.repeated_)
        {
            AddContactBody(contact.GetBody1());
            AddContactBody(contact.GetBody2());
            AppendConstraint(&contact);
            reported += i < carriedFrom ? 1 : 0;
        }
    }
    reportedConstraints_ = reported;
    interleaving_ = addedRuns_.stretch;
}

} // namespace Physics2D
