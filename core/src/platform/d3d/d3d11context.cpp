#include <cstring>
#include <string>

#include "core/src/platform/d3d/d3d11.h"
#include "core/src/platform/d3d/glside.h"
#include "core/src/platform/d3d/spirvcross.h"
#include "core/src/platform/sys/textconv.h"

using namespace plat::d3d;

namespace {

const D3D11_RASTERIZER_DESC kDefaultRasterizer = {D3D11_FILL_SOLID, D3D11_CULL_BACK, 0, 0, 0.0f, 0.0f, 1, 0, 0, 0};

D3D11_DEPTH_STENCIL_DESC default_depth_stencil() {
  D3D11_DEPTH_STENCIL_DESC d;
  std::memset(&d, 0, sizeof d);
  d.DepthEnable = 1;
  d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
  d.DepthFunc = D3D11_COMPARISON_LESS;
  d.StencilReadMask = 0xFF;
  d.StencilWriteMask = 0xFF;
  d.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
  d.BackFace = d.FrontFace;
  return d;
}

D3D11_BLEND_DESC default_blend() {
  D3D11_BLEND_DESC d;
  std::memset(&d, 0, sizeof d);
  for (auto& t : d.RenderTarget) {
    t = {0, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO,
         D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
  }
  return d;
}

GLenum gl_topology(D3D11_PRIMITIVE_TOPOLOGY t) {
  switch (t) {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST: return GL_POINTS;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST: return GL_LINES;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP: return GL_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST: return GL_TRIANGLES;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return 0;
  }
}

void set_enabled(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }

void apply_rasterizer(const D3D11_RASTERIZER_DESC& d) {
  glPolygonMode(GL_FRONT_AND_BACK, d.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL);
  set_enabled(GL_CULL_FACE, d.CullMode != D3D11_CULL_NONE);
  glCullFace(d.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
  // With the top-left origin GL judges winding as Direct3D does.
  glFrontFace(d.FrontCounterClockwise ? GL_CCW : GL_CW);
  set_enabled(GL_DEPTH_CLAMP, !d.DepthClipEnable);
  set_enabled(GL_SCISSOR_TEST, d.ScissorEnable != 0);
  const bool offset = d.DepthBias != 0 || d.SlopeScaledDepthBias != 0.0f;
  set_enabled(GL_POLYGON_OFFSET_FILL, offset);
  glPolygonOffsetClamp(d.SlopeScaledDepthBias, static_cast<float>(d.DepthBias), d.DepthBiasClamp);
  set_enabled(GL_MULTISAMPLE, true);
  set_enabled(GL_LINE_SMOOTH, d.AntialiasedLineEnable != 0 && !d.MultisampleEnable);
}

void apply_depth_stencil(const D3D11_DEPTH_STENCIL_DESC& d, UINT ref) {
  set_enabled(GL_DEPTH_TEST, d.DepthEnable != 0);
  glDepthMask(d.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL ? GL_TRUE : GL_FALSE);
  glDepthFunc(gl_compare(d.DepthFunc));
  set_enabled(GL_STENCIL_TEST, d.StencilEnable != 0);
  const std::pair<GLenum, const D3D11_DEPTH_STENCILOP_DESC*> faces[] = {{GL_FRONT, &d.FrontFace}, {GL_BACK, &d.BackFace}};
  for (const auto& [face, f] : faces) {
    glStencilFuncSeparate(face, gl_compare(f->StencilFunc), static_cast<GLint>(ref), d.StencilReadMask);
    glStencilOpSeparate(face, gl_stencil_op(f->StencilFailOp), gl_stencil_op(f->StencilDepthFailOp),
                        gl_stencil_op(f->StencilPassOp));
    glStencilMaskSeparate(face, d.StencilWriteMask);
  }
}

void apply_blend(const D3D11_BLEND_DESC& d, const FLOAT factor[4], UINT mask) {
  set_enabled(GL_SAMPLE_ALPHA_TO_COVERAGE, d.AlphaToCoverageEnable != 0);
  for (GLuint i = 0; i < 8; ++i) {
    const D3D11_RENDER_TARGET_BLEND_DESC& t = d.RenderTarget[d.IndependentBlendEnable ? i : 0];
    t.BlendEnable ? glEnablei(GL_BLEND, i) : glDisablei(GL_BLEND, i);
    glBlendFuncSeparatei(i, gl_blend(t.SrcBlend), gl_blend(t.DestBlend), gl_blend(t.SrcBlendAlpha),
                         gl_blend(t.DestBlendAlpha));
    glBlendEquationSeparatei(i, gl_blend_op(t.BlendOp), gl_blend_op(t.BlendOpAlpha));
    glColorMaski(i, t.RenderTargetWriteMask & 1, (t.RenderTargetWriteMask >> 1) & 1, (t.RenderTargetWriteMask >> 2) & 1,
                 (t.RenderTargetWriteMask >> 3) & 1);
  }
  glBlendColor(factor[0], factor[1], factor[2], factor[3]);
  set_enabled(GL_SAMPLE_MASK, mask != 0xFFFFFFFFu);
  glSampleMaski(0, mask);
}

std::string utf8_of(const WCHAR* text) {
  if (!text) return {};
  const int n = plat::sys::WideCharToMultiByte(plat::sys::CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
  if (n > 0) plat::sys::WideCharToMultiByte(plat::sys::CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(std::strlen(out.c_str()));
  return out;
}

}  // namespace

ID3D11DeviceContext::~ID3D11DeviceContext() = default;

HRESULT ID3D11DeviceContext::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid == IID_ID3DUserDefinedAnnotation && !d3d_test_hooks().noAnnotationInterface) {
    AddRef();
    *object = new ID3DUserDefinedAnnotation(this);
    return S_OK;
  }
  return D3D11Object::QueryInterface(riid, object);
}

ID3DUserDefinedAnnotation::~ID3DUserDefinedAnnotation() { m_context->Release(); }

INT ID3DUserDefinedAnnotation::BeginEvent(const WCHAR* name) {
  const std::string text = utf8_of(name);
  gl_make_current(m_context->m_device->GlSide());
  glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, text.c_str());
  d3d_test_hooks().annotations.push_back("+" + text);
  return m_context->m_eventDepth++;
}

INT ID3DUserDefinedAnnotation::EndEvent() {
  // GL refuses to pop past the bottom; Direct3D answers -1 instead.
  if (m_context->m_eventDepth == 0) return -1;
  gl_make_current(m_context->m_device->GlSide());
  glPopDebugGroup();
  d3d_test_hooks().annotations.push_back("-");
  return --m_context->m_eventDepth;
}

HRESULT ID3D11DeviceContext::Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT,
                                 D3D11_MAPPED_SUBRESOURCE* mapped) {
  auto* buffer = dynamic_cast<ID3D11Buffer*>(resource);
  if (!buffer || subresource != 0 || !mapped || buffer->m_bMapped) return E_INVALIDARG;
  if (buffer->m_desc.Usage != D3D11_USAGE_DYNAMIC ||
      (type != D3D11_MAP_WRITE_DISCARD && type != D3D11_MAP_WRITE_NO_OVERWRITE))
    return E_INVALIDARG;
  auto& hooks = d3d_test_hooks();
  if (hooks.failNextMaps > 0) {
    --hooks.failNextMaps;
    mapped->pData = nullptr;
    return E_OUTOFMEMORY;
  }
  gl_make_current(m_device->GlSide());
  // Discard gives a fresh store so the CPU never waits for the GPU; no-
  // overwrite promises not to touch what the GPU may still read.
  const GLbitfield access = GL_MAP_WRITE_BIT | (type == D3D11_MAP_WRITE_DISCARD ? GL_MAP_INVALIDATE_BUFFER_BIT
                                                                               : GL_MAP_UNSYNCHRONIZED_BIT);
  void* p = glMapNamedBufferRange(buffer->m_gl, 0, buffer->m_desc.ByteWidth, access);
  if (!p) return E_OUTOFMEMORY;
  buffer->m_bMapped = true;
  ++hooks.maps;
  *mapped = D3D11_MAPPED_SUBRESOURCE{p, buffer->m_desc.ByteWidth, buffer->m_desc.ByteWidth};
  return S_OK;
}

