/*
 * Exercises Mesh: cloning, clearing, and how it hands its vertex lists and buffers to a renderer.
 * Each renderer test uses a RecordingRenderer, which logs calls as strings and keeps the arrays
 * currently set. That lets a test compare the exact order of calls made by BindArrays, Draw and
 * UnbindArrays, or check which pointer ended up bound. MakeQuad builds the shared input: six
 * vertices with positions, texture coordinates and colours, one index for each vertex, and a
 * single enabled draw range.
 */
#include "engine/Engine_Mesh.h"
#include "renderer/Renderer_RecordingRenderer.h"
#include "renderer/Renderer_StateText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mesh_test
{

using Engine::DrawRange;
using Engine::Mesh;
using Renderer::ToText;

// An attachment that can tell its clones from itself.
class Attachment : public Core::Object
{
public:
    // Clone copies the value into a new object, so a mesh clone's attachment differs from the
    // original by address but keeps its value.
    explicit Attachment(int value) : value(value) {}
    Attachment* Clone() const override { return new Attachment(*this); }
    const char* GetClassName() const override { return "Test::Attachment"; }

    int value;
};

Core::RefPtr<Renderer::RecordingRenderer> MakeRenderer()
{
    return Core::RefPtr<Renderer::RecordingRenderer>(new Renderer::RecordingRenderer());
}

// A quad of two triangles with everything but normals.
Core::RefPtr<Mesh> MakeQuad()
{
    Core::RefPtr<Mesh> mesh(new Mesh());
    // Two triangles share the diagonal from (-0.5, -0.5) to (0.5, 0.5); each texture coordinate is
    // its corner shifted by 0.5, which maps the quad onto 0 to 1.
    const float corners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                 {0.5f, 0.5f},   {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    mesh->ReservePositions(6);
    mesh->ReserveTexCoords(6);
    mesh->ReserveColors(6);
    for (std::uint32_t i = 0; i < 6; ++i)
    {
        mesh->AddPosition(Math::Vector3(corners[i][0], corners[i][1], 0));
        mesh->AddTexCoord(Math::Vector2D(corners[i][0] + 0.5f, corners[i][1] + 0.5f));
        mesh->AddColor(Math::Vector4(1, 1, 1, 1));
        mesh->AddIndex(i);
    }
    // One enabled range over indices 0 to 5; the draw test shows it drawing all 6 indices.
    mesh->AddDrawRange(DrawRange{0, 5, -1, true});
    return mesh;
}

TEST(Mesh, CopyClonesItsAttachmentsAndSharesItsBuffers)
{
    const Core::RefPtr<Mesh> mesh = MakeQuad();
    const Core::RefPtr<Attachment> attachment(new Attachment(7));
    mesh->AddObject(attachment);
    // The null attachment is not kept: the copy lists one object.
    mesh->AddObject(nullptr);
    mesh->SetPrimitiveType(Renderer::PrimitiveLines);
    mesh->userVector = Math::Vector4(1, 2, 3, 4);

    const Core::RefPtr<Mesh> copy(mesh->Clone());
    ASSERT_EQ(copy->GetObjects().size(), 1u);
    const Core::Object* cloned = copy->GetObjects()[0].Get();
    EXPECT_NE(cloned, attachment.Get());
    EXPECT_STREQ(cloned->GetClassName(), "Test::Attachment");
    EXPECT_EQ(static_cast<const Attachment*>(cloned)->value, 7);
    // The two references are the test's handle and the source mesh's list; the copy holds a clone,
    // not a third reference.
    EXPECT_EQ(attachment->GetReferenceCount(), 2u);

    EXPECT_STREQ(copy->GetClassName(), "Engine::Mesh");
    EXPECT_EQ(copy->GetPositions().size(), 6u);
    // The copy gets its own position storage with the same six entries, and an index list equal to
    // the source's.
    EXPECT_NE(copy->GetPositions().data(), mesh->GetPositions().data());
    EXPECT_EQ(copy->GetIndices(), mesh->GetIndices());
    EXPECT_EQ(copy->GetDrawRangeCount(), 1u);
    EXPECT_EQ(copy->GetPrimitiveType(), Renderer::PrimitiveLines);
    EXPECT_EQ(ToText(copy->userVector), "(1, 2, 3, 4)");
    EXPECT_EQ(copy->GetVertexBuffer(), nullptr);
}

TEST(Mesh, ClearEmptiesTheListsAndKeepsThePrimitiveType)
{
    const Core::RefPtr<Mesh> mesh = MakeQuad();
    mesh->AddSecondPosition(Math::Vector3(1, 1, 1));
    mesh->AddObject(Core::RefPtr<Core::Object>(new Attachment(1)));
    mesh->SetPrimitiveType(Renderer::PrimitiveTriangleFan);
    mesh->Clear();
    EXPECT_EQ(mesh->GetDrawRangeCount(), 0u);
    EXPECT_TRUE(mesh->GetPositions().empty());
    EXPECT_TRUE(mesh->GetSecondPositions().empty());
    EXPECT_TRUE(mesh->GetColors().empty());
    EXPECT_TRUE(mesh->GetTexCoords().empty());
    EXPECT_TRUE(mesh->GetIndices().empty());
    EXPECT_TRUE(mesh->GetObjects().empty());
    // Clear empties every list and the draw ranges, but the primitive type set before it survives.
    EXPECT_EQ(mesh->GetPrimitiveType(), Renderer::PrimitiveTriangleFan);
}

TEST(Mesh, SecondPositionsOverrideTheFirst)
{
    const auto renderer = MakeRenderer();
    const Core::RefPtr<Mesh> mesh = MakeQuad();
    // With no second positions, the first position list is the one bound as the vertex array.
    mesh->BindArrays(*renderer);
    EXPECT_EQ(renderer->GetArrays().vertices, mesh->GetPositions().data());

    // Once a second position is added, BindArrays binds that list, even though it has one entry
    // against six first positions.
    mesh->AddSecondPosition(Math::Vector3(2, 2, 0));
    mesh->BindArrays(*renderer);
    EXPECT_EQ(renderer->GetArrays().vertices, mesh->GetSecondPositions().data());
}

TEST(Mesh, BindDrawUnbindHandTheRendererItsArraysInOrder)
{
    const auto renderer = MakeRenderer();
    const Core::RefPtr<Mesh> mesh = MakeQuad();
    mesh->BindArrays(*renderer);
    // Only range 0 exists: the calls for 1 and -1 leave no entry, so exactly one DrawRange of 6
    // indices appears between binding and unbinding.
    mesh->Draw(*renderer, 0);
    mesh->Draw(*renderer, 1);
    mesh->Draw(*renderer, -1);
    mesh->UnbindArrays(*renderer);

    // The expected log names each array by its pointer as ToText prints it; the quad has no
    // normals or secondary colours, so those are bound as none.
    const std::string positions = ToText(mesh->GetPositions().data());
    const std::string indices = ToText(mesh->GetIndices().data());
    const std::string colors = ToText(mesh->GetColors().data());
    const std::string texCoords = ToText(mesh->GetTexCoords().data());
    EXPECT_EQ(renderer->GetCallStrings(),
              (std::vector<std::string>{
                  "SetVertexArray(" + positions + ")", "SetIndexArray32(" + indices + ")",
                  "SetNormalArray(none)", "SetColorArray(" + colors + ")", "SetSecondaryColorArray(none)",
                  "SetTexCoordArray(0, " + texCoords + ")", "SetPrimitiveType(4)", "DrawRange(0, 5)",
                  "SetVertexArray(none)", "SetIndexArray32(none)", "SetNormalArray(none)",
                  "SetColorArray(none)", "SetSecondaryColorArray(none)", "SetTexCoordArray(0, none)"}));
    ASSERT_EQ(renderer->GetDraws().size(), 1u);
    EXPECT_EQ(renderer->GetDraws()[0].count, 6u);
    EXPECT_EQ(renderer->GetDraws()[0].indexArray, mesh->GetIndices().data());
}

TEST(Mesh, EmptyListsLeaveTheVertexAndIndexArraysAlone)
{
    const auto renderer = MakeRenderer();
    // A vertex array is set beforehand and the log cleared, so only the mesh's own calls get
    // counted.
    float positions[3] = {};
    renderer->SetVertexArray(positions);
    renderer->ClearLog();
    Mesh mesh;
    mesh.BindArrays(*renderer);
    EXPECT_EQ(renderer->CountCalls("SetVertexArray"), 0u);
    EXPECT_EQ(renderer->CountCalls("SetIndexArray32"), 0u);
    // An empty mesh skips the vertex and index setters, so the array set earlier stays bound, and
    // no colour array is bound either.
    EXPECT_EQ(renderer->GetArrays().vertices, positions);
    EXPECT_EQ(renderer->GetArrays().colors, nullptr);
}

TEST(Mesh, RangesAndElementsOutsideTheListsAreNotTouched)
{
    const Core::RefPtr<Mesh> mesh = MakeQuad();
    // Index 6 is one past the end: the write is ignored, as is the one at 100, and the list keeps
    // its six entries.
    mesh->SetPosition(6, Math::Vector3(9, 9, 9));
    mesh->SetColor(100, Math::Vector4(0, 0, 0, 0));
    mesh->SetPosition(5, Math::Vector3(1, 2, 3));
    EXPECT_EQ(mesh->GetPositions().size(), 6u);
    EXPECT_EQ(ToText(mesh->GetPositions()[5]), "(1, 2, 3)");

    // Asking for a range outside the list, above or below, gives a disabled range.
    EXPECT_TRUE(mesh->GetDrawRange(0).enabled);
    EXPECT_FALSE(mesh->GetDrawRange(1).enabled);
    EXPECT_FALSE(mesh->GetDrawRange(-1).enabled);
}

TEST(Mesh, BuffersGoToStreamZeroAndTheIndexSlot)
{
    const auto renderer = MakeRenderer();
    Mesh mesh;
    // An empty mesh binds and unbinds null buffers: the vertex buffer goes to stream 0 and the
    // index buffer to its single slot, once on bind and once on unbind.
    mesh.BindBuffers(*renderer);
    mesh.UnbindBuffers(*renderer);
    EXPECT_EQ(renderer->GetCallStrings(),
              (std::vector<std::string>{"SetVertexBuffer(0, none)", "SetIndexBuffer(none)",
                                        "SetVertexBuffer(0, none)", "SetIndexBuffer(none)"}));
}

} // namespace mesh_test
