/*
 * Drives fixed-function OpenGL through one context made on the display's window. It keeps its own
 * copies of the matrices, viewport, line stipple and display description, so getters return them
 * and Project and Unproject need no GL queries. Construction makes the context current, records
 * the renderer in g_current, reads the extension lists and loads the stored matrices into GL. The
 * destructor releases textures and buffers before the context. Geometry is drawn from client
 * arrays or the bound index buffer. DrawSurface calls are queued and run by SwapBuffers under a 2D
 * projection with depth off. Clip-space triangles need BeginClipSpaceTriangles, then any number of
 * DrawClipSpaceTriangles, then EndClipSpaceTriangles.
 */
#include "renderer/Renderer_OGLRenderer.h"

#include "pal/PAL_ErrorReport.h"
#include "pal/PAL_Window.h"
#include "renderer/Renderer_GLCodes.h"
#include "renderer/Renderer_OpenGLExtensions.h"
#include "renderer/Renderer_TextureCache.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Renderer
{

namespace
{

// The renderer whose context is current; textures upload only while one is.
OGLRenderer* g_current = nullptr;

// GLsizei is a signed int, so counts and offsets above its maximum are refused instead of wrapping
// when cast.
constexpr std::uint64_t MaxGLCount = static_cast<std::uint64_t>(std::numeric_limits<GLsizei>::max());

// Names separated by single blanks; empty pieces are no names.
std::vector<std::string> SplitNames(const char* text)
{
    // Example: "A  B " gives "A" and "B"; the empty piece between the two blanks is skipped
    // because its end equals its start. A null string, as glGetString returns without a context,
    // gives an empty list.
    std::vector<std::string> names;
    if (text == nullptr)
    {
        return names;
    }
    const std::string all(text);
    std::size_t start = 0;
    while (start < all.size())
    {
        std::size_t end = all.find(' ', start);
        if (end == std::string::npos)
        {
            end = all.size();
        }
        if (end > start)
        {
            names.push_back(all.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

// Freed memory at the top of the heap stays with the process, up to 128 MB,
// instead of going back to the kernel. A software rasteriser (Mesa's
// llvmpipe, which draws under Xvfb) stores its whole rasteriser state, about
// 32 KB, in scene memory for every draw whose state differs from the draw
// before (every sprite: its colour and matrix change), and frees the scene
// once it is drawn: 2,000 sprites make over 60 MB a frame. With glibc's
// default trim threshold of 128 KB that memory went back to the kernel
// after each scene and the next frame faulted every page in again, which
// cost about two thirds of the frame. The price is that up to 128 MB freed
// at the heap's top stays resident. Setting the threshold also stops glibc
// from raising its mmap threshold (128 KB) as large blocks are freed;
// nothing allocates blocks that large every frame.
void KeepFreedHeapTop()
{
#if defined(__GLIBC__)
    // Being a static local, mallopt runs once per process however many renderers are built; its
    // result is not used. 128 * 1024 * 1024 is 134,217,728 bytes.
    static const bool kept = mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024) != 0;
    static_cast<void>(kept);
#endif
}

void Widen(GLdouble out[16], const Math::Matrix4& matrix)
{
    // Copies the 16 elements in their stored order, the same order glLoadMatrixf is given
    // elsewhere; float to double is exact.
    for (int i = 0; i < 16; ++i)
    {
        out[i] = matrix.m[i];
    }
}

// `in` through gluProject or gluUnProject (they take the same arguments)
// with the matrices widened to doubles; false, and `out` untouched, where GLU
// cannot map it.
bool MapPoint(decltype(&gluProject) map, const Math::Matrix4& modelView, const Math::Matrix4& projection,
              const ViewportRecord& viewport, const Math::Vector3& in, Math::Vector3& out)
{
    GLdouble modelViewWide[16];
    GLdouble projectionWide[16];
    Widen(modelViewWide, modelView);
    Widen(projectionWide, projection);
    // GLU takes the viewport as x, y, width, height, the same order glViewport uses.
    const GLint box[4] = {viewport.x, viewport.y, viewport.width, viewport.height};
    GLdouble x = 0.0;
    GLdouble y = 0.0;
    GLdouble z = 0.0;
    // gluProject fails when the clip-space w is zero and gluUnProject when the combined matrix
    // cannot be inverted.
    if (map(in.x, in.y, in.z, modelViewWide, projectionWide, box, &x, &y, &z) != GL_TRUE)
    {
        return false;
    }
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
    out.z = static_cast<float>(z);
    return true;
}

// Turns one client array on, its pointer set by `setPointer`, or off when
// there is no data.
template <typename SetPointer> void SetClientArray(GLenum array, const void* data, SetPointer setPointer)
{
    // A null pointer disables the array, so stale data from an earlier draw is not read.
    if (data != nullptr)
    {
        glEnableClientState(array);
        setPointer(data);
    }
    else
    {
        glDisableClientState(array);
    }
}

} // namespace

// --- Construction -------------------------------------------------------------

Core::RefPtr<OGLRenderer> OGLRenderer::Create(const DisplayDescription& description)
{
    // The object is registered through SetInstance before it is returned; the destructor undoes
    // this with ForgetInstance.
    Core::RefPtr<OGLRenderer> renderer(new ("Internal_OGLRenderer", __LINE__) OGLRenderer(description));
    SetInstance(renderer.Get());
    return renderer;
}

void OGLRenderer::ChoosePixelFormat(const DisplayDescription& description)
{
    PixelFormatRecord request;
    request.colorBits = description.colorBits;
    request.depthBits = description.depthBits;
    request.stencilBits = description.stencilBits;
    request.samples = description.sampleCount;
    // A sample count of 0 asks for no multisampling; 4 asks for multisampling with 4 samples.
    request.multisample = description.sampleCount != 0;
    request.swapMethod = 1;
    Adapter::ChoosePixelFormat(request);
}

OGLRenderer* OGLRenderer::GetCurrent()
{
    return g_current;
}

// The material values are fixed-function OpenGL's initial ones: ambient 0.2, diffuse 0.8, black
// specular and emission, shininess 0.
OGLRenderer::OGLRenderer(const DisplayDescription& description)
    : description_(description), window_(description.window),
      material_(Math::Vector4(0.2f, 0.2f, 0.2f, 1.0f), Math::Vector4(0.8f, 0.8f, 0.8f, 1.0f),
                Math::Vector4(0.0f, 0.0f, 0.0f, 1.0f), Math::Vector4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f)
{
    viewport_.width = static_cast<std::int32_t>(description_.width);
    viewport_.height = static_cast<std::int32_t>(description_.height);

    // Without a window there is nothing to make a context on.
    PAL::BeginCheckedCall("SDL_GL_CreateContext", "Renderer::OGLRenderer::OGLRenderer", __LINE__,
                          "Internal_OGLRenderer");
    // EndCheckedCall is given true for a failed call, here a missing window; the same pattern
    // wraps MakeCurrent below.
    PAL::EndCheckedCall(window_ == nullptr);

    KeepFreedHeapTop();
    adapter_ = Adapter::GetInstance();
    if (description_.fullscreen)
    {
        adapter_->SetRequestedMode(DisplayModeRecord{description_.width, description_.height,
                                                     description_.colorBits, description_.refreshRate});
        // If the mode test or switch fails, the renderer carries on windowed with the flag
        // cleared, so ToggleFullScreen later tries to enter full screen rather than leave it.
        if (!adapter_->TestRequestedMode() || !adapter_->SetFullScreen(true, *window_))
        {
            description_.fullscreen = false;
        }
    }

    context_ = new ("Internal_OGLRenderer", __LINE__) RenderingContext(*window_);
    PAL::BeginCheckedCall("SDL_GL_MakeCurrent", "Renderer::OGLRenderer::OGLRenderer", __LINE__,
                          "Internal_OGLRenderer");
    PAL::EndCheckedCall(!context_->MakeCurrent());
    // From here the free HasExtension and anything else reading GetCurrent see this renderer.
    g_current = this;
    adapter_->FillPixelFormats();

    // glGetString needs a current context, so extensions are read only after MakeCurrent.
    ReadExtensions();
    // Multitexture is used only when the extension is listed and both entry points were loaded.
    if (HasExtension("GL_ARB_multitexture") && OpenGLExtensions::activeTexture != nullptr &&
        OpenGLExtensions::clientActiveTexture != nullptr)
    {
        multitexture_ = true;
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
        // At least 1, so a driver reporting 0 units still leaves unit 0 usable by the loops below.
        textureUnits_ = std::max<GLint>(units, 1);
    }

    SetVSync(description_.vsync);
    ApplyGlobalDefaults();

    // Loads the stored matrices into GL so GL state matches the member copies from the start. Unit
    // 0 is made active first, so only its texture matrix is loaded, and modelview mode is left
    // selected as the other setters expect.
    LoadModelView();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection_.m);
    if (multitexture_)
    {
        OpenGLExtensions::activeTexture(GL_TEXTURE0_ARB);
    }
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(textureMatrices_[0].m);
    glMatrixMode(GL_MODELVIEW);

    SetViewport(viewport_);
}

OGLRenderer::~OGLRenderer()
{
    // Teardown runs in this order: the renderer is unregistered, queued raster commands and their
    // surfaces are dropped, then textures and buffers. All of this happens while the context still
    // exists; the context itself is released last.
    ForgetInstance();
    rasterCommands_.clear();
    // Textures only the renderer held are deleted while their context lives;
    // those still held elsewhere lose their names with it.
    for (Core::RefPtr<ITexture>& texture : textures_)
    {
        texture.Reset();
    }
    TextureCache::GetInstance().ForgetGLNames();
    for (Core::RefPtr<IVertexBuffer>& buffer : vertexBuffers_)
    {
        buffer.Reset();
    }
    indexBuffer_.Reset();
    // The adapter's own record decides whether the display mode is restored, not
    // description_.fullscreen.
    if (adapter_->IsDisplayModeChanged())
    {
        adapter_->SetFullScreen(false, *window_);
    }
    // Only cleared when this renderer is the current one, so destroying another renderer leaves
    // g_current pointing at the live one.
    if (g_current == this)
    {
        g_current = nullptr;
    }
    context_.Reset();
}

const char* OGLRenderer::GetClassName() const
{
    return "Renderer::OGLRenderer";
}

std::uint32_t OGLRenderer::GetSize() const
{
    return sizeof(OGLRenderer);
}

void OGLRenderer::ReadExtensions()
{
    // glGetString returns const GLubyte*, hence the cast to char.
    glExtensions_ = SplitNames(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    gluExtensions_ = SplitNames(reinterpret_cast<const char*>(gluGetString(GLU_EXTENSIONS)));
    wglExtensions_ = adapter_->GetWGLExtensions();
}

bool OGLRenderer::HasExtension(const std::string& name) const
{
    // Whole names are compared, so a name that is a prefix of a longer extension does not match.
    return std::find(glExtensions_.begin(), glExtensions_.end(), name) != glExtensions_.end();
}

bool HasExtension(const std::string& name)
{
    const OGLRenderer* renderer = OGLRenderer::GetCurrent();
    // False when no renderer's context is current.
    return renderer != nullptr && renderer->HasExtension(name);
}

void OGLRenderer::ApplyGlobalDefaults()
{
    // Set once at construction; nothing in this file changes these afterwards.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glHint(GL_FOG_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
}

// --- Arrays ---------------------------------------------------------------------

void OGLRenderer::SetVertexArray(const void* positions)
{
    // Recorded so DrawElements can refuse to draw with no positions; three tightly packed floats a
    // vertex.
    vertexArray_ = positions;
    SetClientArray(GL_VERTEX_ARRAY, positions,
                   [](const void* data) { glVertexPointer(3, GL_FLOAT, 0, data); });
}

void OGLRenderer::SetNormalArray(const void* normals)
{
    SetClientArray(GL_NORMAL_ARRAY, normals, [](const void* data) { glNormalPointer(GL_FLOAT, 0, data); });
}

void OGLRenderer::SetColorArray(const void* colors)
{
    SetClientArray(GL_COLOR_ARRAY, colors, [](const void* data) { glColorPointer(4, GL_FLOAT, 0, data); });
}

void OGLRenderer::SetSecondaryColorArray(const void* colors)
{
    // Without the secondary colour entry point the call does nothing, leaving the array's previous
    // enable state.
    if (OpenGLExtensions::secondaryColorPointer == nullptr)
    {
        return;
    }
    SetClientArray(GL_SECONDARY_COLOR_ARRAY, colors,
                   [](const void* data)
                   { OpenGLExtensions::secondaryColorPointer(3, GL_FLOAT, 4 * sizeof(float), data); });
}

void OGLRenderer::SetTexCoordArray(std::int32_t unit, const void* coordinates)
{
    if (unit < 0 || static_cast<std::uint32_t>(unit) >= TextureUnitCount)
    {
        return;
    }
    // A unit the driver lacks has no coordinates to set: setting them on
    // the active unit instead would overwrite another unit's.
    if (multitexture_)
    {
        if (unit >= textureUnits_)
        {
            return;
        }
        // The client-active unit is left on this unit afterwards.
        OpenGLExtensions::clientActiveTexture(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    }
    else if (unit != 0)
    {
        return;
    }
    SetClientArray(GL_TEXTURE_COORD_ARRAY, coordinates,
                   [](const void* data) { glTexCoordPointer(2, GL_FLOAT, 0, data); });
}

void OGLRenderer::SetIndexArray32(const std::uint32_t* indices)
{
    // A null pointer here makes DrawElements use glDrawArrays instead of indices.
    indexArray_ = indices;
    indices16_ = false;
}

void OGLRenderer::SetIndexArray16(const std::uint16_t* indices)
{
    indexArray_ = indices;
    indices16_ = true;
}

// --- Drawing ----------------------------------------------------------------------

void OGLRenderer::SetPrimitiveType(std::int32_t type)
{
    primitiveType_ = type;
}

std::int32_t OGLRenderer::GetPrimitiveType()
{
    return primitiveType_;
}

void OGLRenderer::DrawElements(std::int32_t type, std::uint64_t first, std::uint64_t count)
{
    GLenum mode = GL_TRIANGLES;
    // Refuses unknown primitive types, missing positions, an empty count, and a count or first
    // index that does not fit a GLsizei.
    if (!ToGLPrimitive(type, mode) || vertexArray_ == nullptr || count == 0 || count > MaxGLCount ||
        first > MaxGLCount)
    {
        return;
    }
    const auto elements = static_cast<GLsizei>(count);
    if (indexArray_ == nullptr)
    {
        glDrawArrays(mode, static_cast<GLint>(first), elements);
    }
    else if (indices16_)
    {
        // first offsets by indices, not bytes: first 10 with 16-bit indices starts 20 bytes in.
        glDrawElements(mode, elements, GL_UNSIGNED_SHORT,
                       static_cast<const std::uint16_t*>(indexArray_) + first);
    }
    else
    {
        glDrawElements(mode, elements, GL_UNSIGNED_INT,
                       static_cast<const std::uint32_t*>(indexArray_) + first);
    }
}

void OGLRenderer::Draw(std::int32_t count)
{
    if (count > 0)
    {
        // Draws count elements of the current primitive type from element 0; zero or a negative
        // count draws nothing.
        DrawElements(primitiveType_, 0, static_cast<std::uint64_t>(count));
    }
}

void OGLRenderer::DrawRange(std::uint32_t first, std::uint32_t last)
{
    // Counted in 64 bits: last < first is an empty range, not one of about
    // four billion elements.
    if (last >= first)
    {
        // Both ends are inclusive: first 5, last 7 draws 3 elements.
        DrawElements(primitiveType_, first, std::uint64_t{last} - first + 1);
    }
}

void OGLRenderer::DrawPrimitives(std::uint32_t type, std::int32_t first, std::uint32_t count)
{
    GLenum mode = GL_TRIANGLES;
    // The primitive count is turned into a vertex count by ElementCountForPrimitives; a result of
    // 0 draws nothing.
    const std::uint64_t elements = ElementCountForPrimitives(type, count);
    if (!ToGLPrimitive(type, mode) || elements == 0 || elements > MaxGLCount || first < 0)
    {
        return;
    }
    glDrawArrays(mode, first, static_cast<GLsizei>(elements));
}

void OGLRenderer::DrawIndexedPrimitives(std::int32_t type, std::uint32_t first, std::int32_t count)
{
    GLenum mode = GL_TRIANGLES;
    const std::uint64_t elements = ElementCountForPrimitives(type, count);
    // This uses the bound index buffer, not the pointer set by SetIndexArray16 or SetIndexArray32;
    // the buffer's own width picks the index type.
    if (!ToGLPrimitive(type, mode) || elements == 0 || elements > MaxGLCount || !indexBuffer_ ||
        indexBuffer_->GetIndexData() == nullptr)
    {
        return;
    }
    const void* data = indexBuffer_->GetIndexData();
    if (indexBuffer_->Is32Bit())
    {
        glDrawElements(mode, static_cast<GLsizei>(elements), GL_UNSIGNED_INT,
                       static_cast<const std::uint32_t*>(data) + first);
    }
    else
    {
        glDrawElements(mode, static_cast<GLsizei>(elements), GL_UNSIGNED_SHORT,
                       static_cast<const std::uint16_t*>(data) + first);
    }
}

// Fog, lighting, coordinate generation and user clip planes read eye or
// object coordinates, which a vertex placed in clip space does not carry.
bool OGLRenderer::DrawsClipSpaceExactly()
{
    if (glIsEnabled(GL_FOG) || glIsEnabled(GL_LIGHTING))
    {
        return false;
    }
    GLint maximumPlanes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &maximumPlanes);
    // Every clip plane up to the implementation's maximum is checked.
    for (GLint plane = 0; plane < maximumPlanes; ++plane)
    {
        if (glIsEnabled(static_cast<GLenum>(GL_CLIP_PLANE0 + plane)))
        {
            return false;
        }
    }
    // The active unit is saved because SelectTextureUnit changes it, and it is restored before
    // returning. If a unit cannot be selected, the search stops and only the units already checked
    // count.
    GLint active = GL_TEXTURE0_ARB;
    if (multitexture_)
    {
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    }
    bool generated = false;
    for (std::uint32_t unit = 0; unit < static_cast<std::uint32_t>(textureUnits_) && !generated; ++unit)
    {
        if (!SelectTextureUnit(unit))
        {
            break;
        }
        generated = glIsEnabled(GL_TEXTURE_GEN_S) || glIsEnabled(GL_TEXTURE_GEN_T) ||
                    glIsEnabled(GL_TEXTURE_GEN_R) || glIsEnabled(GL_TEXTURE_GEN_Q);
    }
    if (multitexture_)
    {
        OpenGLExtensions::activeTexture(static_cast<GLenum>(active));
    }
    return !generated;
}

TriangleCoverage OGLRenderer::GetTriangleCoverage()
{
    GLint modes[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    // Anything but filled polygons on both faces gives Unbounded.
    if (modes[0] != GL_FILL || modes[1] != GL_FILL)
    {
        return TriangleCoverage::Unbounded;
    }
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    // Multisampling counts only when the framebuffer has sample buffers and multisampling is
    // enabled.
    if ((sampleBuffers > 0 && glIsEnabled(GL_MULTISAMPLE)) || glIsEnabled(GL_POLYGON_SMOOTH))
    {
        return TriangleCoverage::TouchedPixels;
    }
    return TriangleCoverage::PixelCentres;
}

void OGLRenderer::BeginClipSpaceTriangles(const float* positions, const float* texCoords, const float* colors)
{
    // Refused while a clip-space draw is already open, so the saved shading is not overwritten,
    // and refused for null positions.
    if (clipSpaceOpen_ || positions == nullptr)
    {
        return;
    }
    clipSpaceOpen_ = true;
    // Identity matrices make the pipeline's placement the identity: each
    // coordinate is 1 x itself plus zeros, exact however it is evaluated.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A colour given per vertex is interpolated, which is not exact even
    // where all three corners agree; a colour given for the whole draw is
    // read as it stands. Flat shading reads each triangle's colour as it
    // stands too.
    GLint shading = GL_SMOOTH;
    glGetIntegerv(GL_SHADE_MODEL, &shading);
    // Kept for EndClipSpaceTriangles to restore.
    clipSpaceShading_ = shading;
    glShadeModel(GL_FLAT);
    vertexArray_ = positions;
    SetClientArray(GL_VERTEX_ARRAY, positions,
                   [](const void* data) { glVertexPointer(4, GL_FLOAT, 0, data); });
    SetColorArray(colors);
    // Texture coordinates are set on unit 0 only.
    SetTexCoordArray(0, texCoords);
}

void OGLRenderer::DrawClipSpaceTriangles(std::uint32_t first, std::uint32_t count)
{
    // Trimmed to whole triangles, so a count of 8 draws 6; the sum is taken in 64 bits so first +
    // count cannot wrap.
    count -= count % 3;
    if (!clipSpaceOpen_ || count == 0 || std::uint64_t{first} + count > MaxGLCount)
    {
        return;
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

void OGLRenderer::EndClipSpaceTriangles()
{
    if (!clipSpaceOpen_)
    {
        return;
    }
    clipSpaceOpen_ = false;
    // Disables the vertex, colour and unit 0 coordinate arrays; SetVertexArray also clears
    // vertexArray_, so DrawElements refuses until new positions are set.
    SetVertexArray(nullptr);
    SetColorArray(nullptr);
    SetTexCoordArray(0, nullptr);
    glShadeModel(static_cast<GLenum>(clipSpaceShading_));
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection_.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView_.m);
}

void OGLRenderer::SetVertexBuffer(std::uint32_t stream, const Core::RefPtr<IVertexBuffer>& buffer)
{
    // Streams at or past VertexStreamCount are ignored.
    if (stream >= VertexStreamCount)
    {
        return;
    }
    ReplaceBoundBuffer(vertexBuffers_[stream], buffer);
}

void OGLRenderer::SetIndexBuffer(const Core::RefPtr<IIndexBuffer>& buffer)
{
    ReplaceBoundBuffer(indexBuffer_, buffer);
}

void OGLRenderer::DrawSurface(const Core::RefPtr<Surface>& image, std::int32_t x, std::int32_t y,
                              std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                              std::int32_t sourceHeight, bool mirrorX, bool mirrorY)
{
    // Not drawn here: the command is queued and runs at the next SwapBuffers.
    rasterCommands_.emplace_back(new ("Internal_OGLRenderer", __LINE__) DrawSurfaceCommand(
        image, x, y, sourceX, sourceY, sourceWidth, sourceHeight, mirrorX, mirrorY));
}

void OGLRenderer::DrawRectangle(float x1, float y1, float x2, float y2)
{
    // Drawn at once with the current matrices, unlike DrawSurface.
    glRectf(x1, y1, x2, y2);
}

// --- Line stipple ---------------------------------------------------------------

void OGLRenderer::SetLineStipple(bool enable)
{
    lineStipple_ = enable;
    if (enable)
    {
        glEnable(GL_LINE_STIPPLE);
    }
    else
    {
        glDisable(GL_LINE_STIPPLE);
    }
}

bool OGLRenderer::IsLineStipple()
{
    return lineStipple_;
}

void OGLRenderer::SetLineStipplePattern(std::uint16_t pattern)
{
    lineStipplePattern_ = pattern;
    // glLineStipple takes factor and pattern together, so each setter resends both stored values.
    glLineStipple(lineStippleFactor_, lineStipplePattern_);
}

std::uint16_t OGLRenderer::GetLineStipplePattern()
{
    return lineStipplePattern_;
}

void OGLRenderer::SetLineStippleFactor(std::int32_t factor)
{
    lineStippleFactor_ = factor;
    glLineStipple(lineStippleFactor_, lineStipplePattern_);
}

std::int32_t OGLRenderer::GetLineStippleFactor()
{
    return lineStippleFactor_;
}

// --- Swap -----------------------------------------------------------------------

void OGLRenderer::SwapBuffers()
{
    // Queued surfaces are drawn before the swap so they appear in the frame being shown.
    RunRasterCommands();
    window_->SwapBuffers();
}

void OGLRenderer::RunRasterCommands()
{
    if (rasterCommands_.empty())
    {
        return;
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit a pixel with y growing upwards: with an 800 x 600 viewport, (0, 0) is the
    // bottom-left corner. Only the stored width and height are used, not x and y.
    gluOrtho2D(0.0, viewport_.width, 0.0, viewport_.height);

    // Depth test and writes are off while the commands run, so surfaces draw over everything and
    // leave the depth buffer as it was; the saved state is restored afterwards.
    DepthBufferState saved;
    GetDepthBuffer(saved);
    DepthBufferState off;
    off.function = CompareLess;
    off.testEnabled = false;
    off.writeEnabled = false;
    SetDepthBuffer(off);

    // A command that queues another queues it for the next swap.
    std::vector<Core::RefPtr<RasterCommand>> commands;
    // Swapping empties the queue before any command runs; the commands are released when this
    // local goes out of scope.
    commands.swap(rasterCommands_);
    for (const Core::RefPtr<RasterCommand>& command : commands)
    {
        command->Execute(*this);
    }

    SetDepthBuffer(saved);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// --- Viewport and matrices --------------------------------------------------------

void OGLRenderer::SetViewport(const ViewportRecord& viewport)
{
    viewport_ = viewport;
    // viewport_ is the copy Project, Unproject and the 2D projection use; GetViewport reads GL
    // instead.
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glDepthRange(viewport.nearDepth, viewport.farDepth);
}

ViewportRecord OGLRenderer::GetViewport()
{
    GLint box[4] = {0, 0, 0, 0};
    GLfloat range[2] = {0.0f, 1.0f};
    glGetIntegerv(GL_VIEWPORT, box);
    glGetFloatv(GL_DEPTH_RANGE, range);
    // Read from GL, so this also reflects viewports set without SetViewport.
    return ViewportRecord{box[0], box[1], box[2], box[3], range[0], range[1]};
}

void OGLRenderer::LoadModelView()
{
    // Recomputed whenever the world or view matrix changes; Project, Unproject and
    // EndClipSpaceTriangles use this cached product.
    modelView_ = view_ * world_;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView_.m);
}

void OGLRenderer::SetWorldMatrix(const Math::Matrix4& matrix)
{
    world_ = matrix;
    LoadModelView();
}

Math::Matrix4 OGLRenderer::GetWorldMatrix()
{
    return world_;
}

void OGLRenderer::SetViewMatrix(const Math::Matrix4& matrix)
{
    view_ = matrix;
    LoadModelView();
}

Math::Matrix4 OGLRenderer::GetViewMatrix()
{
    return view_;
}

void OGLRenderer::SetProjectionMatrix(const Math::Matrix4& matrix)
{
    projection_ = matrix;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection_.m);
    // Modelview mode is left selected, as the rest of this file expects.
    glMatrixMode(GL_MODELVIEW);
}

Math::Matrix4 OGLRenderer::GetProjectionMatrix()
{
    return projection_;
}

void OGLRenderer::SetTextureMatrix(std::int32_t unit, const Math::Matrix4& matrix)
{
    if (unit < 0 || static_cast<std::uint32_t>(unit) >= TextureMatrixCount)
    {
        return;
    }
    // Stored even when the unit cannot be selected, so GetTextureMatrix returns it although GL
    // never received it; the active unit is left on this unit.
    textureMatrices_[static_cast<std::size_t>(unit)] = matrix;
    if (!SelectTextureUnit(static_cast<std::uint32_t>(unit)))
    {
        return;
    }
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(matrix.m);
    glMatrixMode(GL_MODELVIEW);
}

Math::Matrix4 OGLRenderer::GetTextureMatrix(std::uint32_t unit)
{
    // An out-of-range unit gives a default-constructed matrix.
    return unit < TextureMatrixCount ? textureMatrices_[unit] : Math::Matrix4();
}

bool OGLRenderer::Project(Math::Vector3& window, const Math::Vector3& object)
{
    // Works from the stored matrices and viewport_, not from GL's current state.
    return MapPoint(gluProject, modelView_, projection_, viewport_, object, window);
}

bool OGLRenderer::Unproject(Math::Vector3& object, const Math::Vector3& window)
{
    return MapPoint(gluUnProject, modelView_, projection_, viewport_, window, object);
}

// --- Clears and read-back -----------------------------------------------------------

void OGLRenderer::ClearColorBuffer(const Math::Vector4& color)
{
    glClearColor(color.x, color.y, color.z, color.w);
    glClear(GL_COLOR_BUFFER_BIT);
}

void OGLRenderer::ClearDepthBuffer(float depth)
{
    glClearDepth(depth);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void OGLRenderer::ClearStencilBuffer(std::int32_t value)
{
    glClearStencil(value);
    glClear(GL_STENCIL_BUFFER_BIT);
}

void OGLRenderer::ClearBuffers(const Math::Vector4& color, float depth, std::int32_t stencil)
{
    glClearColor(color.x, color.y, color.z, color.w);
    glClearDepth(depth);
    glClearStencil(stencil);
    // One clear covers all three buffers; the clear values stay set in GL afterwards.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The buffer must hold width x height x 3 bytes, with sizes from the display description. With
// width 101 each row is 303 bytes; alignment 4 would start rows at 304-byte steps.
void OGLRenderer::ReadPixels(std::uint8_t* pixels)
{
    if (pixels == nullptr)
    {
        return;
    }
    // Rows of width x 3 bytes follow each other without padding: with the
    // default alignment of 4 every row not a multiple of 4 long would be
    // padded and the last rows written past the buffer.
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, static_cast<GLsizei>(description_.width), static_cast<GLsizei>(description_.height),
                 GL_RGB, GL_UNSIGNED_BYTE, pixels);
    // The caller's pack alignment is restored; the read buffer stays set to the back buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

// --- Display ------------------------------------------------------------------

void OGLRenderer::SetDisplayDescription(const DisplayDescription& description)
{
    // Only stored: the window, mode and viewport are not changed.
    description_ = description;
}

DisplayDescription OGLRenderer::GetDisplayDescription()
{
    return description_;
}

RendererVersion OGLRenderer::GetVersion()
{
    return RendererVersion{0, 1, 0};
}

void OGLRenderer::ToggleFullScreen()
{
    if (description_.fullscreen)
    {
        // Pending drawing is finished before the display mode changes.
        glFinish();
        adapter_->SetFullScreen(false, *window_);
        window_->SetBorder(true);
        window_->SetClientSize(static_cast<std::int32_t>(description_.width),
                               static_cast<std::int32_t>(description_.height));
        // Returns to the position saved when full screen was entered.
        window_->SetPosition(windowedX_, windowedY_);
        window_->SetVisible(true);
        window_->SetTopMost(false);
        description_.fullscreen = false;
    }
    else
    {
        adapter_->SetRequestedMode(DisplayModeRecord{description_.width, description_.height,
                                                     description_.colorBits, description_.refreshRate});
        // The mode is tested before the window is touched, so a refused mode leaves it unchanged.
        if (!adapter_->TestRequestedMode())
        {
            SetVSync(description_.vsync);
            return;
        }
        glFinish();
        // The windowed position is saved before the border is removed, for the way back.
        window_->GetPosition(windowedX_, windowedY_);
        window_->SetBorder(false);
        if (!adapter_->SetFullScreen(true, *window_))
        {
            // The display refused: the window stays as it was.
            window_->SetBorder(true);
            SetVSync(description_.vsync);
            return;
        }
        window_->SetTopMost(true);
        description_.fullscreen = true;
    }
    // The swap interval is re-applied on every path, including the refusals above.
    SetVSync(description_.vsync);
}

void OGLRenderer::SetVSync(bool enable)
{
    description_.vsync = enable;
    // description_.vsync keeps the request whatever SetSwapInterval returns; its result is kept
    // separately in swapControl_.
    swapControl_ = PAL::Window::SetSwapInterval(enable ? 1 : 0);
}

bool OGLRenderer::IsVSync()
{
    // Returns the requested setting, not the result kept in swapControl_.
    return description_.vsync;
}

} // namespace Renderer