void ID3D11DeviceContext::Unmap(ID3D11Resource* resource, UINT) {
  auto* buffer = dynamic_cast<ID3D11Buffer*>(resource);
  if (!buffer || !buffer->m_bMapped) return;
  gl_make_current(m_device->GlSide());
  glUnmapNamedBuffer(buffer->m_gl);
  buffer->m_bMapped = false;
}

void ID3D11DeviceContext::UpdateSubresource(ID3D11Resource* resource, UINT subresource, const void*, const void* data,
                                            UINT rowPitch, UINT) {
  gl_make_current(m_device->GlSide());
  if (auto* buffer = dynamic_cast<ID3D11Buffer*>(resource)) {
    if (buffer->m_desc.Usage == D3D11_USAGE_DEFAULT && data)
      glNamedBufferSubData(buffer->m_gl, 0, buffer->m_desc.ByteWidth, data);
  } else if (auto* texture = dynamic_cast<ID3D11Texture2D*>(resource)) {
    const D3D11_TEXTURE2D_DESC& d = texture->m_desc;
    // Subresources count the levels of slice 0 first, then slice 1 ...
    if (d.Usage != D3D11_USAGE_DEFAULT || d.SampleDesc.Count > 1 || !data ||
        subresource >= std::uint64_t(d.MipLevels) * d.ArraySize)
      return;
    if (d3d_test_hooks().recordTextureUpdates) d3d_test_hooks().textureUpdates.push_back(subresource);
    gl_upload_level(texture->m_gl, texture->m_target, d, subresource % d.MipLevels, subresource / d.MipLevels, data,
                    rowPitch);
  }
}

