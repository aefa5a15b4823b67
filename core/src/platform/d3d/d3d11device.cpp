#include <cstring>
#include <string>
#include <vector>

#include "core/src/platform/d3d/d3d11.h"
#include "core/src/platform/d3d/d3dcompiler.h"
#include "core/src/platform/d3d/glside.h"
#include "core/src/platform/d3d/spirvcross.h"

namespace plat::d3d {

D3D11TestHooks& d3d_test_hooks() {
  static D3D11TestHooks hooks;
  return hooks;
}

namespace {

// One EGL display for the process, initialised at the first device and kept:
// terminating it unloads the driver, which a later device would load again,
// and Mesa's driver leaves blocks behind when it is unloaded that way.
EGLDisplay open_display() {
  static EGLDisplay display = EGL_NO_DISPLAY;
  if (display != EGL_NO_DISPLAY) return display;
  EGLDisplay d = EGL_NO_DISPLAY;
  // No display server on a build machine: Mesa's surfaceless platform gives
  // a context with nothing to show it on, which is all off-screen work needs.
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (d == EGL_NO_DISPLAY) d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0, minor = 0;
  if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) return EGL_NO_DISPLAY;
  display = d;
  return display;
}

std::string desc_key(char kind, const void* desc, std::size_t size) {
  std::string key(1, kind);
  key.append(static_cast<const char*>(desc), size);
  return key;
}

bool texture_compatible(const GlTextureFormat& a, const GlTextureFormat& b) {
  return a.internal && b.internal && a.bytes == b.bytes && a.compressed == b.compressed && a.depth == b.depth;
}

}  // namespace

void gl_make_current(const Gl* gl) {
  if (gl && eglGetCurrentContext() != gl->context)
    eglMakeCurrent(gl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl->context);
}

void gl_upload_level(std::uint32_t name, std::uint32_t target, const D3D11_TEXTURE2D_DESC& d, UINT mip, UINT slice,
                     const void* data, UINT rowPitch) {
  const GlTextureFormat f = gl_texture_format(d.Format);
  const GLsizei w = static_cast<GLsizei>(d.Width >> mip ? d.Width >> mip : 1);
  const GLsizei h = static_cast<GLsizei>(d.Height >> mip ? d.Height >> mip : 1);
  const bool array = target == GL_TEXTURE_2D_ARRAY;
  if (f.compressed) {
    // Rows of 4 x 4 blocks; a wider pitch is packed tight first (GL reads
    // block data only as one run).
    const std::size_t rowBytes = std::size_t((w + 3) / 4) * f.bytes, rows = std::size_t((h + 3) / 4);
    std::vector<std::uint8_t> packed;
    if (rowPitch > rowBytes) {
      packed.resize(rowBytes * rows);
      for (std::size_t r = 0; r < rows; ++r)
        std::memcpy(&packed[r * rowBytes], static_cast<const std::uint8_t*>(data) + r * rowPitch, rowBytes);
      data = packed.data();
    }
    const GLsizei size = static_cast<GLsizei>(rowBytes * rows);
    if (array)
      glCompressedTextureSubImage3D(name, static_cast<GLint>(mip), 0, 0, static_cast<GLint>(slice), w, h, 1, f.internal,
                                    size, data);
    else
      glCompressedTextureSubImage2D(name, static_cast<GLint>(mip), 0, 0, w, h, f.internal, size, data);
    return;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPitch ? static_cast<GLint>(rowPitch / f.bytes) : 0);
  if (array)
    glTextureSubImage3D(name, static_cast<GLint>(mip), 0, 0, static_cast<GLint>(slice), w, h, 1, f.format, f.type, data);
  else
    glTextureSubImage2D(name, static_cast<GLint>(mip), 0, 0, w, h, f.format, f.type, data);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

GlTextureFormat gl_texture_format(DXGI_FORMAT format) {
  switch (format) {
    case DXGI_FORMAT_R8G8B8A8_TYPELESS:
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8X8_UNORM:
      return {GL_RGBA8, format >= DXGI_FORMAT_B8G8R8A8_UNORM ? GLenum(GL_BGRA) : GLenum(GL_RGBA),
              GL_UNSIGNED_BYTE, 4, false, false};
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB: return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false, false};
    case DXGI_FORMAT_R8G8B8A8_UINT: return {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, 4, false, false};
    case DXGI_FORMAT_R10G10B10A2_UNORM:
      return {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, false, false};
    case DXGI_FORMAT_R11G11B10_FLOAT:
      return {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, 4, false, false};
    case DXGI_FORMAT_R8_UNORM:
    case DXGI_FORMAT_A8_UNORM: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false, false};
    case DXGI_FORMAT_R8_UINT: return {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE, 1, false, false};
    case DXGI_FORMAT_R8G8_UNORM: return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, false, false};
    case DXGI_FORMAT_R16_FLOAT: return {GL_R16F, GL_RED, GL_HALF_FLOAT, 2, false, false};
    case DXGI_FORMAT_R16G16_FLOAT: return {GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, false, false};
    case DXGI_FORMAT_R16G16B16A16_FLOAT: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, false, false};
    case DXGI_FORMAT_R32_FLOAT: return {GL_R32F, GL_RED, GL_FLOAT, 4, false, false};
    case DXGI_FORMAT_R32G32_FLOAT: return {GL_RG32F, GL_RG, GL_FLOAT, 8, false, false};
    case DXGI_FORMAT_R32G32B32A32_FLOAT: return {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, false, false};
    // BC1 keeps its one-bit alpha: three-colour black is transparent.
    case DXGI_FORMAT_BC1_UNORM: return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 8, true, false};
    case DXGI_FORMAT_BC2_UNORM: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 16, true, false};
    case DXGI_FORMAT_BC3_UNORM: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 16, true, false};
    case DXGI_FORMAT_R24G8_TYPELESS:
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
    case DXGI_FORMAT_R24_UNORM_X8_TYPELESS:
      return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, false, true};
    case DXGI_FORMAT_R32_TYPELESS:
    case DXGI_FORMAT_D32_FLOAT: return {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, false, true};
    default: return {0, 0, 0, 0, false, false};
  }
}

