/*
 * Tests a renderer that records calls instead of drawing. Each test makes one with
 * RendererTest::MakeRenderer, drives it through the IRenderer interface, then checks its call log,
 * its list of recorded draws and the slot state it keeps. The draw tests pin down how element
 * counts follow from the primitive type and the vertex or primitive counts, and when a draw is not
 * recorded. The rest cover the references held by texture, light and buffer slots, matrix
 * composition and projection, the display description, pixel readback, and the process-wide
 * instance that exists only while a renderer lives.
 */
#include "RendererTestSupport.h"

#include "renderer/Renderer_Buffers.h"
#include "renderer/Renderer_Light.h"
#include "renderer/Renderer_StateText.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace recording_renderer_test
{

using namespace Renderer;

// The expected strings show how arguments are logged: a state struct as its fields in order, a
// pointer through ToText, a null pointer as "none", and a getter with an empty argument list.
TEST(RecordingRenderer, LogsEveryCallWithItsArguments)
{
    const auto renderer = RendererTest::MakeRenderer();
    float positions[6] = {};
    AlphaBlendingState blending;
    blending.enabled = true;
    renderer->SetAlphaBlending(blending);
    renderer->SetVertexArray(positions);
    renderer->SetPrimitiveType(PrimitiveLines);
    renderer->DrawRange(0, 1);
    renderer->SetVertexArray(nullptr);
    AlphaBlendingState captured;
    renderer->GetAlphaBlending(captured);

    EXPECT_EQ(renderer->GetCallStrings(),
              (std::vector<std::string>{"SetAlphaBlending(6, 7, true)",
                                        "SetVertexArray(" + ToText(positions) + ")", "SetPrimitiveType(1)",
                                        "DrawRange(0, 1)", "SetVertexArray(none)", "GetAlphaBlending()"}));
    EXPECT_EQ(renderer->CountCalls("SetVertexArray"), 2u);
    EXPECT_EQ(renderer->GetCalls("DrawRange").at(0).arguments, "0, 1");
    EXPECT_TRUE(captured.enabled);

    // Only DrawRange adds to the draw list; the setters and the getter are logged as calls but
    // record no draw.
    ASSERT_EQ(renderer->GetDraws().size(), 1u);
    const RecordedDraw& draw = renderer->GetDraws()[0];
    EXPECT_EQ(draw.operation, "DrawRange");
    EXPECT_EQ(draw.primitiveType, PrimitiveLines);
    // DrawRange(0, 1) is inclusive at both ends: 1 - 0 + 1 = 2 vertices.
    EXPECT_EQ(draw.count, 2u);
    // The draw keeps the array that was current when it ran, not the null array set afterwards.
    EXPECT_EQ(draw.vertexArray, positions);

    // ClearLog empties the call and draw lists but keeps renderer state, so blending is still
    // enabled afterwards.
    renderer->ClearLog();
    EXPECT_TRUE(renderer->GetCalls().empty());
    EXPECT_TRUE(renderer->GetDraws().empty());
    EXPECT_TRUE(renderer->GetAlphaBlending(captured).enabled);
}

// One draw scenario: the primitive type set before the call, the call itself, and the count and
// first element the recorded draw must carry.
struct DrawCase
{
    const char* name;
    std::int32_t primitiveType;
    std::function<void(IRenderer&)> draw;
    // Elements drawn; 0 = nothing reaches the screen.
    std::uint64_t elements;
    std::uint64_t first = 0;
};

TEST(RecordingRenderer, DrawsFollowTheCountingRules)
{
    // The counts follow these rules: Draw(n) counts n and records nothing for n <= 0. DrawRange(a,
    // b) counts b - a + 1 from a, and nothing when b < a. DrawPrimitives turns a primitive count
    // into elements, so 4 points give 4, 4 lines give 8, a 4-segment strip gives 5, 4 triangles
    // give 12, and a strip or fan gives 4 + 2 = 6. PrimitiveNone, the unknown type 9, or an
    // indexed draw without an index buffer records nothing.
    const std::vector<DrawCase> cases = {
        {"Draw", PrimitiveTriangles, [](IRenderer& r) { r.Draw(6); }, 6},
        {"Draw zero", PrimitiveTriangles, [](IRenderer& r) { r.Draw(0); }, 0},
        {"Draw negative", PrimitiveTriangles, [](IRenderer& r) { r.Draw(-3); }, 0},
        {"DrawRange", PrimitiveTriangles, [](IRenderer& r) { r.DrawRange(3, 8); }, 6, 3},
        {"DrawRange single", PrimitivePoints, [](IRenderer& r) { r.DrawRange(4, 4); }, 1, 4},
        {"DrawRange reversed", PrimitiveTriangles, [](IRenderer& r) { r.DrawRange(5, 4); }, 0},
        {"DrawRange far reversed", PrimitiveTriangles, [](IRenderer& r) { r.DrawRange(9, 0); }, 0},
        {"no primitive Draw", PrimitiveNone, [](IRenderer& r) { r.Draw(6); }, 0},
        {"no primitive DrawRange", PrimitiveNone, [](IRenderer& r) { r.DrawRange(0, 5); }, 0},
        {"unknown primitive", 9, [](IRenderer& r) { r.Draw(6); }, 0},
        {"points", PrimitiveTriangles, [](IRenderer& r) { r.DrawPrimitives(PrimitivePoints, 2, 4); }, 4, 2},
        {"lines", PrimitiveTriangles, [](IRenderer& r) { r.DrawPrimitives(PrimitiveLines, 0, 4); }, 8},
        {"line strip", PrimitiveTriangles, [](IRenderer& r) { r.DrawPrimitives(PrimitiveLineStrip, 0, 4); },
         5},
        {"triangles", PrimitiveTriangles, [](IRenderer& r) { r.DrawPrimitives(PrimitiveTriangles, 0, 4); },
         12},
        {"strip", PrimitiveTriangles, [](IRenderer& r) { r.DrawPrimitives(PrimitiveTriangleStrip, 0, 4); },
         6},
        {"fan", PrimitiveTriangles, [](IRenderer& r) { r.DrawPrimitives(PrimitiveTriangleFan, 0, 4); }, 6},
        {"no primitives", PrimitiveTriangles,
         [](IRenderer& r) { r.DrawPrimitives(PrimitiveTriangles, 0, 0); }, 0},
        {"no primitive type", PrimitiveTriangles, [](IRenderer& r) { r.DrawPrimitives(PrimitiveNone, 0, 4); },
         0},
        {"indexed without buffer", PrimitiveTriangles,
         [](IRenderer& r) { r.DrawIndexedPrimitives(PrimitiveTriangles, 0, 2); }, 0},
    };
    float positions[64] = {};
    for (const DrawCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh renderer per case keeps the draw list to this case's draw alone.
        const auto renderer = RendererTest::MakeRenderer();
        renderer->SetVertexArray(positions);
        renderer->SetPrimitiveType(c.primitiveType);
        c.draw(*renderer);
        // Zero means no recorded draw at all, not a draw with a count of zero.
        if (c.elements == 0)
        {
            EXPECT_TRUE(renderer->GetDraws().empty());
            continue;
        }
        ASSERT_EQ(renderer->GetDraws().size(), 1u);
        EXPECT_EQ(renderer->GetDraws()[0].count, c.elements);
        EXPECT_EQ(renderer->GetDraws()[0].first, c.first);
    }

    // With no vertex array set, even draws that are valid otherwise record nothing.
    const auto renderer = RendererTest::MakeRenderer();
    renderer->Draw(6);
    renderer->DrawRange(0, 5);
    EXPECT_TRUE(renderer->GetDraws().empty()) << "no vertex array";
}

// The local RefPtr holds one reference and a filled slot holds one more. Setting the same texture
// in the same slot adds none, and slots 32 and -1 are refused without taking one. Clearing the
// slot gives its reference back, leaving 1.
TEST(RecordingRenderer, TexturesAndLightsAreCountedPerSlot)
{
    const auto renderer = RendererTest::MakeRenderer();
    const Core::RefPtr<RendererTest::FakeTexture> texture(new RendererTest::FakeTexture("a.png"));
    EXPECT_EQ(renderer->GetTexture(0), nullptr);
    EXPECT_EQ(renderer->GetLight(0), nullptr);

    renderer->SetTexture(3, texture);
    EXPECT_EQ(texture->GetReferenceCount(), 2u);
    renderer->SetTexture(3, texture);
    EXPECT_EQ(texture->GetReferenceCount(), 2u);
    EXPECT_EQ(renderer->GetTexture(3).Get(), texture.Get());
    renderer->SetTexture(32, texture);
    renderer->SetTexture(-1, texture);
    EXPECT_EQ(renderer->GetTexture(32), nullptr);
    EXPECT_EQ(texture->GetReferenceCount(), 2u);
    renderer->SetTexture(3, nullptr);
    EXPECT_EQ(texture->GetReferenceCount(), 1u);

    // Light slot 8 is refused like texture slot 32, so only slot 7 holds a reference and the count
    // is 2.
    const Core::RefPtr<Light> light(new SpotLight());
    renderer->SetLight(7, light);
    renderer->SetLight(8, light);
    EXPECT_EQ(renderer->GetLight(7).Get(), light.Get());
    EXPECT_EQ(renderer->GetLight(8), nullptr);
    EXPECT_EQ(light->GetReferenceCount(), 2u);
}

// Writes its bind and unbind calls into a log shared with the other fakes, so their order across
// buffers can be compared.
class FakeVertexBuffer : public IVertexBuffer
{
public:
    explicit FakeVertexBuffer(std::vector<std::string>& log) : log_(log) {}
    void Bind() override { log_.push_back("bind vertices"); }
    void Unbind() override { log_.push_back("unbind vertices"); }

private:
    std::vector<std::string>& log_;
};

class FakeIndexBuffer : public IIndexBuffer
{
public:
    explicit FakeIndexBuffer(std::vector<std::string>& log) : log_(log) {}
    void Bind() override { log_.push_back("bind indices"); }
    void Unbind() override { log_.push_back("unbind indices"); }
    // Three 32-bit indices, enough for the single triangle the indexed draw below asks for.
    bool Is32Bit() const override { return true; }
    const void* GetIndexData() const override { return indices_; }

private:
    std::vector<std::string>& log_;
    std::uint32_t indices_[3] = {0, 1, 2};
};

// Replacing a with b unbinds a before binding b. Slot 16 is refused and binds nothing. Clearing
// each buffer unbinds it. In the end a holds only the test's reference.
TEST(RecordingRenderer, BuffersAreBoundWhenCurrentAndUnboundWhenReplaced)
{
    const auto renderer = RendererTest::MakeRenderer();
    std::vector<std::string> log;
    const Core::RefPtr<IVertexBuffer> a(new FakeVertexBuffer(log));
    const Core::RefPtr<IVertexBuffer> b(new FakeVertexBuffer(log));
    const Core::RefPtr<IIndexBuffer> indices(new FakeIndexBuffer(log));
    renderer->SetVertexBuffer(0, a);
    renderer->SetVertexBuffer(0, b);
    renderer->SetVertexBuffer(16, a);
    renderer->SetIndexBuffer(indices);
    // One triangle gives a recorded count of 3.
    renderer->DrawIndexedPrimitives(PrimitiveTriangles, 0, 1);
    renderer->SetIndexBuffer(nullptr);
    renderer->SetVertexBuffer(0, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"bind vertices", "unbind vertices", "bind vertices",
                                             "bind indices", "unbind indices", "unbind vertices"}));
    ASSERT_EQ(renderer->GetDraws().size(), 1u);
    EXPECT_EQ(renderer->GetDraws()[0].count, 3u);
    EXPECT_EQ(a->GetReferenceCount(), 1u);
}