// Programs reach the GL pipeline at the next draw: a program set and unset
// around every draw costs nothing when the next draw sets it again. What GL
// holds keeps a reference, so its program lives while the pipeline uses it.
void ID3D11DeviceContext::SetStage(UINT stage, D3D11Shader* shader) { m_shaders[stage].Set(shader); }

void ID3D11DeviceContext::ApplyStages() {
  static const GLbitfield kBits[] = {GL_VERTEX_SHADER_BIT, GL_GEOMETRY_SHADER_BIT, GL_FRAGMENT_SHADER_BIT,
                                     GL_COMPUTE_SHADER_BIT};
  for (UINT stage = 0; stage < 4; ++stage) {
    D3D11Shader* shader = m_shaders[stage].p;
    if (m_applied[stage].p == shader) continue;
    glUseProgramStages(m_pipeline, kBits[stage], shader ? shader->GlProgram() : 0);
    m_applied[stage].Set(shader);
  }
}

void ID3D11DeviceContext::VSSetShader(ID3D11VertexShader* s, ID3D11ClassInstance* const*, UINT) { SetStage(0, s); }
void ID3D11DeviceContext::GSSetShader(ID3D11GeometryShader* s, ID3D11ClassInstance* const*, UINT) { SetStage(1, s); }
void ID3D11DeviceContext::PSSetShader(ID3D11PixelShader* s, ID3D11ClassInstance* const*, UINT) { SetStage(2, s); }
void ID3D11DeviceContext::CSSetShader(ID3D11ComputeShader* s, ID3D11ClassInstance* const*, UINT) { SetStage(3, s); }

void ID3D11DeviceContext::SetCb(UINT stage, UINT start, UINT count, ID3D11Buffer* const* buffers) {
  gl_make_current(m_device->GlSide());
  for (UINT i = 0; i < count && start + i < D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT; ++i) {
    ID3D11Buffer* b = buffers ? buffers[i] : nullptr;
    m_cb[stage][start + i].Set(b);
    glBindBufferBase(GL_UNIFORM_BUFFER, stage * kUniformBindingsPerStage + start + i, b ? b->GlName() : 0);
  }
}

void ID3D11DeviceContext::SetSrv(UINT stage, UINT start, UINT count, ID3D11ShaderResourceView* const* views) {
  for (UINT i = 0; i < count && start + i < D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT; ++i)
    m_srv[stage][start + i].Set(views ? views[i] : nullptr);
}