GlVertexFormat gl_vertex_format(DXGI_FORMAT format) {
  switch (format) {
    case DXGI_FORMAT_R32_FLOAT: return {1, GL_FLOAT, false, false, 4};
    case DXGI_FORMAT_R32G32_FLOAT: return {2, GL_FLOAT, false, false, 8};
    case DXGI_FORMAT_R32G32B32_FLOAT: return {3, GL_FLOAT, false, false, 12};
    case DXGI_FORMAT_R32G32B32A32_FLOAT: return {4, GL_FLOAT, false, false, 16};
    case DXGI_FORMAT_R8G8B8A8_UNORM: return {4, GL_UNSIGNED_BYTE, true, false, 4};
    case DXGI_FORMAT_B8G8R8A8_UNORM: return {GL_BGRA, GL_UNSIGNED_BYTE, true, false, 4};
    case DXGI_FORMAT_R8G8B8A8_UINT: return {4, GL_UNSIGNED_BYTE, false, true, 4};
    case DXGI_FORMAT_R16G16_FLOAT: return {2, GL_HALF_FLOAT, false, false, 4};
    case DXGI_FORMAT_R16G16B16A16_FLOAT: return {4, GL_HALF_FLOAT, false, false, 8};
    case DXGI_FORMAT_R32_UINT: return {1, GL_UNSIGNED_INT, false, true, 4};
    default: return {0, 0, false, false, 0};
  }
}

GLenum gl_blend(D3D11_BLEND blend) {
  switch (blend) {
    case D3D11_BLEND_ZERO: return GL_ZERO;
    case D3D11_BLEND_ONE: return GL_ONE;
    case D3D11_BLEND_SRC_COLOR: return GL_SRC_COLOR;
    case D3D11_BLEND_INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3D11_BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA: return GL_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3D11_BLEND_DEST_COLOR: return GL_DST_COLOR;
    case D3D11_BLEND_INV_DEST_COLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3D11_BLEND_SRC_ALPHA_SAT: return GL_SRC_ALPHA_SATURATE;
    case D3D11_BLEND_BLEND_FACTOR: return GL_CONSTANT_COLOR;
    case D3D11_BLEND_INV_BLEND_FACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
  }
  return 0;
}

GLenum gl_blend_op(D3D11_BLEND_OP op) {
  switch (op) {
    case D3D11_BLEND_OP_ADD: return GL_FUNC_ADD;
    case D3D11_BLEND_OP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3D11_BLEND_OP_REV_SUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3D11_BLEND_OP_MIN: return GL_MIN;
    case D3D11_BLEND_OP_MAX: return GL_MAX;
  }
  return 0;
}

GLenum gl_compare(D3D11_COMPARISON_FUNC func) {
  static const GLenum kFuncs[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return func >= 1 && func <= 8 ? kFuncs[func - 1] : 0;
}

GLenum gl_stencil_op(D3D11_STENCIL_OP op) {
  static const GLenum kOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return op >= 1 && op <= 8 ? kOps[op - 1] : 0;
}

GLenum gl_address(D3D11_TEXTURE_ADDRESS_MODE mode) {
  switch (mode) {
    case D3D11_TEXTURE_ADDRESS_WRAP: return GL_REPEAT;
    case D3D11_TEXTURE_ADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3D11_TEXTURE_ADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
  }
  return 0;
}

}  // namespace plat::d3d