// GetModelViewMatrix must equal view * world. With a translation and a scale the two orders
// differ, so a swapped product fails.
TEST(RecordingRenderer, ModelViewIsViewTimesWorldAndProjectionRoundTrips)
{
    const auto renderer = RendererTest::MakeRenderer();
    const Math::Matrix4 world = Math::Matrix4::Translation(10, 0, 0);
    const Math::Matrix4 view = Math::Matrix4::Scale(2, 2, 2);
    renderer->SetWorldMatrix(world);
    renderer->SetViewMatrix(view);
    EXPECT_EQ(ToText(renderer->GetModelViewMatrix()), ToText(view * world));

    // Identity everywhere: the origin lands on the viewport's centre, depth 0.5.
    renderer->SetWorldMatrix(Math::Matrix4());
    renderer->SetViewMatrix(Math::Matrix4());
    // Centre: x = 10 + 200 / 2 = 110, y = 20 + 100 / 2 = 70, depth = (0 + 1) / 2 = 0.5.
    renderer->SetViewport(ViewportRecord{10, 20, 200, 100, 0, 1});
    Math::Vector3 window;
    ASSERT_TRUE(renderer->Project(window, Math::Vector3(0, 0, 0)));
    EXPECT_FLOAT_EQ(window.x, 110.0f);
    EXPECT_FLOAT_EQ(window.y, 70.0f);
    EXPECT_FLOAT_EQ(window.z, 0.5f);

    // Perspective with near 1 and far 100, and a view 20 units back. Project and then Unproject
    // must return the point to within 1e-3.
    renderer->SetProjectionMatrix(Math::Matrix4::Perspective(45, 2, 1, 100));
    renderer->SetViewMatrix(Math::Matrix4::Translation(0, 0, -20));
    const Math::Vector3 point(3, -2, 1);
    ASSERT_TRUE(renderer->Project(window, point));
    Math::Vector3 back;
    ASSERT_TRUE(renderer->Unproject(back, window));
    EXPECT_NEAR(back.x, point.x, 1e-3);
    EXPECT_NEAR(back.y, point.y, 1e-3);
    EXPECT_NEAR(back.z, point.z, 1e-3);

    // A point in the eye's plane has no projection.
    EXPECT_FALSE(renderer->Project(window, Math::Vector3(0, 0, 20)));
}