void ID3D11DeviceContext::SetSampler(UINT stage, UINT start, UINT count, ID3D11SamplerState* const* samplers) {
  for (UINT i = 0; i < count && start + i < D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT; ++i)
    m_samplers[stage][start + i].Set(samplers ? samplers[i] : nullptr);
}

void ID3D11DeviceContext::IASetInputLayout(ID3D11InputLayout* layout) { m_layout.Set(layout); }

void ID3D11DeviceContext::IASetVertexBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                                             const UINT* offsets) {
  for (UINT i = 0; i < count && start + i < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++i) {
    m_vb[start + i].Set(buffers ? buffers[i] : nullptr);
    m_vbStride[start + i] = strides ? strides[i] : 0;
    m_vbOffset[start + i] = offsets ? offsets[i] : 0;
  }
}

void ID3D11DeviceContext::IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) {
  m_ib.Set(buffer);
  m_ibFormat = format;
  m_ibOffset = offset;
}

void ID3D11DeviceContext::IAGetVertexBuffers(UINT start, UINT count, ID3D11Buffer** buffers, UINT* strides,
                                             UINT* offsets) {
  for (UINT i = 0; i < count; ++i) {
    const UINT slot = start + i;
    ID3D11Buffer* b = slot < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT ? m_vb[slot].p : nullptr;
    if (buffers) {
      buffers[i] = b;
      if (b) b->AddRef();
    }
    if (strides) strides[i] = b ? m_vbStride[slot] : 0;
    if (offsets) offsets[i] = b ? m_vbOffset[slot] : 0;
  }
}

void ID3D11DeviceContext::IAGetIndexBuffer(ID3D11Buffer** buffer, DXGI_FORMAT* format, UINT* offset) {
  if (buffer) {
    *buffer = m_ib.p;
    if (m_ib.p) m_ib.p->AddRef();
  }
  if (format) *format = m_ibFormat;
  if (offset) *offset = m_ibOffset;
}

void ID3D11DeviceContext::RSSetState(ID3D11RasterizerState* state) {
  m_rs.Set(state);
  gl_make_current(m_device->GlSide());
  apply_rasterizer(state ? state->DescRef() : kDefaultRasterizer);
}

void ID3D11DeviceContext::RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) {
  m_viewports = count > 0 && viewports ? 1 : 0;
  if (!m_viewports) return;
  m_viewport = viewports[0];
  gl_make_current(m_device->GlSide());
  // With the top-left origin a Direct3D rectangle is a GL one as it stands.
  glViewportIndexedf(0, m_viewport.TopLeftX, m_viewport.TopLeftY, m_viewport.Width, m_viewport.Height);
  glDepthRangef(m_viewport.MinDepth, m_viewport.MaxDepth);
}

void ID3D11DeviceContext::RSGetViewports(UINT* count, D3D11_VIEWPORT* viewports) {
  if (!count) return;
  if (viewports && *count > 0 && m_viewports) viewports[0] = m_viewport;
  *count = m_viewports;
}

void ID3D11DeviceContext::RSSetScissorRects(UINT count, const D3D11_RECT* rects) {
  m_scissors = count > 0 && rects ? 1 : 0;
  if (!m_scissors) return;
  m_scissor = rects[0];
  gl_make_current(m_device->GlSide());
  glScissor(m_scissor.left, m_scissor.top, m_scissor.right - m_scissor.left, m_scissor.bottom - m_scissor.top);
}

void ID3D11DeviceContext::RSGetScissorRects(UINT* count, D3D11_RECT* rects) {
  if (!count) return;
  if (rects && *count > 0 && m_scissors) rects[0] = m_scissor;
  *count = m_scissors;
}

void ID3D11DeviceContext::OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) {
  m_ds.Set(state);
  m_stencilRef = stencilRef;
  gl_make_current(m_device->GlSide());
  apply_depth_stencil(state ? state->DescRef() : default_depth_stencil(), stencilRef);
}