using namespace plat::d3d;

// ---- object base ---------------------------------------------------------

HRESULT D3D11Object::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid == IID_NULL) return E_NOINTERFACE;
  return E_NOINTERFACE;
}

ULONG D3D11Object::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

void ID3D11DeviceChild::GetDevice(ID3D11Device** device) {
  if (!device) return;
  m_device->AddRef();
  *device = m_device;
}

ID3D11Buffer::~ID3D11Buffer() {
  gl_make_current(m_device->GlSide());
  glDeleteBuffers(1, &m_gl);
}

ID3D11Texture2D::~ID3D11Texture2D() {
  gl_make_current(m_device->GlSide());
  glDeleteTextures(1, &m_gl);
}

ID3D11View::ID3D11View(ID3D11Device* device, ID3D11Texture2D* texture) : ID3D11DeviceChild(device), m_texture(texture) {
  m_texture->AddRef();
}
ID3D11View::~ID3D11View() { m_texture->Release(); }
void ID3D11View::GetResource(ID3D11Resource** resource) {
  m_texture->AddRef();
  *resource = m_texture;
}

ID3D11ShaderResourceView::~ID3D11ShaderResourceView() {
  gl_make_current(m_device->GlSide());
  glDeleteTextures(1, &m_gl);
}

template <class Desc>
D3D11StateObject<Desc>::~D3D11StateObject() {
  m_device->ForgetState(this);
}
template class D3D11StateObject<D3D11_RASTERIZER_DESC>;
template class D3D11StateObject<D3D11_DEPTH_STENCIL_DESC>;
template class D3D11StateObject<D3D11_BLEND_DESC>;
template class D3D11StateObject<D3D11_SAMPLER_DESC>;

ID3D11SamplerState::~ID3D11SamplerState() {
  gl_make_current(m_device->GlSide());
  glDeleteSamplers(1, &m_gl);
}

D3D11Shader::~D3D11Shader() {
  gl_make_current(m_device->GlSide());
  glDeleteProgram(m_gl);
}

// ---- device --------------------------------------------------------------

HRESULT D3D11CreateDevice(void*, D3D_DRIVER_TYPE, void*, UINT, const D3D_FEATURE_LEVEL* levels, UINT levelCount, UINT,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* level, ID3D11DeviceContext** context) {
  for (UINT i = 0; levels && i < levelCount; ++i) {
    if (levels[i] != D3D_FEATURE_LEVEL_11_0) return E_INVALIDARG;
  }
  EGLDisplay display = open_display();
  if (display == EGL_NO_DISPLAY) return E_FAIL;
  if (!eglBindAPI(EGL_OPENGL_API)) return E_FAIL;
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext gl = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (gl == EGL_NO_CONTEXT) return E_FAIL;
  auto* d = new ID3D11Device;
  d->m_gl = new Gl;
  d->m_gl->display = display;
  d->m_gl->context = gl;
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl);
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &d->m_gl->maxAttribs);
  glGetIntegerv(GL_MAX_VERTEX_ATTRIB_BINDINGS, &d->m_gl->maxBindings);
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  glEnable(GL_FRAMEBUFFER_SRGB);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  glEnable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
  d->m_context = new ID3D11DeviceContext(d);
  glCreateProgramPipelines(1, &d->m_context->m_pipeline);
  glCreateVertexArrays(1, &d->m_context->m_vao);
  glCreateFramebuffers(1, &d->m_context->m_fbo);
  d->m_context->ClearState();
  if (level) *level = D3D_FEATURE_LEVEL_11_0;
  if (context) d->GetImmediateContext(context);
  if (device) {
    *device = d;
  } else {
    d->Release();
  }
  return S_OK;
}

ID3D11Device::~ID3D11Device() {
  // The context is counted by its users; the device holds one reference.
  if (m_context) {
    m_context->ClearState();
    gl_make_current(m_gl);
    glDeleteProgramPipelines(1, &m_context->m_pipeline);
    glDeleteVertexArrays(1, &m_context->m_vao);
    glDeleteFramebuffers(1, &m_context->m_fbo);
    m_context->Release();
  }
  if (m_gl) {
    eglMakeCurrent(m_gl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_gl->display, m_gl->context);
    delete m_gl;
  }
}

void ID3D11Device::GetImmediateContext(ID3D11DeviceContext** context) {
  if (!context) return;
  m_context->AddRef();
  *context = m_context;
}

