// The GL side of the layer (its own files only): the context a device owns,
// and the tables from Direct3D's numbers to GL's.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/src/platform/d3d/d3d11.h"

namespace plat::d3d {

class Gl {
 public:
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLint maxAttribs = 16, maxBindings = 16;
  // State objects by description, so equal descriptions give one object.
  std::map<std::string, void*> states;
};

struct GlTextureFormat {
  GLenum internal;   // 0: not a texture format here
  GLenum format, type;
  std::uint32_t bytes;      // per texel, or per 4x4 block when compressed
  bool compressed;
  bool depth;
};
GlTextureFormat gl_texture_format(DXGI_FORMAT format);
// Fills one whole level of one slice of a texture (a 2-D texture or a 2-D
// array) from rows `rowPitch` bytes apart (0: tight); block formats take
// rows of 4 x 4 blocks.
void gl_upload_level(std::uint32_t name, std::uint32_t target, const D3D11_TEXTURE2D_DESC& desc, UINT mip, UINT slice,
                     const void* data, UINT rowPitch);

struct GlVertexFormat {
  GLint size;  // 0: not a vertex format here
  GLenum type;
  bool normalized, integer;
  std::uint32_t bytes;
};
GlVertexFormat gl_vertex_format(DXGI_FORMAT format);

GLenum gl_blend(D3D11_BLEND blend);
GLenum gl_blend_op(D3D11_BLEND_OP op);
GLenum gl_compare(D3D11_COMPARISON_FUNC func);
GLenum gl_stencil_op(D3D11_STENCIL_OP op);
GLenum gl_address(D3D11_TEXTURE_ADDRESS_MODE mode);

// Makes the device's context current on this thread when it is not.
void gl_make_current(const Gl* gl);

}  // namespace plat::d3d