TEST(RecordingRenderer, DescriptionViewportAndScreenSwitches)
{
    DisplayDescription description = RecordingRenderer::DefaultDescription();
    description.width = 3;
    description.height = 2;
    const Core::RefPtr<RecordingRenderer> renderer(new RecordingRenderer(description));
    EXPECT_EQ(ToText(renderer->GetDisplayDescription()), "3, 2, 85, 0, 32, 24, 8, none, false, true");
    // The viewport starts at the description's full size with a depth range of 0 to 1.
    EXPECT_EQ(ToText(renderer->GetViewport()), "0, 0, 3, 2, 0, 1");

    renderer->ToggleFullScreen();
    EXPECT_TRUE(renderer->GetDisplayDescription().fullscreen);
    renderer->ToggleFullScreen();
    EXPECT_FALSE(renderer->GetDisplayDescription().fullscreen);
    renderer->SetVSync(false);
    EXPECT_FALSE(renderer->IsVSync());
    const RendererVersion version = renderer->GetVersion();
    EXPECT_EQ(version.first, 0u);
    EXPECT_EQ(version.second, 1u);
    EXPECT_EQ(version.third, 0u);

    // The clear colour (1, 0.5, 0, 1) reads back as bytes 255, 128 and 0: 0.5 * 255 = 127.5 rounds
    // up.
    renderer->ClearBuffers(Math::Vector4(1, 0.5f, 0, 1), 1, 0);
    // ReadPixels writes 3 x 2 pixels x 3 bytes = 18 bytes. Byte 17 is the last pixel's blue, and
    // the extra byte 18 must keep its fill of 7.
    std::vector<std::uint8_t> pixels(3 * 2 * 3 + 1, 7);
    renderer->ReadPixels(pixels.data());
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 128);
    EXPECT_EQ(pixels[17], 0);
    EXPECT_EQ(pixels[18], 7) << "nothing past width x height x 3";
}

// GetInstance points at the live renderer without keeping a reference, since the count stays 1.
// Once the renderer is destroyed it returns null.
TEST(RecordingRenderer, IsTheProcessWideRendererWhileItLives)
{
    {
        const auto renderer = RendererTest::MakeRenderer();
        EXPECT_EQ(IRenderer::GetInstance().Get(), renderer.Get());
        EXPECT_EQ(renderer->GetReferenceCount(), 1u);
    }
    EXPECT_EQ(IRenderer::GetInstance(), nullptr);
}

} // namespace recording_renderer_test