void ID3D11Device::ForgetState(const void* object) {
  for (auto it = m_gl->states.begin(); it != m_gl->states.end(); ++it) {
    if (it->second == object) {
      m_gl->states.erase(it);
      return;
    }
  }
}

HRESULT ID3D11Device::CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                   ID3D11Buffer** out) {
  if (!desc || desc->ByteWidth == 0) return E_INVALIDARG;
  const bool dynamic = desc->Usage == D3D11_USAGE_DYNAMIC;
  if (desc->Usage == D3D11_USAGE_IMMUTABLE && (!initial || !initial->pSysMem)) return E_INVALIDARG;
  if (dynamic && (desc->CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) == 0) return E_INVALIDARG;
  if (desc->Usage == D3D11_USAGE_STAGING) return E_INVALIDARG;
  if ((desc->BindFlags & D3D11_BIND_CONSTANT_BUFFER) && desc->ByteWidth % 16 != 0) return E_INVALIDARG;
  if (!out) return S_FALSE;
  auto& hooks = d3d_test_hooks();
  if (hooks.failNextCreateBuffer > 0) {
    --hooks.failNextCreateBuffer;
    return E_OUTOFMEMORY;
  }
  gl_make_current(m_gl);
  auto* b = new ID3D11Buffer(this, *desc);
  glCreateBuffers(1, &b->m_gl);
  const GLbitfield flags = dynamic ? GL_MAP_WRITE_BIT : desc->Usage == D3D11_USAGE_DEFAULT ? GL_DYNAMIC_STORAGE_BIT : 0;
  glNamedBufferStorage(b->m_gl, desc->ByteWidth, initial ? initial->pSysMem : nullptr, flags);
  *out = b;
  return S_OK;
}

HRESULT ID3D11Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                                      ID3D11Texture2D** out) {
  if (!desc || desc->Width == 0 || desc->Height == 0 || desc->Width > 16384 || desc->Height > 16384) return E_INVALIDARG;
  const GlTextureFormat f = gl_texture_format(desc->Format);
  const UINT slices = desc->ArraySize;
  const bool cube = (desc->MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0;
  if (!f.internal || slices == 0 || slices > 2048) return E_INVALIDARG;
  if (cube && (slices % 6 != 0 || desc->Width != desc->Height)) return E_INVALIDARG;
  UINT full = 1;
  for (UINT w = desc->Width > desc->Height ? desc->Width : desc->Height; w > 1; w >>= 1) ++full;
  const UINT mips = desc->MipLevels == 0 ? full : desc->MipLevels;
  const UINT samples = desc->SampleDesc.Count == 0 ? 1 : desc->SampleDesc.Count;
  if (mips > full || (samples > 1 && (mips != 1 || slices > 1)) || (desc->Usage == D3D11_USAGE_IMMUTABLE && !initial))
    return E_INVALIDARG;
  // Render and depth targets are attached as plain 2-D textures.
  if (slices > 1 && (desc->BindFlags & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL))) return E_INVALIDARG;
  if (!out) return S_FALSE;
  *out = nullptr;
  if (d3d_test_hooks().failNextCreateTexture > 0) {
    --d3d_test_hooks().failNextCreateTexture;
    return E_OUTOFMEMORY;
  }
  gl_make_current(m_gl);
  D3D11_TEXTURE2D_DESC d = *desc;
  d.MipLevels = mips;
  d.SampleDesc.Count = samples;
  auto* t = new ID3D11Texture2D(this, d);
  // Every array, cubes included, is a 2-D array in GL, so that views of any
  // shape (cube, array, one slice) can be made of it.
  t->m_target = samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE : slices > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
  glCreateTextures(t->m_target, 1, &t->m_gl);
  if (samples > 1) {
    glTextureStorage2DMultisample(t->m_gl, static_cast<GLsizei>(samples), f.internal, static_cast<GLsizei>(d.Width),
                                  static_cast<GLsizei>(d.Height), GL_TRUE);
  } else if (slices > 1) {
    glTextureStorage3D(t->m_gl, static_cast<GLsizei>(mips), f.internal, static_cast<GLsizei>(d.Width),
                       static_cast<GLsizei>(d.Height), static_cast<GLsizei>(slices));
  } else {
    glTextureStorage2D(t->m_gl, static_cast<GLsizei>(mips), f.internal, static_cast<GLsizei>(d.Width),
                       static_cast<GLsizei>(d.Height));
  }
  for (UINT sub = 0; initial && samples == 1 && sub < mips * slices; ++sub) {
    const D3D11_SUBRESOURCE_DATA& s = initial[sub];
    if (s.pSysMem) gl_upload_level(t->m_gl, t->m_target, d, sub % mips, sub / mips, s.pSysMem, s.SysMemPitch);
  }
  *out = t;
  return S_OK;
}

