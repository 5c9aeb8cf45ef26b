#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace Renderer
{

// Entry points beyond OpenGL 1.1, looked up by name whenever a context
// becomes current. One the driver lacks stays null; users test before
// calling.
struct OpenGLExtensions
{
    static PFNGLACTIVETEXTUREARBPROC activeTexture;
    static PFNGLCLIENTACTIVETEXTUREARBPROC clientActiveTexture;
    static PFNGLSECONDARYCOLORPOINTEREXTPROC secondaryColorPointer;
    // Buffer objects (ARB_vertex_buffer_object).
    static PFNGLGENBUFFERSARBPROC genBuffers;
    static PFNGLDELETEBUFFERSARBPROC deleteBuffers;
    static PFNGLBINDBUFFERARBPROC bindBuffer;
    static PFNGLBUFFERDATAARBPROC bufferData;
    static PFNGLBUFFERSUBDATAARBPROC bufferSubData;

    static void Fill();
};

} // namespace Renderer