void ID3D11DeviceContext::OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT sampleMask) {
  m_bs.Set(state);
  static const FLOAT kOnes[4] = {1, 1, 1, 1};
  std::memcpy(m_blendFactor, blendFactor ? blendFactor : kOnes, sizeof m_blendFactor);
  m_sampleMask = sampleMask;
  gl_make_current(m_device->GlSide());
  apply_blend(state ? state->DescRef() : default_blend(), m_blendFactor, sampleMask);
}

void ID3D11DeviceContext::OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* targets,
                                             ID3D11DepthStencilView* depth) {
  for (UINT i = 0; i < 8; ++i) m_rtv[i].Set(targets && i < count ? targets[i] : nullptr);
  m_dsv.Set(depth);
  m_bFramebufferDirty = true;
  gl_make_current(m_device->GlSide());
  ApplyFramebuffer();
}

void ID3D11DeviceContext::OMGetRenderTargets(UINT count, ID3D11RenderTargetView** targets,
                                             ID3D11DepthStencilView** depth) {
  for (UINT i = 0; targets && i < count && i < 8; ++i) {
    targets[i] = m_rtv[i].p;
    if (targets[i]) targets[i]->AddRef();
  }
  if (depth) {
    *depth = m_dsv.p;
    if (*depth) (*depth)->AddRef();
  }
}

void ID3D11DeviceContext::ApplyFramebuffer() {
  if (!m_bFramebufferDirty) return;
  m_bFramebufferDirty = false;
  GLenum draw[8];
  for (GLuint i = 0; i < 8; ++i) {
    ID3D11RenderTargetView* v = m_rtv[i].p;
    glNamedFramebufferTexture(m_fbo, GL_COLOR_ATTACHMENT0 + i, v ? v->Texture()->GlName() : 0,
                              v ? static_cast<GLint>(v->m_mip) : 0);
    draw[i] = v ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
  }
  glNamedFramebufferDrawBuffers(m_fbo, 8, draw);
  ID3D11DepthStencilView* d = m_dsv.p;
  const bool stencil = d && gl_texture_format(static_cast<ID3D11View*>(d)->Texture()->m_desc.Format).format ==
                                GL_DEPTH_STENCIL;
  glNamedFramebufferTexture(m_fbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
  if (d) {
    glNamedFramebufferTexture(m_fbo, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              d->Texture()->GlName(), static_cast<GLint>(d->m_mip));
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
  // Settles the attachments now, so state that depends on them (the stencil
  // reference's range) reads back as set.
  glCheckNamedFramebufferStatus(m_fbo, GL_DRAW_FRAMEBUFFER);
}

void ID3D11DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) {
  if (!view || !color) return;
  gl_make_current(m_device->GlSide());
  // A clear fills the whole view: no scissor, no write mask.
  glClearTexImage(view->Texture()->GlName(), static_cast<GLint>(view->m_mip), GL_RGBA, GL_FLOAT, color);
}

void ID3D11DeviceContext::ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8 stencil) {
  if (!view || !(flags & (D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL))) return;
  gl_make_current(m_device->GlSide());
  GLuint fbo = 0;
  glCreateFramebuffers(1, &fbo);
  const bool hasStencil = gl_texture_format(view->Texture()->m_desc.Format).format == GL_DEPTH_STENCIL;
  glNamedFramebufferTexture(fbo, hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                            view->Texture()->GlName(), static_cast<GLint>(view->m_mip));
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  const GLint s = stencil;
  if ((flags & D3D11_CLEAR_DEPTH) && (flags & D3D11_CLEAR_STENCIL) && hasStencil) {
    glClearNamedFramebufferfi(fbo, GL_DEPTH_STENCIL, 0, depth, s);
  } else if (flags & D3D11_CLEAR_DEPTH) {
    glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &depth);
  } else if (hasStencil) {
    glClearNamedFramebufferiv(fbo, GL_STENCIL, 0, &s);
  }
  glDeleteFramebuffers(1, &fbo);
  apply_rasterizer(m_rs.p ? m_rs.p->DescRef() : kDefaultRasterizer);
  apply_depth_stencil(m_ds.p ? m_ds.p->DescRef() : default_depth_stencil(), m_stencilRef);
}