HRESULT ID3D11Device::CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                               ID3D11ShaderResourceView** out) {
  auto* texture = dynamic_cast<ID3D11Texture2D*>(resource);
  if (!texture) return E_INVALIDARG;
  D3D11_TEXTURE2D_DESC td;
  texture->GetDesc(&td);
  if ((td.BindFlags & D3D11_BIND_SHADER_RESOURCE) == 0) return E_INVALIDARG;
  const bool ms = td.SampleDesc.Count > 1;
  const bool cube = (td.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) != 0;
  D3D11_SHADER_RESOURCE_VIEW_DESC d{};
  if (desc) {
    d = *desc;
  } else {
    d.Format = td.Format;
    if (ms) {
      d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DMS;
    } else if (cube && td.ArraySize == 6) {
      d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
      d.TextureCube = {0, td.MipLevels};
    } else if (td.ArraySize > 1) {
      d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
      d.Texture2DArray = {0, td.MipLevels, 0, td.ArraySize};
    } else {
      d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
      d.Texture2D = {0, td.MipLevels};
    }
  }
  // The mip range and the slices the view covers, whatever its shape.
  UINT first = 0, count = 1, *mostDetailed = &d.Texture2D.MostDetailedMip, *levels = &d.Texture2D.MipLevels;
  GLenum target = GL_TEXTURE_2D;
  switch (d.ViewDimension) {
    case D3D11_SRV_DIMENSION_TEXTURE2DMS:
      if (!ms) return E_INVALIDARG;
      d.Texture2D = {0, 1};
      target = GL_TEXTURE_2D_MULTISAMPLE;
      break;
    case D3D11_SRV_DIMENSION_TEXTURE2D:
      if (ms || td.ArraySize != 1) return E_INVALIDARG;
      break;
    case D3D11_SRV_DIMENSION_TEXTURE2DARRAY:
      if (ms || td.ArraySize == 1) return E_INVALIDARG;
      if (d.Texture2DArray.ArraySize == 0xFFFFFFFFu) d.Texture2DArray.ArraySize = td.ArraySize - d.Texture2DArray.FirstArraySlice;
      first = d.Texture2DArray.FirstArraySlice;
      count = d.Texture2DArray.ArraySize;
      if (count == 0 || std::uint64_t(first) + count > td.ArraySize) return E_INVALIDARG;
      mostDetailed = &d.Texture2DArray.MostDetailedMip;
      levels = &d.Texture2DArray.MipLevels;
      target = GL_TEXTURE_2D_ARRAY;
      break;
    case D3D11_SRV_DIMENSION_TEXTURECUBE:
      if (ms || !cube) return E_INVALIDARG;
      count = 6;
      mostDetailed = &d.TextureCube.MostDetailedMip;
      levels = &d.TextureCube.MipLevels;
      target = GL_TEXTURE_CUBE_MAP;
      break;
    default: return E_INVALIDARG;
  }
  if (*levels == 0xFFFFFFFFu) *levels = *mostDetailed < td.MipLevels ? td.MipLevels - *mostDetailed : 0;
  if (*levels == 0 || std::uint64_t(*mostDetailed) + *levels > td.MipLevels) return E_INVALIDARG;
  if (!texture_compatible(gl_texture_format(d.Format), gl_texture_format(td.Format))) return E_INVALIDARG;
  if (!out) return S_FALSE;
  gl_make_current(m_gl);
  auto* v = new ID3D11ShaderResourceView(this, texture, d);
  v->m_target = target;
  glGenTextures(1, &v->m_gl);
  glTextureView(v->m_gl, v->m_target, texture->GlName(), gl_texture_format(td.Format).internal, *mostDetailed, *levels,
                first, count);
  *out = v;
  return S_OK;
}

HRESULT ID3D11Device::CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                             ID3D11RenderTargetView** out) {
  auto* texture = dynamic_cast<ID3D11Texture2D*>(resource);
  if (!texture) return E_INVALIDARG;
  D3D11_TEXTURE2D_DESC td;
  texture->GetDesc(&td);
  const UINT mip = desc ? desc->MipSlice : 0;
  if ((td.BindFlags & D3D11_BIND_RENDER_TARGET) == 0 || mip >= td.MipLevels || gl_texture_format(td.Format).depth)
    return E_INVALIDARG;
  if (!out) return S_FALSE;
  auto* v = new ID3D11RenderTargetView(this, texture);
  v->m_mip = mip;
  *out = v;
  return S_OK;
}

