/*
 * Tests reference-counted objects, RefPtr and the class registry through Probe, a class that
 * counts its destructions. A copy starts with zero references, and Clone returns an object of the
 * same registered class. The last release destroys an object exactly once, and assignment takes
 * the new reference before dropping the old. The live-object count is process-wide across threads.
 * CreateObject finds classes by name, returns null for unknown names, and hands back objects with
 * no reference taken.
 */
#include "core/Core_Assert.h"
#include "core/Core_ClassRegistry.h"
#include "core/Core_Object.h"
#include "core/Core_RefPtr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace object_test
{

// Counts destructions so tests can see "exactly once".
class Probe : public Core::Object
{
    CORE_DECLARE_OBJECT(Probe)
public:
    Probe() = default;
    // The copy is defaulted, yet the copy below reads a count of 0, so the base-class copy does
    // not carry references over.
    Probe(const Probe&) = default;
    ~Probe() override { ++destroyed; }
    // The counter is shared by all tests and other tests also destroy Probes, so each test that
    // checks it first sets it to 0.
    static inline int destroyed = 0;
};

// Registers Probe under "Test::Probe", the name that GetClassName returns and that CreateObject
// accepts below.
CORE_DEFINE_OBJECT(Probe, "Test::Probe", "Object", "ObjectTest", __LINE__)

TEST(Object, CopyStartsWithoutReferences)
{
    Core::RefPtr<Probe> a(new Probe());
    Core::RefPtr<Probe> b = a;
    ASSERT_EQ(a->GetReferenceCount(), 2u);
    Probe copy(*a);
    EXPECT_EQ(copy.GetReferenceCount(), 0u);
    // Clone's result has no reference until this RefPtr takes the one the test expects.
    Core::RefPtr<> clone(a->Clone());
    EXPECT_EQ(clone->GetReferenceCount(), 1u);
    EXPECT_STREQ(clone->GetClassName(), "Test::Probe");
}

TEST(Object, LastReleaseDestroysOnce)
{
    Probe::destroyed = 0;
    {
        Core::RefPtr<Probe> a(new Probe());
        Core::RefPtr<Probe> b(a);
        // Resetting an empty pointer must do nothing.
        Core::RefPtr<Probe> none;
        none.Reset();
        // b still holds a reference, so nothing is destroyed until the scope ends.
        a.Reset();
        EXPECT_EQ(Probe::destroyed, 0);
    }
    EXPECT_EQ(Probe::destroyed, 1);
}

#if ENGINE_ASSERTS_ENABLED
// A release with no reference taken would wrap the count and keep the object
// forever instead of destroying it.
TEST(ObjectDeathTest, ReleasingAnUnreferencedObjectAborts)
{
    Probe probe;
    EXPECT_DEATH(probe.ReleaseReference(), "a reference released that was never taken");
}
#endif

TEST(Object, SelfAssignmentChangesNothing)
{
    Probe::destroyed = 0;
    Core::RefPtr<Probe> a(new Probe());
    Core::RefPtr<Probe>& alias = a;
    // Assigning through an alias or from the object's own raw pointer must neither add a reference
    // nor drop the count to zero.
    a = alias;
    a = a.Get();
    EXPECT_EQ(a->GetReferenceCount(), 1u);
    EXPECT_EQ(Probe::destroyed, 0);
}

TEST(Object, AssignmentTakesNewBeforeReleasingOld)
{
    Probe::destroyed = 0;
    Core::RefPtr<Probe> a(new Probe());
    Core::RefPtr<Probe> b(new Probe());
    a = b;
    // a's old object had a single reference, so releasing it destroys exactly one Probe, and b's
    // object gains a second reference.
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_EQ(b->GetReferenceCount(), 2u);
}

TEST(Object, LiveObjectCountFollowsConstructionAndDestruction)
{
    const std::int32_t before = Core::GetLiveObjectCount();
    {
        Core::RefPtr<> a(Core::CreateObject("Object"));
        // The clone counts as a second live object.
        Core::RefPtr<> b(a->Clone());
        EXPECT_EQ(Core::GetLiveObjectCount(), before + 2);
    }
    EXPECT_EQ(Core::GetLiveObjectCount(), before);
}

// Objects made on one thread and released on another, threads that end
// while their objects live on, and objects released after the thread that
// made them has ended: the count stays the process-wide total throughout.
TEST(Object, LiveObjectCountHoldsAcrossThreads)
{
    const std::int32_t before = Core::GetLiveObjectCount();
    std::vector<Core::Object*> made;
    std::thread maker(
        [&made]
        {
            for (int i = 0; i < 3; ++i)
            {
                made.push_back(Core::CreateObject("Object"));
            }
            // This object is destroyed before the thread ends, so only the three raw objects
            // remain counted.
            Core::RefPtr<> local(Core::CreateObject("Object"));
        });
    maker.join();
    EXPECT_EQ(Core::GetLiveObjectCount(), before + 3);

    // Released on a second thread, one after the first has ended.
    std::thread releaser(
        [&made]
        {
            // The raw object had no reference, so this RefPtr takes the first one, and its release
            // at scope end destroys the object.
            Core::RefPtr<> held(made.back());
            made.pop_back();
        });
    releaser.join();
    EXPECT_EQ(Core::GetLiveObjectCount(), before + 2);
    for (Core::Object* object : made)
    {
        // Adopting and dropping each remaining object destroys it, bringing the count back to its
        // starting value.
        Core::RefPtr<> held(object);
    }
    EXPECT_EQ(Core::GetLiveObjectCount(), before);
}

TEST(ClassRegistry, CreatesRegisteredClassesByName)
{
    Core::Object* object = Core::CreateObject("Object");
    ASSERT_NE(object, nullptr);
    // A newly created object starts with no reference; the owner below takes the first and frees
    // the object at scope end.
    EXPECT_EQ(object->GetReferenceCount(), 0u);
    EXPECT_STREQ(object->GetClassName(), "Object");
    EXPECT_EQ(object->GetSize(), sizeof(Core::Object));
    Core::RefPtr<> owner(object);

    EXPECT_EQ(Core::CreateObject("NoSuchClass"), nullptr);
    EXPECT_EQ(Core::CreateObject(""), nullptr);
    Core::RefPtr<> probe(Core::CreateObject("Test::Probe"));
    ASSERT_TRUE(probe);
    EXPECT_NE(dynamic_cast<Probe*>(probe.Get()), nullptr);
}

TEST(ClassRegistry, EveryRegisteredNameIsItsClassName)
{
    // Walks every registered name, including Test::Probe from this file.
    for (const std::string& name : Core::ClassRegistry::GetClassNames())
    {
        Core::RefPtr<> object(Core::CreateObject(name));
        ASSERT_TRUE(object) << name;
        EXPECT_EQ(name, object->GetClassName());
    }
}

TEST(ClassRegistry, LookupIsByteWise)
{
    // Registered names are compared as strings, not as pointers.
    char copy[16];
    std::strcpy(copy, "Object");
    // A stack copy at a different address still matches.
    EXPECT_NE(Core::ClassRegistry::Find(copy), nullptr);
    EXPECT_EQ(Core::ClassRegistry::Find("Obj"), nullptr);
    EXPECT_EQ(Core::ClassRegistry::Find("Objects"), nullptr);
    // A null name gives null.
    EXPECT_EQ(Core::ClassRegistry::Find(nullptr), nullptr);
}

} // namespace object_test
