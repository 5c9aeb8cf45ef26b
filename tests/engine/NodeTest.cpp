/*
 * Tests the scene graph of Node, Group and TransformationGroup: name lookup, child lists and
 * parent links, update order, world transformations, bounding boxes, visibility, deep cloning,
 * controllers, and round trips through a MemoryFile archive. Several tests write archives by hand,
 * with Head and NodeFlagsAndName laying down record heads and node fields. These feed the reader
 * malformed or looping graphs and check that it reports an error, drops bad links and frees every
 * object it made. Hooks and CountingController append to the shared g_hookCalls, which tests clear
 * before an update, and Core::GetLiveObjectCount brackets the tests that check for leaks.
 */
#include "core/Core_MemoryFile.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_Group.h"
#include "engine/Engine_Node.h"
#include "engine/Engine_TransformationGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace node_test
{

using Core::RefPtr;
using Engine::Group;
using Engine::Node;
using Engine::TransformationGroup;

// Creates a node of type T and names it; FindNode and the hook log both go by name.
template <class T> RefPtr<T> Make(const std::string& name)
{
    RefPtr<T> node(new T());
    node->SetName(name);
    return node;
}

// Elements 12, 13 and 14 hold the translation in the matrices these tests build and read.
Math::Vector3 TranslationOf(const Math::Matrix4& matrix)
{
    return {matrix.m[12], matrix.m[13], matrix.m[14]};
}

// Log shared by RecordHook and CountingController; tests clear it before an update so it holds the
// order of one pass.
std::vector<std::string> g_hookCalls;

void RecordHook(Node& node, float)
{
    g_hookCalls.push_back(node.GetName());
}

class CountingController : public Engine::NodeController
{
public:
    // Logs the time step through std::to_string, which prints six decimals, so 0.5 shows as
    // 0.500000.
    void Update(float dt) override { g_hookCalls.push_back("controller " + std::to_string(dt)); }
    // Remembers the node it was attached to; the destruction test expects this to be set back to
    // null when the node goes.
    void SetNode(Node* node) override { attached = node; }
    // The copy starts with the same attached pointer; the clone test expects the copied leaf to
    // re-point it at itself.
    CountingController* Clone() const override { return new CountingController(*this); }

    Node* attached = nullptr;
};

TEST(Node, FindNodeMatchesItselfFirstThenSearchesDepthFirst)
{
    const RefPtr<Group> root = Make<Group>("same");
    const RefPtr<Group> inner = Make<Group>("inner");
    const RefPtr<Node> deep = Make<Node>("target");
    const RefPtr<Node> later = Make<Node>("target");
    root->AddChild(Make<Node>("same"));
    root->AddChild(inner);
    inner->AddChild(deep);
    root->AddChild(later);

    // The root is named "same" too and matches itself before its child of that name.
    EXPECT_EQ(root->FindNode("same").Get(), root.Get());
    // Depth first: the target inside inner is found before the later sibling, which was added
    // after inner.
    EXPECT_EQ(root->FindNode("target").Get(), deep.Get());
    EXPECT_EQ(later->FindNode("target").Get(), later.Get());
    // Names are compared with case, so "Target" finds nothing.
    EXPECT_FALSE(root->FindNode("Target"));
    EXPECT_FALSE(root->FindNode("missing"));
}

TEST(Group, AddingTwiceListsTwiceAndRemovingTakesOnlyTheFirst)
{
    const RefPtr<Group> group = Make<Group>("group");
    const RefPtr<Node> child = Make<Node>("child");
    const RefPtr<Node> other = Make<Node>("other");
    group->AddChild(child);
    group->AddChild(other);
    group->AddChild(child);
    // The null child is not listed, so the count stays at 3 entries with child twice.
    group->AddChild(nullptr);
    ASSERT_EQ(group->GetChildCount(), 3u);
    // Three references: the test's handle plus one for each of the two list entries.
    EXPECT_EQ(child->GetReferenceCount(), 3u);

    // Only the first entry of child goes; the one after other stays.
    group->RemoveChild(child);
    ASSERT_EQ(group->GetChildCount(), 2u);
    EXPECT_EQ(group->GetChildren()[0].Get(), other.Get());
    EXPECT_EQ(group->GetChildren()[1].Get(), child.Get());
    // Still listed, so still linked.
    EXPECT_EQ(child->GetParent(), group.Get());

    const RefPtr<Node> stranger = Make<Node>("stranger");
    // Removing a node that is not listed changes nothing and takes no reference to it.
    group->RemoveChild(stranger);
    EXPECT_EQ(group->GetChildCount(), 2u);
    EXPECT_EQ(stranger->GetReferenceCount(), 1u);
}

// A child that leaves its group, however it leaves, forgets the group: its
// own update and the camera's position must not reach a destroyed group.
TEST(Group, ChildThatLeavesItsGroupHasNoParent)
{
    const std::vector<std::string> ways = {"RemoveChild", "RemoveAllChildren", "group destroyed"};
    for (const std::string& way : ways)
    {
        SCOPED_TRACE(way);
        RefPtr<TransformationGroup> group = Make<TransformationGroup>("group");
        group->SetTransformation(Math::Matrix4::Translation(1, 2, 3));
        const RefPtr<Node> child = Make<Node>("child");
        const RefPtr<Engine::Camera> camera(new Engine::Camera(45.0f, 0.1f, 10000.0f));
        group->AddChild(child);
        group->AddChild(camera);
        // The update gives the child and the camera the group's translation (1, 2, 3) before the
        // group is left.
        group->Update(0.0f);
        ASSERT_EQ(child->GetParent(), group.Get());

        if (way == "RemoveChild")
        {
            group->RemoveChild(child);
            group->RemoveChild(camera);
        }
        else if (way == "RemoveAllChildren")
        {
            group->RemoveAllChildren();
            EXPECT_EQ(group->GetChildCount(), 0u);
        }
        else
        {
            // Dropping the only handle destroys the group.
            group = nullptr;
        }
        EXPECT_EQ(child->GetParent(), nullptr);
        EXPECT_EQ(camera->GetParent(), nullptr);
        // They keep the placement they last had.
        child->Update(0.0f);
        camera->Update(0.0f);
        EXPECT_EQ(TranslationOf(child->GetWorldMatrix()).y, 2.0f);
        // The values from the last update remain: y 2 from the world matrix and z 3 from the
        // camera's position.
        EXPECT_EQ(camera->GetPosition().z, 3.0f);
    }
}

TEST(Group, ChildMovedToAnotherGroupKeepsItsNewParentWhenRemovedFromTheOld)
{
    const RefPtr<Group> first = Make<Group>("first");
    const RefPtr<Group> second = Make<Group>("second");
    const RefPtr<Node> child = Make<Node>("child");
    first->AddChild(child);
    // Adding to a second group makes that group the parent; the later removal from the first must
    // not clear this newer link.
    second->AddChild(child);
    first->RemoveChild(child);
    EXPECT_EQ(child->GetParent(), second.Get());
    first->AddChild(child);
    second->RemoveAllChildren();
    EXPECT_EQ(child->GetParent(), first.Get());
}

TEST(Node, UpdatePlacesChildrenAndRunsHooksTopDown)
{
    const RefPtr<TransformationGroup> root = Make<TransformationGroup>("root");
    const RefPtr<TransformationGroup> arm = Make<TransformationGroup>("arm");
    const RefPtr<Node> hand = Make<Node>("hand");
    const RefPtr<Node> other = Make<Node>("other");
    root->SetTransformation(Math::Matrix4::Translation(10, 0, 0));
    arm->SetTransformation(Math::Matrix4::RotationZ(90.0f) * Math::Matrix4::Translation(0, 5, 0));
    root->AddChild(arm);
    root->AddChild(other);
    arm->AddChild(hand);
    for (Node* node :
         {static_cast<Node*>(root.Get()), static_cast<Node*>(arm.Get()), hand.Get(), other.Get()})
    {
        node->SetUpdateHook(&RecordHook);
    }
    const RefPtr<CountingController> controller(new CountingController());
    hand->AttachController(controller);
    EXPECT_EQ(controller->attached, hand.Get());

    g_hookCalls.clear();
    root->Update(0.5f);
    // Each node's hook runs before its children, the hand's controller right after its hook, and
    // the root's second child comes after the whole arm branch.
    EXPECT_EQ(g_hookCalls, (std::vector<std::string>{"root", "arm", "hand", "controller 0.500000", "other"}));

    // The arm's own translation is turned by its rotation: (0, 5) -> (-5, 0).
    const Math::Vector3 hand_at = TranslationOf(hand->GetWorldMatrix());
    // The root's x of 10 plus the turned (-5, 0) puts the hand at x 5.
    EXPECT_NEAR(hand_at.x, 5.0f, 1e-5f);
    EXPECT_NEAR(hand_at.y, 0.0f, 1e-5f);
    EXPECT_EQ(TranslationOf(other->GetWorldMatrix()).x, 10.0f);
    // Through the operation, without an update: parent's world x local.
    EXPECT_NEAR(arm->GetWorldTransformation().m[12], 5.0f, 1e-5f);
    const RefPtr<TransformationGroup> loose = Make<TransformationGroup>("loose");
    loose->SetTransformation(Math::Matrix4::Translation(7, 0, 0));
    // With no parent, the world transformation is the node's own, x 7.
    EXPECT_EQ(loose->GetWorldTransformation().m[12], 7.0f);

    hand->SetUpdateHook(nullptr);
    g_hookCalls.clear();
    // With the hand's hook removed, four entries remain: root, arm, the hand's controller and
    // other.
    root->Update(0.0f);
    EXPECT_EQ(g_hookCalls.size(), 4u);
}

TEST(Node, GroupBoxEnclosesTheChildrenThatMergeIntoIt)
{
    const RefPtr<TransformationGroup> root = Make<TransformationGroup>("root");
    const RefPtr<TransformationGroup> far = Make<TransformationGroup>("far");
    const RefPtr<TransformationGroup> aside = Make<TransformationGroup>("aside");
    far->SetTransformation(Math::Matrix4::Translation(100, 0, 0));
    aside->SetTransformation(Math::Matrix4::Translation(0, -200, 0));
    aside->SetMergeBoundsIntoParent(false);
    root->AddChild(far);
    root->AddChild(aside);
    // Each node's own box is a 10-unit cube, 5 each way about its origin; far's cube, moved to x
    // 95 to 105, merges into the root's box, while aside's, at y -205 to -195, does not.
    root->Update(0.0f);

    const Math::BoundingBox& box = root->GetBoundingVolume().GetCurrentBox();
    EXPECT_EQ(box.corners[0].x, 105.0f); // max x from the far child
    EXPECT_EQ(box.corners[6].x, -5.0f);  // min x from its own cube
    EXPECT_EQ(box.corners[6].y, -5.0f);  // the aside child is left out
    EXPECT_EQ(aside->GetBoundingVolume().GetCurrentBox().corners[6].y, -205.0f);
}

TEST(Node, SetVisibleReachesChildrenOnlyWhenRecursive)
{
    const RefPtr<Group> group = Make<Group>("group");
    const RefPtr<Node> child = Make<Node>("child");
    group->AddChild(child);
    // The second argument picks recursion: false leaves the child visible, true hides it as well.
    group->SetVisible(false, false);
    EXPECT_FALSE(group->IsVisible());
    EXPECT_TRUE(child->IsVisible());
    group->SetVisible(false, true);
    EXPECT_FALSE(child->IsVisible());
    // ShowBoundingVolume with recursion reaches the child the same way.
    group->ShowBoundingVolume(true, true);
    EXPECT_TRUE(child->IsBoundingVolumeShown());
}

TEST(Node, CopyIsDeepAndItsChildrenBelongToTheCopy)
{
    const RefPtr<TransformationGroup> source = Make<TransformationGroup>("source");
    const RefPtr<Group> inner = Make<Group>("inner");
    const RefPtr<Node> leaf = Make<Node>("leaf");
    const RefPtr<CountingController> controller(new CountingController());
    source->SetTransformation(Math::Matrix4::Translation(3, 0, 0));
    source->AddChild(inner);
    inner->AddChild(leaf);
    leaf->SetOverlay(true);
    leaf->AttachController(controller);
    const RefPtr<Group> holder = Make<Group>("holder");
    // The holder gives the source a parent, which the copy must not inherit.
    holder->AddChild(source);

    const RefPtr<TransformationGroup> copy(static_cast<TransformationGroup*>(source->Clone()));
    EXPECT_EQ(copy->GetName(), "source");
    EXPECT_EQ(copy->GetTransformation().m[12], 3.0f);
    EXPECT_EQ(copy->GetParent(), nullptr);
    ASSERT_TRUE(copy->GetEffect());
    // The copy gets its own effect object instead of sharing the source's.
    EXPECT_NE(copy->GetEffect().Get(), source->GetEffect().Get());

    const RefPtr<Node> copiedInner = copy->FindNode("inner");
    const RefPtr<Node> copiedLeaf = copy->FindNode("leaf");
    ASSERT_TRUE(copiedInner && copiedLeaf);
    EXPECT_NE(copiedInner.Get(), inner.Get());
    EXPECT_NE(copiedLeaf.Get(), leaf.Get());
    EXPECT_EQ(copiedInner->GetParent(), copy.Get());
    EXPECT_EQ(static_cast<Node*>(copiedLeaf->GetParent()), copiedInner.Get());
    EXPECT_TRUE(copiedLeaf->IsOverlay());
    // The copied leaf has its own bounding-volume mesh, and its controller is a clone attached to
    // the copied leaf.
    EXPECT_NE(copiedLeaf->GetBoundingVolume().GetMesh().Get(), leaf->GetBoundingVolume().GetMesh().Get());
    ASSERT_EQ(copiedLeaf->GetControllers().size(), 1u);
    EXPECT_NE(copiedLeaf->GetControllers()[0].Get(), controller.Get());
    EXPECT_EQ(static_cast<CountingController*>(copiedLeaf->GetControllers()[0].Get())->attached,
              copiedLeaf.Get());
    // The source tree keeps its own child and parent links after being cloned.
    EXPECT_EQ(inner->GetChildCount(), 1u);
    EXPECT_EQ(leaf->GetParent(), inner.Get());
}

TEST(Node, DestroyedNodeTellsItsControllers)
{
    const RefPtr<CountingController> controller(new CountingController());
    {
        const RefPtr<Node> node = Make<Node>("node");
        node->AttachController(controller);
    }
    // Leaving the scope destroys the node; the controller, still alive through the test's handle,
    // must then hold no node.
    EXPECT_EQ(controller->attached, nullptr);
}

TEST(Node, TreeRoundTripsThroughAnArchive)
{
    const RefPtr<TransformationGroup> root = Make<TransformationGroup>("root");
    root->SetTransformation(Math::Matrix4::Translation(1, 2, 3));
    const RefPtr<Node> leaf = Make<Node>("leaf");
    leaf->SetOverlay(true);
    leaf->SetVisible(false, false);
    leaf->SetMergeBoundsIntoParent(false);
    Math::BoundingBox small;
    // A 1-unit cube replaces the default box, to show it is not written to the archive.
    Engine::BoundingVolume::SetCubeCorners(small, 1.0f);
    leaf->GetBoundingVolume().SetLocalBox(small);
    const RefPtr<Group> inner = Make<Group>("inner");
    const RefPtr<Node> shared = Make<Node>("shared");
    root->AddChild(leaf);
    root->AddChild(inner);
    inner->AddChild(shared);
    // shared sits under both inner and root, so the root lists three children: leaf, inner,
    // shared.
    root->AddChild(shared);
    root->Update(0.0f);

    Core::MemoryFile file;
    file.WriteObject(root.Get());
    ASSERT_FALSE(file.Failed());

    Core::MemoryFile reader(file.GetData(), file.GetSize());
    const RefPtr<Core::Object> object(reader.ReadObject());
    ASSERT_FALSE(reader.Failed());
    // The reader consumes the archive to its last byte.
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    auto* read = dynamic_cast<TransformationGroup*>(object.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "root");
    EXPECT_EQ(read->GetTransformation().m[13], 2.0f);
    // The world matrix is back with z 3 without an update after reading.
    EXPECT_EQ(read->GetWorldMatrix().m[14], 3.0f);
    EXPECT_EQ(read->GetParent(), nullptr);
    ASSERT_EQ(read->GetChildCount(), 3u);

    const Node& readLeaf = *read->GetChildren()[0];
    EXPECT_STREQ(readLeaf.GetClassName(), "Engine::Node");
    EXPECT_EQ(readLeaf.GetName(), "leaf");
    EXPECT_TRUE(readLeaf.IsOverlay());
    EXPECT_FALSE(readLeaf.IsVisible());
    EXPECT_FALSE(readLeaf.GetMergeBoundsIntoParent());
    EXPECT_EQ(readLeaf.GetParent(), read);
    // The bounding volume is not stored: the default 10-unit cube.
    EXPECT_EQ(readLeaf.GetBoundingVolume().GetLocalBox().corners[0].x, 5.0f);

    auto* readInner = dynamic_cast<Group*>(read->GetChildren()[1].Get());
    ASSERT_NE(readInner, nullptr);
    EXPECT_STREQ(readInner->GetClassName(), "Engine::Group");
    ASSERT_EQ(readInner->GetChildCount(), 1u);
    // Written once, read back as one object.
    EXPECT_EQ(readInner->GetChildren()[0].Get(), read->GetChildren()[2].Get());
    EXPECT_EQ(readInner->GetChildren()[0]->GetName(), "shared");
}

// Builds the bytes of a group record with `count` children whose records
// follow from `children`.
Core::MemoryFile GroupRecord(std::uint32_t count, const std::vector<std::uint8_t>& children)
{
    Core::MemoryFile file;
    file << std::uint8_t{1} << std::string("Engine::Group") << std::uint32_t{1};
    file << Math::Matrix4();
    file << std::uint8_t{0}; // no parent
    // Five flags and the name, as NodeFlagsAndName writes them; the group is named loop.
    file << true << true << false << true << false << std::string("loop");
    // The child count, then the bytes of the child records.
    file << count;
    file.Write(children.data(), static_cast<std::uint32_t>(children.size()));
    return file;
}

TEST(Node, BadGroupRecordsFailTheArchive)
{
    // A child count far beyond the bytes that follow.
    {
        // The count promises far more children than bytes follow: the read stops with ShortRead
        // and the group comes back with no children.
        const Core::MemoryFile bytes = GroupRecord(0x10000000u, {});
        Core::MemoryFile reader(bytes.GetData(), bytes.GetSize());
        const RefPtr<Core::Object> object(reader.ReadObject());
        EXPECT_EQ(reader.GetError(), Core::FileError::ShortRead);
        ASSERT_TRUE(object);
        EXPECT_EQ(static_cast<Group*>(object.Get())->GetChildCount(), 0u);
    }
    // The group listed as its own child would own itself.
    {
        Core::MemoryFile self;
        self << std::uint8_t{1} << std::string("Engine::Group") << std::uint32_t{1};
        // The single child record is a head with id 1, a reference back to the group being read.
        const Core::MemoryFile bytes = GroupRecord(1, self.GetBuffer());
        Core::MemoryFile reader(bytes.GetData(), bytes.GetSize());
        const RefPtr<Core::Object> object(reader.ReadObject());
        EXPECT_EQ(reader.GetError(), Core::FileError::BadData);
        ASSERT_TRUE(object);
        EXPECT_EQ(static_cast<Group*>(object.Get())->GetChildCount(), 0u);
    }
    // A parent of another class fails the read and is not kept alive.
    {
        // The node's parent field names a new object of class "Object"; after the read fails, the
        // live count must be back where it was.
        const std::int32_t live = Core::GetLiveObjectCount();
        Core::MemoryFile file;
        file << std::uint8_t{1} << std::string("Engine::Node") << std::uint32_t{1};
        file << Math::Matrix4();
        file << std::uint8_t{1} << std::string("Object") << std::uint32_t{2};
        file << true << true << false << true << false << std::string("orphan");
        {
            Core::MemoryFile reader(file.GetData(), file.GetSize());
            const RefPtr<Core::Object> object(reader.ReadObject());
            EXPECT_EQ(reader.GetError(), Core::FileError::BadData);
        }
        EXPECT_EQ(Core::GetLiveObjectCount(), live);
    }
    // A truncated record changes nothing of the node's defaults.
    {
        const RefPtr<Node> node = Make<Node>("kept");
        Core::MemoryFile file;
        node->Write(file);
        // The last two bytes are cut, so Read runs out inside the record, and the name "kept" must
        // not replace "target".
        Core::MemoryFile reader(file.GetData(), file.GetSize() - 2);
        const RefPtr<Node> target = Make<Node>("target");
        target->Read(reader);
        EXPECT_TRUE(reader.Failed());
        EXPECT_EQ(target->GetName(), "target");
    }
}

// Record heads and node bodies for hand-made archives: a new object is
// (1, class, id) followed by its record; a reference back to one already
// read is the head alone.
void Head(Core::MemoryFile& file, const char* className, std::uint32_t id)
{
    file << std::uint8_t{1} << std::string(className) << id;
}

void NodeFlagsAndName(Core::MemoryFile& file, const char* name)
{
    file << true << true << false << true << false << std::string(name);
}

TEST(Node, ReadParentLinksAlwaysNameAGroupThatListsTheNode)
{
    // Root R lists C and D; C's record names D as its parent, but D does
    // not list C. When D goes, C must not be left pointing at it.
    Core::MemoryFile file;
    Head(file, "Engine::Group", 1);
    file << Math::Matrix4() << std::uint8_t{0};
    NodeFlagsAndName(file, "R");
    file << std::uint32_t{2};
    // R's first child is C (id 2); C's parent field opens D (id 3) as a new record.
    Head(file, "Engine::Node", 2);
    file << Math::Matrix4();
    Head(file, "Engine::Group", 3);
    file << Math::Matrix4();
    // D's parent is a back reference to R; D then lists no children.
    Head(file, "Engine::Group", 1);
    NodeFlagsAndName(file, "D");
    file << std::uint32_t{0};
    NodeFlagsAndName(file, "C");
    // After C's name, R's second child is a back reference to D.
    Head(file, "Engine::Group", 3);

    Core::MemoryFile reader(file.GetData(), file.GetSize());
    const RefPtr<Core::Object> object(reader.ReadObject());
    ASSERT_FALSE(reader.Failed());
    auto* root = dynamic_cast<Group*>(object.Get());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 2u);
    const RefPtr<Node> c = root->GetChildren()[0];
    const RefPtr<Node> d = root->GetChildren()[1];
    EXPECT_EQ(d->GetParent(), root);
    // The reader links C to R, the group that lists it, and not to D as C's record claims.
    EXPECT_EQ(c->GetParent(), root);
    // With D removed, C still updates through R.
    root->RemoveChild(d);
    EXPECT_EQ(c->GetParent(), root);
    c->Update(0.0f);
}