HRESULT ID3D11Device::CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                             ID3D11DepthStencilView** out) {
  auto* texture = dynamic_cast<ID3D11Texture2D*>(resource);
  if (!texture) return E_INVALIDARG;
  D3D11_TEXTURE2D_DESC td;
  texture->GetDesc(&td);
  const UINT mip = desc ? desc->MipSlice : 0;
  if ((td.BindFlags & D3D11_BIND_DEPTH_STENCIL) == 0 || mip >= td.MipLevels || !gl_texture_format(td.Format).depth)
    return E_INVALIDARG;
  if (!out) return S_FALSE;
  auto* v = new ID3D11DepthStencilView(this, texture);
  v->m_mip = mip;
  *out = v;
  return S_OK;
}

template <class T, class Desc>
HRESULT ID3D11Device::CreateState(char kind, const Desc* desc, T** out) {
  const std::string key = desc_key(kind, desc, sizeof(Desc));
  auto it = m_gl->states.find(key);
  if (it != m_gl->states.end()) {
    if (out) {
      auto* existing = static_cast<T*>(it->second);
      existing->AddRef();
      *out = existing;
    }
    return out ? S_OK : S_FALSE;
  }
  if (!out) return S_FALSE;
  auto& hooks = d3d_test_hooks();
  if (hooks.failNextCreateState > 0) {
    --hooks.failNextCreateState;
    return E_OUTOFMEMORY;
  }
  auto* s = new T(this, *desc);
  m_gl->states[key] = s;
  *out = s;
  return S_OK;
}

HRESULT ID3D11Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out) {
  if (!desc || desc->FillMode < D3D11_FILL_WIREFRAME || desc->FillMode > D3D11_FILL_SOLID ||
      desc->CullMode < D3D11_CULL_NONE || desc->CullMode > D3D11_CULL_BACK)
    return E_INVALIDARG;
  // Descriptions compare as bytes: normalise the flags first.
  D3D11_RASTERIZER_DESC d = *desc;
  d.FrontCounterClockwise = d.FrontCounterClockwise != 0;
  d.DepthClipEnable = d.DepthClipEnable != 0;
  d.ScissorEnable = d.ScissorEnable != 0;
  d.MultisampleEnable = d.MultisampleEnable != 0;
  d.AntialiasedLineEnable = d.AntialiasedLineEnable != 0;
  return CreateState('r', &d, out);
}

HRESULT ID3D11Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** out) {
  if (!desc || desc->DepthWriteMask > D3D11_DEPTH_WRITE_MASK_ALL || !gl_compare(desc->DepthFunc)) return E_INVALIDARG;
  for (const D3D11_DEPTH_STENCILOP_DESC* f : {&desc->FrontFace, &desc->BackFace}) {
    auto known = [](D3D11_STENCIL_OP op) { return op >= 1 && op <= 8; };
    if (!gl_compare(f->StencilFunc) || !known(f->StencilFailOp) || !known(f->StencilDepthFailOp) ||
        !known(f->StencilPassOp))
      return E_INVALIDARG;
  }
  // Field by field, so padding never makes two equal descriptions differ.
  D3D11_DEPTH_STENCIL_DESC d;
  std::memset(&d, 0, sizeof d);
  d.DepthEnable = desc->DepthEnable != 0;
  d.DepthWriteMask = desc->DepthWriteMask;
  d.DepthFunc = desc->DepthFunc;
  d.StencilEnable = desc->StencilEnable != 0;
  d.StencilReadMask = desc->StencilReadMask;
  d.StencilWriteMask = desc->StencilWriteMask;
  d.FrontFace = desc->FrontFace;
  d.BackFace = desc->BackFace;
  return CreateState('d', &d, out);
}