bool ID3D11DeviceContext::PrepareDraw() {
  gl_make_current(m_device->GlSide());
  ApplyFramebuffer();
  // Textures and samplers meet in the units each program asked for.
  std::vector<std::uint32_t> units;
  for (UINT stage = 0; stage < 4; ++stage) {
    D3D11Shader* shader = m_shaders[stage].p;
    if (!shader) continue;
    for (const D3D11CombinedSampler& s : shader->Samplers()) {
      ID3D11ShaderResourceView* v =
          s.textureSlot < D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT ? m_srv[stage][s.textureSlot].p : nullptr;
      ID3D11SamplerState* sampler =
          s.samplerSlot < D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT ? m_samplers[stage][s.samplerSlot].p : nullptr;
      glBindTextureUnit(s.unit, v ? v->GlName() : 0);
      glBindSampler(s.unit, sampler ? sampler->GlName() : 0);
      units.push_back(s.unit);
    }
  }
  for (std::uint32_t old : m_boundUnits) {
    bool kept = false;
    for (std::uint32_t u : units) kept = kept || u == old;
    if (!kept) {
      glBindTextureUnit(old, 0);
      glBindSampler(old, 0);
    }
  }
  m_boundUnits = std::move(units);

  const Gl* gl = m_device->GlSide();
  for (GLint location = 0; location < gl->maxAttribs; ++location) glDisableVertexArrayAttrib(m_vao, location);
  if (ID3D11InputLayout* layout = m_layout.p) {
    for (const ID3D11InputLayout::Element& e : layout->Elements()) {
      const GlVertexFormat f = gl_vertex_format(e.format);
      glEnableVertexArrayAttrib(m_vao, e.location);
      if (f.integer) {
        glVertexArrayAttribIFormat(m_vao, e.location, f.size, f.type, e.offset);
      } else {
        glVertexArrayAttribFormat(m_vao, e.location, f.size, f.type, f.normalized, e.offset);
      }
      glVertexArrayAttribBinding(m_vao, e.location, e.slot);
      glVertexArrayBindingDivisor(m_vao, e.slot, e.divisor);
    }
  }
  for (GLuint slot = 0; slot < static_cast<GLuint>(gl->maxBindings); ++slot) {
    ID3D11Buffer* b = m_vb[slot].p;
    glVertexArrayVertexBuffer(m_vao, slot, b ? b->GlName() : 0, b ? m_vbOffset[slot] : 0,
                              static_cast<GLsizei>(m_vbStride[slot]));
  }
  glVertexArrayElementBuffer(m_vao, m_ib.p ? m_ib.p->GlName() : 0);
  glBindVertexArray(m_vao);
  ApplyStages();
  glBindProgramPipeline(m_pipeline);
  // GL_POINTS is 0: a known topology is told by its D3D value, not its GL one.
  return m_topology >= D3D11_PRIMITIVE_TOPOLOGY_POINTLIST && m_topology <= D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP &&
         m_shaders[0].p != nullptr;
}

void ID3D11DeviceContext::Draw(UINT vertexCount, UINT startVertex) {
  if (!PrepareDraw()) return;
  glDrawArrays(gl_topology(m_topology), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertexCount));
}

void ID3D11DeviceContext::DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex) {
  DrawIndexedInstanced(indexCount, 1, startIndex, baseVertex, 0);
}

void ID3D11DeviceContext::DrawIndexedInstanced(UINT indexCount, UINT instances, UINT startIndex, INT baseVertex,
                                               UINT startInstance) {
  if (!m_ib.p || !PrepareDraw()) return;
  const bool wide = m_ibFormat == DXGI_FORMAT_R32_UINT;
  const std::uintptr_t offset = m_ibOffset + std::uintptr_t(startIndex) * (wide ? 4 : 2);
  glDrawElementsInstancedBaseVertexBaseInstance(gl_topology(m_topology), static_cast<GLsizei>(indexCount),
                                                wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                                reinterpret_cast<const void*>(offset), static_cast<GLsizei>(instances),
                                                baseVertex, startInstance);
}

void ID3D11DeviceContext::Dispatch(UINT x, UINT y, UINT z) {
  if (!m_shaders[3].p) return;
  gl_make_current(m_device->GlSide());
  PrepareDraw();
  glDispatchCompute(x, y, z);
}