TEST(Node, ReadParentLinksThatLoopAreRefused)
{
    // A transformation group whose parent is itself, and two whose parents
    // name each other: a world transformation would recurse without end.
    const auto matrices = [](Core::MemoryFile& file)
    {
        // Three matrices close each transformation group record here, after its child count.
        for (int i = 0; i < 3; ++i)
        {
            file << Math::Matrix4();
        }
    };
    Core::MemoryFile self;
    Head(self, "Engine::TransformationGroup", 1);
    self << Math::Matrix4();
    // A's parent field refers back to id 1, A itself.
    Head(self, "Engine::TransformationGroup", 1);
    NodeFlagsAndName(self, "A");
    self << std::uint32_t{0};
    matrices(self);

    Core::MemoryFile pair;
    Head(pair, "Engine::TransformationGroup", 1);
    pair << Math::Matrix4();
    // A's parent field opens B (id 2), whose own parent refers back to A.
    Head(pair, "Engine::TransformationGroup", 2);
    pair << Math::Matrix4();
    Head(pair, "Engine::TransformationGroup", 1);
    NodeFlagsAndName(pair, "B");
    pair << std::uint32_t{0};
    matrices(pair);
    NodeFlagsAndName(pair, "A");
    pair << std::uint32_t{0};
    matrices(pair);

    for (const Core::MemoryFile* bytes : {&self, &pair})
    {
        const std::int32_t live = Core::GetLiveObjectCount();
        {
            Core::MemoryFile reader(bytes->GetData(), bytes->GetSize());
            const RefPtr<Core::Object> object(reader.ReadObject());
            EXPECT_EQ(reader.GetError(), Core::FileError::BadData);
            // A group may still come back; its parent link must be cut, and asking for its world
            // transformation must return.
            if (auto* group = dynamic_cast<TransformationGroup*>(object.Get()))
            {
                EXPECT_EQ(group->GetParent(), nullptr);
                group->GetWorldTransformation();
            }
        }
        EXPECT_EQ(Core::GetLiveObjectCount(), live);
    }
}