HRESULT ID3D11Device::CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out) {
  if (!desc) return E_INVALIDARG;
  D3D11_BLEND_DESC d;
  std::memset(&d, 0, sizeof d);
  d.AlphaToCoverageEnable = desc->AlphaToCoverageEnable != 0;
  d.IndependentBlendEnable = desc->IndependentBlendEnable != 0;
  const int targets = d.IndependentBlendEnable ? 8 : 1;
  for (int i = 0; i < 8; ++i) {
    const D3D11_RENDER_TARGET_BLEND_DESC& from = desc->RenderTarget[i < targets ? i : 0];
    D3D11_RENDER_TARGET_BLEND_DESC& t = d.RenderTarget[i];
    t.BlendEnable = from.BlendEnable != 0;
    t.SrcBlend = from.SrcBlend;
    t.DestBlend = from.DestBlend;
    t.BlendOp = from.BlendOp;
    t.SrcBlendAlpha = from.SrcBlendAlpha;
    t.DestBlendAlpha = from.DestBlendAlpha;
    t.BlendOpAlpha = from.BlendOpAlpha;
    t.RenderTargetWriteMask = from.RenderTargetWriteMask;
  }
  for (int i = 0; i < targets; ++i) {
    const D3D11_RENDER_TARGET_BLEND_DESC& t = d.RenderTarget[i];
    // GL_ZERO is 0, so validity is the factor's range, not its GL value.
    auto known = [](D3D11_BLEND b) { return (b >= 1 && b <= 11) || b == 14 || b == 15; };
    if (!known(t.SrcBlend) || !known(t.DestBlend) || !known(t.SrcBlendAlpha) || !known(t.DestBlendAlpha) ||
        !gl_blend_op(t.BlendOp) || !gl_blend_op(t.BlendOpAlpha))
      return E_INVALIDARG;
    // Direct3D refuses colour factors for the alpha channel.
    for (D3D11_BLEND b : {t.SrcBlendAlpha, t.DestBlendAlpha}) {
      if (b == D3D11_BLEND_SRC_COLOR || b == D3D11_BLEND_INV_SRC_COLOR || b == D3D11_BLEND_DEST_COLOR ||
          b == D3D11_BLEND_INV_DEST_COLOR)
        return E_INVALIDARG;
    }
  }
  return CreateState('b', &d, out);
}

HRESULT ID3D11Device::CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out) {
  if (!desc || !gl_address(desc->AddressU) || !gl_address(desc->AddressV) || !gl_address(desc->AddressW) ||
      desc->MaxAnisotropy > 16 || !gl_compare(desc->ComparisonFunc))
    return E_INVALIDARG;
  ID3D11SamplerState* s = nullptr;
  D3D11_SAMPLER_DESC d = *desc;
  const HRESULT hr = CreateState('s', &d, out ? &s : nullptr);
  if (FAILED(hr) || !out) return hr;
  if (s->m_gl == 0) {
    gl_make_current(m_gl);
    glCreateSamplers(1, &s->m_gl);
    const UINT f = desc->Filter;
    const bool aniso = (f & 0x40) != 0;
    const bool minLinear = aniso || (f & 0x10);
    const bool magLinear = aniso || (f & 0x04);
    const bool mipLinear = aniso || (f & 0x01);
    glSamplerParameteri(s->m_gl, GL_TEXTURE_MIN_FILTER,
                        minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                  : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST));
    glSamplerParameteri(s->m_gl, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameterf(s->m_gl, GL_TEXTURE_MAX_ANISOTROPY, aniso ? static_cast<float>(desc->MaxAnisotropy) : 1.0f);
    glSamplerParameteri(s->m_gl, GL_TEXTURE_WRAP_S, static_cast<GLint>(gl_address(desc->AddressU)));
    glSamplerParameteri(s->m_gl, GL_TEXTURE_WRAP_T, static_cast<GLint>(gl_address(desc->AddressV)));
    glSamplerParameteri(s->m_gl, GL_TEXTURE_WRAP_R, static_cast<GLint>(gl_address(desc->AddressW)));
    glSamplerParameterf(s->m_gl, GL_TEXTURE_LOD_BIAS, desc->MipLODBias);
    glSamplerParameterf(s->m_gl, GL_TEXTURE_MIN_LOD, desc->MinLOD);
    glSamplerParameterf(s->m_gl, GL_TEXTURE_MAX_LOD, desc->MaxLOD);
    glSamplerParameterfv(s->m_gl, GL_TEXTURE_BORDER_COLOR, desc->BorderColor);
    if (f & 0x80) {
      glSamplerParameteri(s->m_gl, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glSamplerParameteri(s->m_gl, GL_TEXTURE_COMPARE_FUNC, static_cast<GLint>(gl_compare(desc->ComparisonFunc)));
    }
  }
  *out = s;
  return S_OK;
}

template <class T>
HRESULT ID3D11Device::CreateShader(std::uint32_t stage, const void* code, SIZE_T size, T** out) {
  BlobView blob{};
  if (!blob_parse(code, size, &blob, nullptr) || blob.header.stage != stage) return E_INVALIDARG;
  GlslProgram glsl;
  std::string error;
  if (!spirv_to_glsl(blob, &glsl, &error)) return E_INVALIDARG;
  if (!out) return S_FALSE;
  gl_make_current(m_gl);
  static const GLenum kTypes[] = {GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER};
  const char* text = glsl.source.c_str();
  const GLuint program = glCreateShaderProgramv(kTypes[stage], 1, &text);
  GLint linked = 0;
  if (program) glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    glDeleteProgram(program);
    return E_INVALIDARG;
  }
  auto* s = new T(this, stage);
  s->m_gl = program;
  s->m_samplers = std::move(glsl.samplers);
  s->m_inputs = std::move(glsl.inputs);
  *out = s;
  return S_OK;
}