void ID3D11DeviceContext::ClearState() {
  for (UINT stage = 0; stage < 4; ++stage) {
    SetStage(stage, nullptr);
    SetCb(stage, 0, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT, nullptr);
    SetSrv(stage, 0, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT, nullptr);
    SetSampler(stage, 0, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT, nullptr);
  }
  IASetInputLayout(nullptr);
  IASetVertexBuffers(0, D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT, nullptr, nullptr, nullptr);
  IASetIndexBuffer(nullptr, DXGI_FORMAT_UNKNOWN, 0);
  m_topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  RSSetState(nullptr);
  OMSetDepthStencilState(nullptr, 0);
  OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
  OMSetRenderTargets(0, nullptr, nullptr);
  m_viewports = 0;
  m_scissors = 0;
  gl_make_current(m_device->GlSide());
  ApplyStages();
}

void ID3D11DeviceContext::GenerateMips(ID3D11ShaderResourceView* view) {
  if (!view) return;
  gl_make_current(m_device->GlSide());
  glGenerateTextureMipmap(view->GlName());
}

void ID3D11DeviceContext::Begin(ID3D11Query* query) {
  if (!query || query->m_state == 1) return;
  gl_make_current(m_device->GlSide());
  // An event query only marks a point; its end alone is issued.
  if (query->m_desc.Query == D3D11_QUERY_OCCLUSION) glBeginQuery(GL_SAMPLES_PASSED, query->m_gl);
  query->m_state = 1;
}

void ID3D11DeviceContext::End(ID3D11Query* query) {
  if (!query) return;
  gl_make_current(m_device->GlSide());
  if (query->m_desc.Query == D3D11_QUERY_OCCLUSION) {
    if (query->m_state != 1) return;
    glEndQuery(GL_SAMPLES_PASSED);
  } else {
    glQueryCounter(query->m_gl, GL_TIMESTAMP);
  }
  query->m_state = 2;
}

HRESULT ID3D11DeviceContext::GetData(ID3D11Query* query, void* data, UINT size, UINT flags) {
  if (!query || query->m_state != 2) return E_INVALIDARG;
  gl_make_current(m_device->GlSide());
  GLuint available = 0;
  glGetQueryObjectuiv(query->m_gl, GL_QUERY_RESULT_AVAILABLE, &available);
  if (!available) {
    if (!(flags & D3D11_ASYNC_GETDATA_DONOTFLUSH)) glFlush();
    return S_FALSE;
  }
  if (!data) return S_OK;
  if (query->m_desc.Query == D3D11_QUERY_OCCLUSION) {
    if (size < sizeof(std::uint64_t)) return E_INVALIDARG;
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query->m_gl, GL_QUERY_RESULT, &samples);
    std::memcpy(data, &samples, sizeof samples);
  } else {
    if (size < sizeof(BOOL)) return E_INVALIDARG;
    const BOOL done = TRUE;
    std::memcpy(data, &done, sizeof done);
  }
  return S_OK;
}

void ID3D11DeviceContext::Flush() {
  gl_make_current(m_device->GlSide());
  glFlush();
}