// Graphs the writer makes from a node inside a tree: the node's record
// carries its parent, whose record lists the node again.
TEST(Node, SubtreesWrittenFromInsideATreeReadBackAndFreeWhatNoOneTakes)
{
    const std::int32_t live = Core::GetLiveObjectCount();
    {
        const RefPtr<Group> root = Make<Group>("root");
        const RefPtr<Group> inner = Make<Group>("inner");
        const RefPtr<Node> leaf = Make<Node>("leaf");
        root->AddChild(inner);
        root->AddChild(Make<Node>("sibling"));
        inner->AddChild(leaf);
        // Each of inner and leaf is written from inside the tree, so its record carries its
        // parent, which lists it in turn.
        for (const RefPtr<Node>& written : {RefPtr<Node>(inner), leaf})
        {
            SCOPED_TRACE(written->GetName());
            Core::MemoryFile file;
            file.WriteObject(written.Get());
            RefPtr<Node> read;
            {
                Core::MemoryFile reader(file.GetData(), file.GetSize());
                read = dynamic_cast<Node*>(reader.ReadObject());
                ASSERT_FALSE(reader.Failed());
                ASSERT_TRUE(read);
                EXPECT_EQ(read->GetName(), written->GetName());
                // While the reader lives, the read node has a parent that lists it.
                ASSERT_NE(read->GetParent(), nullptr);
                EXPECT_TRUE(read->GetParent()->HasChild(*read));
            }
            // The parents went with the archive; the link went with them.
            EXPECT_EQ(read->GetParent(), nullptr);
            if (auto* group = dynamic_cast<Group*>(read.Get()))
            {
                ASSERT_EQ(group->GetChildCount(), 1u);
                EXPECT_EQ(group->GetChildren()[0]->GetParent(), group);
            }
            // An update after the parents are gone must run with no parent to reach.
            read->Update(0.0f);
        }
    }
    // Every object made while reading, taken or not, is freed again.
    EXPECT_EQ(Core::GetLiveObjectCount(), live);
}