HRESULT ID3D11Device::CreateVertexShader(const void* code, SIZE_T size, ID3D11ClassLinkage*, ID3D11VertexShader** out) {
  return CreateShader(STAGE_VERTEX, code, size, out);
}
HRESULT ID3D11Device::CreateGeometryShader(const void* code, SIZE_T size, ID3D11ClassLinkage*,
                                           ID3D11GeometryShader** out) {
  return CreateShader(STAGE_GEOMETRY, code, size, out);
}
HRESULT ID3D11Device::CreatePixelShader(const void* code, SIZE_T size, ID3D11ClassLinkage*, ID3D11PixelShader** out) {
  return CreateShader(STAGE_PIXEL, code, size, out);
}
HRESULT ID3D11Device::CreateComputeShader(const void* code, SIZE_T size, ID3D11ClassLinkage*,
                                          ID3D11ComputeShader** out) {
  return CreateShader(STAGE_COMPUTE, code, size, out);
}

HRESULT ID3D11Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* code,
                                        SIZE_T size, ID3D11InputLayout** out) {
  BlobView blob{};
  GlslProgram glsl;
  std::string error;
  if (!elements || count == 0 || count > 32 || !blob_parse(code, size, &blob, nullptr) ||
      blob.header.stage != STAGE_VERTEX || !spirv_to_glsl(blob, &glsl, &error))
    return E_INVALIDARG;
  std::vector<ID3D11InputLayout::Element> matched;
  UINT offsets[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
  std::vector<bool> found(glsl.inputs.size(), false);
  for (UINT i = 0; i < count; ++i) {
    const D3D11_INPUT_ELEMENT_DESC& e = elements[i];
    const GlVertexFormat f = gl_vertex_format(e.Format);
    if (!e.SemanticName || !f.size || e.InputSlot >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT) return E_INVALIDARG;
    const UINT offset = e.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? offsets[e.InputSlot] : e.AlignedByteOffset;
    offsets[e.InputSlot] = offset + f.bytes;
    std::string name;
    std::uint32_t index = 0;
    semantic_split(e.SemanticName, &name, &index);
    index += e.SemanticIndex;
    for (std::size_t k = 0; k < glsl.inputs.size(); ++k) {
      if (glsl.inputs[k].semantic == name && glsl.inputs[k].index == index) {
        found[k] = true;
        matched.push_back({glsl.inputs[k].location, e.Format, e.InputSlot, offset,
                           e.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA ? e.InstanceDataStepRate : 0});
      }
    }
  }
  for (bool f : found) {
    if (!f) return E_INVALIDARG;  // the program reads an input the layout lacks
  }
  if (!out) return S_FALSE;
  auto* layout = new ID3D11InputLayout(this);
  layout->m_elements = std::move(matched);
  *out = layout;
  return S_OK;
}

HRESULT ID3D11Device::CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT count, UINT* levels) {
  if (!levels) return E_INVALIDARG;
  *levels = 0;
  if (!gl_texture_format(format).internal || gl_texture_format(format).compressed || count == 0) return E_INVALIDARG;
  gl_make_current(m_gl);
  GLint most = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  if (d3d_test_hooks().maxSamples > 0) most = static_cast<GLint>(d3d_test_hooks().maxSamples);
  if (count == 1 || (count <= static_cast<UINT>(most) && (count & (count - 1)) == 0)) *levels = 1;
  return S_OK;
}

HRESULT ID3D11Device::CreateQuery(const D3D11_QUERY_DESC* desc, ID3D11Query** out) {
  if (!desc || (desc->Query != D3D11_QUERY_OCCLUSION && desc->Query != D3D11_QUERY_EVENT)) return E_INVALIDARG;
  if (!out) return S_FALSE;
  *out = nullptr;
  gl_make_current(m_gl);
  auto* q = new ID3D11Query(this, *desc);
  glCreateQueries(desc->Query == D3D11_QUERY_OCCLUSION ? GL_SAMPLES_PASSED : GL_TIMESTAMP, 1, &q->m_gl);
  if (!q->m_gl) {
    q->Release();
    return E_OUTOFMEMORY;
  }
  *out = q;
  return S_OK;
}

ID3D11Query::~ID3D11Query() {
  gl_make_current(m_device->GlSide());
  if (m_state == 1 && m_desc.Query == D3D11_QUERY_OCCLUSION) glEndQuery(GL_SAMPLES_PASSED);
  glDeleteQueries(1, &m_gl);
}