namespace plat::d3d {

GlStateSnapshot gl_state_snapshot(ID3D11DeviceContext* context) {
  gl_make_current(context->m_device->GlSide());
  GlStateSnapshot s{};
  auto integer = [](GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return static_cast<std::uint32_t>(v);
  };
  auto indexed = [](GLenum name) {
    GLint v = 0;
    glGetIntegeri_v(name, 0, &v);
    return static_cast<std::uint32_t>(v);
  };
  s.cullEnabled = glIsEnabled(GL_CULL_FACE);
  s.depthTest = glIsEnabled(GL_DEPTH_TEST);
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  s.depthWrite = mask;
  s.blend0 = glIsEnabledi(GL_BLEND, 0);
  s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
  s.stencilTest = glIsEnabled(GL_STENCIL_TEST);
  s.depthClamp = glIsEnabled(GL_DEPTH_CLAMP);
  s.cullFace = integer(GL_CULL_FACE_MODE);
  s.frontFace = integer(GL_FRONT_FACE);
  s.depthFunc = integer(GL_DEPTH_FUNC);
  GLint modes[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, modes);
  s.polygonMode = static_cast<std::uint32_t>(modes[0]);
  s.blendSrc0 = indexed(GL_BLEND_SRC_RGB);
  s.blendDst0 = indexed(GL_BLEND_DST_RGB);
  s.blendSrcAlpha0 = indexed(GL_BLEND_SRC_ALPHA);
  s.blendDstAlpha0 = indexed(GL_BLEND_DST_ALPHA);
  s.blendEq0 = indexed(GL_BLEND_EQUATION_RGB);
  GLboolean colour[4] = {};
  glGetBooleani_v(GL_COLOR_WRITEMASK, 0, colour);
  for (int i = 0; i < 4; ++i) s.colorMask0[i] = colour[i];
  s.stencilRef = integer(GL_STENCIL_REF);
  s.sampleMask = glIsEnabled(GL_SAMPLE_MASK) ? indexed(GL_SAMPLE_MASK_VALUE) : 0xFFFFFFFFu;
  glGetFloatv(GL_BLEND_COLOR, s.blendColor);
  return s;
}

HRESULT ReadTexture2D(ID3D11DeviceContext* context, ID3D11Texture2D* texture, UINT mip,
                      std::vector<std::uint8_t>* bytes) {
  return ReadTexture2DSlice(context, texture, mip, 0, false, bytes);
}

HRESULT ReadTexture2DSlice(ID3D11DeviceContext* context, ID3D11Texture2D* texture, UINT mip, UINT slice, bool decode,
                           std::vector<std::uint8_t>* bytes) {
  D3D11_TEXTURE2D_DESC d;
  texture->GetDesc(&d);
  const GlTextureFormat f = gl_texture_format(d.Format);
  if (!bytes || !f.internal || d.SampleDesc.Count > 1 || mip >= d.MipLevels || slice >= d.ArraySize) return E_INVALIDARG;
  ID3D11Device* device = nullptr;
  context->GetDevice(&device);
  gl_make_current(device->GlSide());
  device->Release();
  const GLsizei w = static_cast<GLsizei>(d.Width >> mip ? d.Width >> mip : 1);
  const GLsizei h = static_cast<GLsizei>(d.Height >> mip ? d.Height >> mip : 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (f.compressed && !decode) {
    bytes->assign(std::size_t((w + 3) / 4) * std::size_t((h + 3) / 4) * f.bytes, 0);
    glGetCompressedTextureSubImage(texture->GlName(), static_cast<GLint>(mip), 0, 0, static_cast<GLint>(slice), w, h, 1,
                                   static_cast<GLsizei>(bytes->size()), bytes->data());
  } else {
    const GLenum format = f.depth ? GL_DEPTH_COMPONENT : f.compressed ? GL_RGBA : f.format;
    const GLenum type = f.depth ? GL_FLOAT : f.compressed ? GL_UNSIGNED_BYTE : f.type;
    bytes->assign(std::size_t(w) * std::size_t(h) * (f.compressed ? 4 : f.bytes), 0);
    glGetTextureSubImage(texture->GlName(), static_cast<GLint>(mip), 0, 0, static_cast<GLint>(slice), w, h, 1, format,
                         type, static_cast<GLsizei>(bytes->size()), bytes->data());
  }
  return glGetError() == GL_NO_ERROR ? S_OK : E_FAIL;
}

HRESULT ReadBuffer(ID3D11DeviceContext* context, ID3D11Buffer* buffer, std::vector<std::uint8_t>* bytes) {
  D3D11_BUFFER_DESC d;
  buffer->GetDesc(&d);
  if (!bytes) return E_INVALIDARG;
  ID3D11Device* device = nullptr;
  context->GetDevice(&device);
  gl_make_current(device->GlSide());
  device->Release();
  bytes->assign(d.ByteWidth, 0);
  glGetNamedBufferSubData(buffer->GlName(), 0, d.ByteWidth, bytes->data());
  return glGetError() == GL_NO_ERROR ? S_OK : E_FAIL;
}

}  // namespace plat::d3d