// A node whose parent's list names the node and then fails: the list is
// dropped while the node's own read is still running further up.
TEST(Node, AParentListThatFailsDoesNotFreeTheNodeBeingRead)
{
    const std::int32_t live = Core::GetLiveObjectCount();
    {
        Core::MemoryFile file;
        Head(file, "Engine::Node", 1);
        file << Math::Matrix4();
        // The node's parent field opens group 2, whose list of two names node 1, still being read,
        // and then a new node 3 with nothing behind its head.
        Head(file, "Engine::Group", 2);
        file << Math::Matrix4() << std::uint8_t{0};
        NodeFlagsAndName(file, "parent");
        file << std::uint32_t{2};
        Head(file, "Engine::Node", 1);
        Head(file, "Engine::Node", 3); // a record that ends early
        Core::MemoryFile reader(file.GetData(), file.GetSize());
        const RefPtr<Core::Object> object(reader.ReadObject());
        EXPECT_TRUE(reader.Failed());
        ASSERT_TRUE(object);
        // The failed list leaves the node alive but without a parent, and nothing leaks.
        EXPECT_EQ(static_cast<Node*>(object.Get())->GetParent(), nullptr);
    }
    EXPECT_EQ(Core::GetLiveObjectCount(), live);
}

TEST(Group, AddingItselfOrAnAncestorIsIgnored)
{
    const RefPtr<Group> root = Make<Group>("root");
    const RefPtr<Group> inner = Make<Group>("inner");
    root->AddChild(inner);
    // Adding the root to itself, the root to its own child, or inner to itself is ignored, so the
    // counts and parent links stay as after the first add.
    root->AddChild(root);
    inner->AddChild(root);
    inner->AddChild(inner);
    EXPECT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(inner->GetChildCount(), 0u);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(inner->GetParent(), root.Get());
    // The update must end, as no loop exists in the tree.
    root->Update(0.0f);
}

} // namespace node_test
