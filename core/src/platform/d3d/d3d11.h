// A Direct3D 11 shaped device over OpenGL 4.5 core: the calls, records and
// result codes the renderer makes, with the same numbers, so its code reads
// as written for Direct3D. Only what the renderer uses is here. Objects are
// counted (AddRef/Release); the device and its one immediate context belong
// to the thread that made them, as a single-threaded device does.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/d3d/dxgiformat.h"

using UINT = std::uint32_t;
using UINT8 = std::uint8_t;
using INT = std::int32_t;
using FLOAT = float;
using SIZE_T = std::size_t;
using LPCSTR = const char*;

constexpr HRESULT DXGI_ERROR_SDK_COMPONENT_MISSING = static_cast<HRESULT>(0x887A002Du);
constexpr HRESULT DXGI_ERROR_WAS_STILL_DRAWING = static_cast<HRESULT>(0x887A000Au);

enum D3D_FEATURE_LEVEL : std::uint32_t { D3D_FEATURE_LEVEL_11_0 = 0xB000 };
enum D3D_DRIVER_TYPE : std::uint32_t { D3D_DRIVER_TYPE_UNKNOWN = 0, D3D_DRIVER_TYPE_HARDWARE = 1 };
constexpr UINT D3D11_CREATE_DEVICE_SINGLETHREADED = 0x1;
constexpr UINT D3D11_SDK_VERSION = 7;

enum D3D11_USAGE : std::uint32_t {
  D3D11_USAGE_DEFAULT = 0,
  D3D11_USAGE_IMMUTABLE = 1,
  D3D11_USAGE_DYNAMIC = 2,
  D3D11_USAGE_STAGING = 3
};
constexpr UINT D3D11_BIND_VERTEX_BUFFER = 0x1;
constexpr UINT D3D11_BIND_INDEX_BUFFER = 0x2;
constexpr UINT D3D11_BIND_CONSTANT_BUFFER = 0x4;
constexpr UINT D3D11_BIND_SHADER_RESOURCE = 0x8;
constexpr UINT D3D11_BIND_RENDER_TARGET = 0x20;
constexpr UINT D3D11_BIND_DEPTH_STENCIL = 0x40;
constexpr UINT D3D11_BIND_UNORDERED_ACCESS = 0x80;
constexpr UINT D3D11_RESOURCE_MISC_GENERATE_MIPS = 0x1;
constexpr UINT D3D11_CPU_ACCESS_WRITE = 0x10000;
constexpr UINT D3D11_CPU_ACCESS_READ = 0x20000;
constexpr UINT D3D11_RESOURCE_MISC_TEXTURECUBE = 0x4;

enum D3D11_MAP : std::uint32_t {
  D3D11_MAP_READ = 1,
  D3D11_MAP_WRITE = 2,
  D3D11_MAP_READ_WRITE = 3,
  D3D11_MAP_WRITE_DISCARD = 4,
  D3D11_MAP_WRITE_NO_OVERWRITE = 5
};

enum D3D11_BLEND : std::uint32_t {
  D3D11_BLEND_ZERO = 1,
  D3D11_BLEND_ONE = 2,
  D3D11_BLEND_SRC_COLOR = 3,
  D3D11_BLEND_INV_SRC_COLOR = 4,
  D3D11_BLEND_SRC_ALPHA = 5,
  D3D11_BLEND_INV_SRC_ALPHA = 6,
  D3D11_BLEND_DEST_ALPHA = 7,
  D3D11_BLEND_INV_DEST_ALPHA = 8,
  D3D11_BLEND_DEST_COLOR = 9,
  D3D11_BLEND_INV_DEST_COLOR = 10,
  D3D11_BLEND_SRC_ALPHA_SAT = 11,
  D3D11_BLEND_BLEND_FACTOR = 14,
  D3D11_BLEND_INV_BLEND_FACTOR = 15
};
enum D3D11_BLEND_OP : std::uint32_t {
  D3D11_BLEND_OP_ADD = 1,
  D3D11_BLEND_OP_SUBTRACT = 2,
  D3D11_BLEND_OP_REV_SUBTRACT = 3,
  D3D11_BLEND_OP_MIN = 4,
  D3D11_BLEND_OP_MAX = 5
};
enum D3D11_FILL_MODE : std::uint32_t { D3D11_FILL_WIREFRAME = 2, D3D11_FILL_SOLID = 3 };
enum D3D11_CULL_MODE : std::uint32_t { D3D11_CULL_NONE = 1, D3D11_CULL_FRONT = 2, D3D11_CULL_BACK = 3 };
enum D3D11_COMPARISON_FUNC : std::uint32_t {
  D3D11_COMPARISON_NEVER = 1,
  D3D11_COMPARISON_LESS = 2,
  D3D11_COMPARISON_EQUAL = 3,
  D3D11_COMPARISON_LESS_EQUAL = 4,
  D3D11_COMPARISON_GREATER = 5,
  D3D11_COMPARISON_NOT_EQUAL = 6,
  D3D11_COMPARISON_GREATER_EQUAL = 7,
  D3D11_COMPARISON_ALWAYS = 8
};
enum D3D11_DEPTH_WRITE_MASK : std::uint32_t { D3D11_DEPTH_WRITE_MASK_ZERO = 0, D3D11_DEPTH_WRITE_MASK_ALL = 1 };
enum D3D11_STENCIL_OP : std::uint32_t {
  D3D11_STENCIL_OP_KEEP = 1,
  D3D11_STENCIL_OP_ZERO = 2,
  D3D11_STENCIL_OP_REPLACE = 3,
  D3D11_STENCIL_OP_INCR_SAT = 4,
  D3D11_STENCIL_OP_DECR_SAT = 5,
  D3D11_STENCIL_OP_INVERT = 6,
  D3D11_STENCIL_OP_INCR = 7,
  D3D11_STENCIL_OP_DECR = 8
};
enum D3D11_FILTER : std::uint32_t {
  D3D11_FILTER_MIN_MAG_MIP_POINT = 0,
  D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT = 0x14,
  D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15,
  D3D11_FILTER_ANISOTROPIC = 0x55
};
enum D3D11_FILTER_TYPE : std::uint32_t { D3D11_FILTER_TYPE_POINT = 0, D3D11_FILTER_TYPE_LINEAR = 1 };
enum D3D11_TEXTURE_ADDRESS_MODE : std::uint32_t {
  D3D11_TEXTURE_ADDRESS_WRAP = 1,
  D3D11_TEXTURE_ADDRESS_MIRROR = 2,
  D3D11_TEXTURE_ADDRESS_CLAMP = 3,
  D3D11_TEXTURE_ADDRESS_BORDER = 4
};
enum D3D11_INPUT_CLASSIFICATION : std::uint32_t {
  D3D11_INPUT_PER_VERTEX_DATA = 0,
  D3D11_INPUT_PER_INSTANCE_DATA = 1
};
constexpr UINT D3D11_APPEND_ALIGNED_ELEMENT = 0xFFFFFFFFu;
enum D3D11_PRIMITIVE_TOPOLOGY : std::uint32_t {
  D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
  D3D11_PRIMITIVE_TOPOLOGY_POINTLIST = 1,
  D3D11_PRIMITIVE_TOPOLOGY_LINELIST = 2,
  D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP = 3,
  D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
  D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5
};
enum D3D11_SRV_DIMENSION : std::uint32_t {
  D3D11_SRV_DIMENSION_UNKNOWN = 0,
  D3D11_SRV_DIMENSION_TEXTURE2D = 4,
  D3D11_SRV_DIMENSION_TEXTURE2DARRAY = 5,
  D3D11_SRV_DIMENSION_TEXTURE2DMS = 6,
  D3D11_SRV_DIMENSION_TEXTURECUBE = 9
};
enum D3D11_RTV_DIMENSION : std::uint32_t { D3D11_RTV_DIMENSION_TEXTURE2D = 4, D3D11_RTV_DIMENSION_TEXTURE2DMS = 6 };
enum D3D11_DSV_DIMENSION : std::uint32_t { D3D11_DSV_DIMENSION_TEXTURE2D = 3, D3D11_DSV_DIMENSION_TEXTURE2DMS = 5 };
constexpr UINT D3D11_CLEAR_DEPTH = 0x1;
constexpr UINT D3D11_CLEAR_STENCIL = 0x2;
constexpr UINT D3D11_COLOR_WRITE_ENABLE_ALL = 0xF;
constexpr UINT D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT = 14;
constexpr UINT D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT = 128;
constexpr UINT D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT = 16;
constexpr UINT D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT = 32;
constexpr UINT D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT = 8;

struct D3D11_BUFFER_DESC {
  UINT ByteWidth;
  D3D11_USAGE Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
  UINT StructureByteStride;
};
struct D3D11_SUBRESOURCE_DATA {
  const void* pSysMem;
  UINT SysMemPitch;
  UINT SysMemSlicePitch;
};
struct D3D11_MAPPED_SUBRESOURCE {
  void* pData;
  UINT RowPitch;
  UINT DepthPitch;
};
struct D3D11_TEXTURE2D_DESC {
  UINT Width;
  UINT Height;
  UINT MipLevels;
  UINT ArraySize;
  DXGI_FORMAT Format;
  DXGI_SAMPLE_DESC SampleDesc;
  D3D11_USAGE Usage;
  UINT BindFlags;
  UINT CPUAccessFlags;
  UINT MiscFlags;
};
struct D3D11_TEX2D_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
};
struct D3D11_TEX2D_ARRAY_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
  UINT FirstArraySlice;
  UINT ArraySize;
};
struct D3D11_TEXCUBE_SRV {
  UINT MostDetailedMip;
  UINT MipLevels;
};
struct D3D11_SHADER_RESOURCE_VIEW_DESC {
  DXGI_FORMAT Format;
  D3D11_SRV_DIMENSION ViewDimension;
  union {
    D3D11_TEX2D_SRV Texture2D;
    D3D11_TEX2D_ARRAY_SRV Texture2DArray;
    D3D11_TEXCUBE_SRV TextureCube;
  };
};
struct D3D11_RENDER_TARGET_VIEW_DESC {
  DXGI_FORMAT Format;
  D3D11_RTV_DIMENSION ViewDimension;
  UINT MipSlice;
};
struct D3D11_DEPTH_STENCIL_VIEW_DESC {
  DXGI_FORMAT Format;
  D3D11_DSV_DIMENSION ViewDimension;
  UINT Flags;
  UINT MipSlice;
};
struct D3D11_RASTERIZER_DESC {
  D3D11_FILL_MODE FillMode;
  D3D11_CULL_MODE CullMode;
  INT FrontCounterClockwise;
  INT DepthBias;
  FLOAT DepthBiasClamp;
  FLOAT SlopeScaledDepthBias;
  INT DepthClipEnable;
  INT ScissorEnable;
  INT MultisampleEnable;
  INT AntialiasedLineEnable;
};
struct D3D11_DEPTH_STENCILOP_DESC {
  D3D11_STENCIL_OP StencilFailOp;
  D3D11_STENCIL_OP StencilDepthFailOp;
  D3D11_STENCIL_OP StencilPassOp;
  D3D11_COMPARISON_FUNC StencilFunc;
};
struct D3D11_DEPTH_STENCIL_DESC {
  INT DepthEnable;
  D3D11_DEPTH_WRITE_MASK DepthWriteMask;
  D3D11_COMPARISON_FUNC DepthFunc;
  INT StencilEnable;
  UINT8 StencilReadMask;
  UINT8 StencilWriteMask;
  D3D11_DEPTH_STENCILOP_DESC FrontFace;
  D3D11_DEPTH_STENCILOP_DESC BackFace;
};
struct D3D11_RENDER_TARGET_BLEND_DESC {
  INT BlendEnable;
  D3D11_BLEND SrcBlend;
  D3D11_BLEND DestBlend;
  D3D11_BLEND_OP BlendOp;
  D3D11_BLEND SrcBlendAlpha;
  D3D11_BLEND DestBlendAlpha;
  D3D11_BLEND_OP BlendOpAlpha;
  UINT8 RenderTargetWriteMask;
};
struct D3D11_BLEND_DESC {
  INT AlphaToCoverageEnable;
  INT IndependentBlendEnable;
  D3D11_RENDER_TARGET_BLEND_DESC RenderTarget[8];
};
struct D3D11_SAMPLER_DESC {
  D3D11_FILTER Filter;
  D3D11_TEXTURE_ADDRESS_MODE AddressU;
  D3D11_TEXTURE_ADDRESS_MODE AddressV;
  D3D11_TEXTURE_ADDRESS_MODE AddressW;
  FLOAT MipLODBias;
  UINT MaxAnisotropy;
  D3D11_COMPARISON_FUNC ComparisonFunc;
  FLOAT BorderColor[4];
  FLOAT MinLOD;
  FLOAT MaxLOD;
};
struct D3D11_INPUT_ELEMENT_DESC {
  LPCSTR SemanticName;
  UINT SemanticIndex;
  DXGI_FORMAT Format;
  UINT InputSlot;
  UINT AlignedByteOffset;
  D3D11_INPUT_CLASSIFICATION InputSlotClass;
  UINT InstanceDataStepRate;
};
struct D3D11_VIEWPORT {
  FLOAT TopLeftX;
  FLOAT TopLeftY;
  FLOAT Width;
  FLOAT Height;
  FLOAT MinDepth;
  FLOAT MaxDepth;
};
struct D3D11_RECT {
  INT left;
  INT top;
  INT right;
  INT bottom;
};

namespace plat::d3d {
class Gl;  // the GL side of an object; the layer's own
}

// Every object of the layer: counted, ended by its last Release.
class D3D11Object : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;

 protected:
  D3D11Object() = default;
  virtual ~D3D11Object() = default;

 private:
  std::atomic<ULONG> m_refs{1};
};

class ID3D11Device;
class ID3D11DeviceContext;

class ID3D11DeviceChild : public D3D11Object {
 public:
  void GetDevice(ID3D11Device** device);

 protected:
  explicit ID3D11DeviceChild(ID3D11Device* device) : m_device(device) {}
  ID3D11Device* m_device;  // not counted: the device outlives what it made
};

class ID3D11Resource : public ID3D11DeviceChild {
 public:
  std::uint32_t GlName() const { return m_gl; }

 protected:
  using ID3D11DeviceChild::ID3D11DeviceChild;
  std::uint32_t m_gl = 0;
};

class ID3D11Buffer : public ID3D11Resource {
 public:
  void GetDesc(D3D11_BUFFER_DESC* desc) const { *desc = m_desc; }

 private:
  friend class ID3D11Device;
  friend class ID3D11DeviceContext;
  ID3D11Buffer(ID3D11Device* device, const D3D11_BUFFER_DESC& desc) : ID3D11Resource(device), m_desc(desc) {}
  ~ID3D11Buffer() override;
  D3D11_BUFFER_DESC m_desc;
  bool m_bMapped = false;
  std::vector<std::uint8_t> m_staging;  // the CPU copy of a staging buffer
};

class ID3D11Texture2D : public ID3D11Resource {
 public:
  void GetDesc(D3D11_TEXTURE2D_DESC* desc) const { *desc = m_desc; }

 private:
  friend class ID3D11Device;
  friend class ID3D11DeviceContext;
  ID3D11Texture2D(ID3D11Device* device, const D3D11_TEXTURE2D_DESC& desc) : ID3D11Resource(device), m_desc(desc) {}
  ~ID3D11Texture2D() override;
  D3D11_TEXTURE2D_DESC m_desc;
  std::uint32_t m_target = 0;
};

// A view keeps its resource alive; the GL name is the texture's own or a
// texture view of it.
class ID3D11View : public ID3D11DeviceChild {
 public:
  void GetResource(ID3D11Resource** resource);
  ID3D11Texture2D* Texture() const { return m_texture; }

 protected:
  ID3D11View(ID3D11Device* device, ID3D11Texture2D* texture);
  ~ID3D11View() override;
  ID3D11Texture2D* m_texture;
};

class ID3D11ShaderResourceView : public ID3D11View {
 public:
  void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) const { *desc = m_desc; }
  std::uint32_t GlName() const { return m_gl; }

 private:
  friend class ID3D11Device;
  ID3D11ShaderResourceView(ID3D11Device* device, ID3D11Texture2D* texture,
                           const D3D11_SHADER_RESOURCE_VIEW_DESC& desc)
      : ID3D11View(device, texture), m_desc(desc) {}
  ~ID3D11ShaderResourceView() override;
  D3D11_SHADER_RESOURCE_VIEW_DESC m_desc;
  std::uint32_t m_gl = 0;
  std::uint32_t m_target = 0;
  friend class ID3D11DeviceContext;
};

class ID3D11RenderTargetView : public ID3D11View {
 private:
  friend class ID3D11Device;
  friend class ID3D11DeviceContext;
  using ID3D11View::ID3D11View;
  UINT m_mip = 0;
};

class ID3D11DepthStencilView : public ID3D11View {
 private:
  friend class ID3D11Device;
  friend class ID3D11DeviceContext;
  using ID3D11View::ID3D11View;
  UINT m_mip = 0;
};

// State objects: one per distinct description, as Direct3D hands them out.
template <class Desc>
class D3D11StateObject : public ID3D11DeviceChild {
 public:
  void GetDesc(Desc* desc) const { *desc = m_desc; }
  const Desc& DescRef() const { return m_desc; }

 protected:
  D3D11StateObject(ID3D11Device* device, const Desc& desc) : ID3D11DeviceChild(device), m_desc(desc) {}
  ~D3D11StateObject() override;
  Desc m_desc;
};

class ID3D11RasterizerState : public D3D11StateObject<D3D11_RASTERIZER_DESC> {
  friend class ID3D11Device;
  using D3D11StateObject::D3D11StateObject;
};
class ID3D11DepthStencilState : public D3D11StateObject<D3D11_DEPTH_STENCIL_DESC> {
  friend class ID3D11Device;
  using D3D11StateObject::D3D11StateObject;
};
class ID3D11BlendState : public D3D11StateObject<D3D11_BLEND_DESC> {
  friend class ID3D11Device;
  using D3D11StateObject::D3D11StateObject;
};
class ID3D11SamplerState : public D3D11StateObject<D3D11_SAMPLER_DESC> {
 public:
  std::uint32_t GlName() const { return m_gl; }

 private:
  friend class ID3D11Device;
  using D3D11StateObject::D3D11StateObject;
  ~ID3D11SamplerState() override;
  std::uint32_t m_gl = 0;
};

// A texture/sampler pair a program samples through one GL unit.
struct D3D11CombinedSampler {
  std::uint32_t unit;
  std::uint32_t textureSlot;
  std::uint32_t samplerSlot;  // 0xFFFFFFFF: no sampler (texel fetches)
};
// A vertex program input: its semantic (upper case) and index, at a location.
struct D3D11StageInput {
  std::string semantic;
  std::uint32_t index;
  std::uint32_t location;
};

// One stage's program: a separable GL program made from our byte code.
class D3D11Shader : public ID3D11DeviceChild {
 public:
  std::uint32_t Stage() const { return m_stage; }
  std::uint32_t GlProgram() const { return m_gl; }
  const std::vector<D3D11CombinedSampler>& Samplers() const { return m_samplers; }
  const std::vector<D3D11StageInput>& Inputs() const { return m_inputs; }

 protected:
  D3D11Shader(ID3D11Device* device, std::uint32_t stage) : ID3D11DeviceChild(device), m_stage(stage) {}
  ~D3D11Shader() override;

 private:
  friend class ID3D11Device;
  std::uint32_t m_stage;
  std::uint32_t m_gl = 0;
  std::vector<D3D11CombinedSampler> m_samplers;
  std::vector<D3D11StageInput> m_inputs;
};
class ID3D11VertexShader : public D3D11Shader {
  friend class ID3D11Device;
  using D3D11Shader::D3D11Shader;
};
class ID3D11GeometryShader : public D3D11Shader {
  friend class ID3D11Device;
  using D3D11Shader::D3D11Shader;
};
class ID3D11PixelShader : public D3D11Shader {
  friend class ID3D11Device;
  using D3D11Shader::D3D11Shader;
};
class ID3D11ComputeShader : public D3D11Shader {
  friend class ID3D11Device;
  using D3D11Shader::D3D11Shader;
};
class ID3D11ClassLinkage;
class ID3D11ClassInstance;

class ID3D11InputLayout : public ID3D11DeviceChild {
 public:
  struct Element {
    std::uint32_t location;
    DXGI_FORMAT format;
    std::uint32_t slot;
    std::uint32_t offset;
    std::uint32_t divisor;
  };
  const std::vector<Element>& Elements() const { return m_elements; }

 private:
  friend class ID3D11Device;
  using ID3D11DeviceChild::ID3D11DeviceChild;
  std::vector<Element> m_elements;
};

// An asynchronous query: occlusion (samples passed) or event (work done).
enum D3D11_QUERY : UINT { D3D11_QUERY_EVENT = 0, D3D11_QUERY_OCCLUSION = 1 };
struct D3D11_QUERY_DESC {
  D3D11_QUERY Query;
  UINT MiscFlags;
};
constexpr UINT D3D11_ASYNC_GETDATA_DONOTFLUSH = 0x1;

class ID3D11Query : public ID3D11DeviceChild {
 public:
  void GetDesc(D3D11_QUERY_DESC* desc) const { *desc = m_desc; }

 private:
  friend class ID3D11Device;
  friend class ID3D11DeviceContext;
  ID3D11Query(ID3D11Device* device, const D3D11_QUERY_DESC& desc) : ID3D11DeviceChild(device), m_desc(desc) {}
  ~ID3D11Query() override;
  D3D11_QUERY_DESC m_desc;
  std::uint32_t m_gl = 0;
  int m_state = 0;  // 0 never begun, 1 begun, 2 ended
};

// GPU annotations: named, nested regions of work (GL debug groups).
class ID3DUserDefinedAnnotation : public D3D11Object {
 public:
  INT BeginEvent(const WCHAR* name);
  INT EndEvent();
  INT GetStatus() { return 0; }

 private:
  friend class ID3D11DeviceContext;
  explicit ID3DUserDefinedAnnotation(ID3D11DeviceContext* context) : m_context(context) {}
  ~ID3DUserDefinedAnnotation() override;
  ID3D11DeviceContext* m_context;
};
inline constexpr IID IID_ID3DUserDefinedAnnotation = {0xb2daad8b, 0x03d4, 0x4dbf,
                                                      {0x95, 0xeb, 0x32, 0xab, 0x4b, 0x63, 0xd0, 0xab}};
inline constexpr IID IID_ID3D11Debug = {0x79cf2233, 0x7536, 0x4948, {0x9d, 0x36, 0x1e, 0x46, 0x92, 0xdc, 0x57, 0x60}};

namespace plat::d3d {

// What tests may ask of the layer: counts of the calls that matter for the
// renderer's own promises, failures to inject, and the annotation log.
struct D3D11TestHooks {
  std::uint32_t maps = 0;             // successful Map calls
  std::uint32_t compiles = 0;         // compiler runs
  std::size_t lastSourceLength = 0;   // source length given to the last compile
  std::uint32_t lastMacroCount = 0;   // macro pairs before the ending null pair
  bool lastHadMacroArray = false;     // whether the last compile was given a macro array
  std::vector<std::string> lastMacros;
  std::uint32_t failNextMaps = 0;         // Map answers E_OUTOFMEMORY while > 0
  std::uint32_t failNextCreateBuffer = 0; // CreateBuffer answers E_OUTOFMEMORY while > 0
  std::uint32_t failNextCreateState = 0;  // the four state creations, likewise
  std::uint32_t failNextCreateTexture = 0;  // CreateTexture2D, likewise (a lost device)
  bool recordTextureUpdates = false;      // while set, textureUpdates lists the subresources
  std::vector<UINT> textureUpdates;       // UpdateSubresource filled, in order
  std::vector<std::string> annotations;   // "+name" per begin, "-" per end
  bool noAnnotationInterface = false;     // the context then refuses the query
  UINT maxSamples = 0;                    // > 0: the most samples multisampling offers
};
D3D11TestHooks& d3d_test_hooks();

// The GL pipeline state a test compares with the state objects it set.
struct GlStateSnapshot {
  bool cullEnabled, depthTest, depthWrite, blend0, scissorTest, stencilTest, depthClamp;
  std::uint32_t cullFace, frontFace, depthFunc, polygonMode;
  std::uint32_t blendSrc0, blendDst0, blendSrcAlpha0, blendDstAlpha0, blendEq0;
  bool colorMask0[4];
  std::uint32_t stencilRef, sampleMask;
  float blendColor[4];
};
GlStateSnapshot gl_state_snapshot(ID3D11DeviceContext* context);

// Test readback: a texture's mip level as tightly packed rows of its own
// texel size (4 bytes for the 8-bit colour formats, depth as floats), block
// formats as their blocks, or a buffer's bytes. E_INVALIDARG for a format
// the readback does not know.
HRESULT ReadTexture2D(ID3D11DeviceContext* context, ID3D11Texture2D* texture, UINT mip,
                      std::vector<std::uint8_t>* bytes);
// The same for one array slice (a cube's face); with `decode` a block
// format comes back as bytes red, green, blue, alpha decoded by the driver.
HRESULT ReadTexture2DSlice(ID3D11DeviceContext* context, ID3D11Texture2D* texture, UINT mip, UINT slice,
                           bool decode, std::vector<std::uint8_t>* bytes);
HRESULT ReadBuffer(ID3D11DeviceContext* context, ID3D11Buffer* buffer, std::vector<std::uint8_t>* bytes);

}  // namespace plat::d3d

class ID3D11Device : public D3D11Object {
 public:
  HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial, ID3D11Buffer** out);
  HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initial,
                          ID3D11Texture2D** out);
  // With a null output only the parameters are checked: S_FALSE when valid.
  HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                   ID3D11ShaderResourceView** out);
  HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                 ID3D11RenderTargetView** out);
  HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                 ID3D11DepthStencilView** out);
  HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** out);
  HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** out);
  HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** out);
  HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** out);
  HRESULT CreateVertexShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage, ID3D11VertexShader** out);
  HRESULT CreateGeometryShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage,
                               ID3D11GeometryShader** out);
  HRESULT CreatePixelShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage, ID3D11PixelShader** out);
  HRESULT CreateComputeShader(const void* code, SIZE_T size, ID3D11ClassLinkage* linkage,
                              ID3D11ComputeShader** out);
  HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* code, SIZE_T size,
                            ID3D11InputLayout** out);
  HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT count, UINT* levels);
  HRESULT CreateQuery(const D3D11_QUERY_DESC* desc, ID3D11Query** out);
  void GetImmediateContext(ID3D11DeviceContext** context);
  D3D_FEATURE_LEVEL GetFeatureLevel() const { return D3D_FEATURE_LEVEL_11_0; }

  // The layer's own: the device's GL side.
  plat::d3d::Gl* GlSide() const { return m_gl; }
  // Drops a state object from the description cache as it ends.
  void ForgetState(const void* object);

 private:
  friend HRESULT D3D11CreateDevice(void*, D3D_DRIVER_TYPE, void*, UINT, const D3D_FEATURE_LEVEL*, UINT, UINT,
                                   ID3D11Device**, D3D_FEATURE_LEVEL*, ID3D11DeviceContext**);
  ID3D11Device() = default;
  ~ID3D11Device() override;
  template <class T, class Desc>
  HRESULT CreateState(char kind, const Desc* desc, T** out);
  template <class T>
  HRESULT CreateShader(std::uint32_t stage, const void* code, SIZE_T size, T** out);

  plat::d3d::Gl* m_gl = nullptr;
  ID3D11DeviceContext* m_context = nullptr;
};

class ID3D11DeviceContext : public ID3D11DeviceChild {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
              D3D11_MAPPED_SUBRESOURCE* mapped);
  void Unmap(ID3D11Resource* resource, UINT subresource);
  void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const void* box, const void* data, UINT rowPitch,
                         UINT depthPitch);

  void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT count);
  void GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const* instances, UINT count);
  void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT count);
  void CSSetShader(ID3D11ComputeShader* shader, ID3D11ClassInstance* const* instances, UINT count);
  void VSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) { SetCb(0, start, count, buffers); }
  void GSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) { SetCb(1, start, count, buffers); }
  void PSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) { SetCb(2, start, count, buffers); }
  void CSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) { SetCb(3, start, count, buffers); }
  void VSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* v) { SetSrv(0, start, count, v); }
  void GSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* v) { SetSrv(1, start, count, v); }
  void PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* v) { SetSrv(2, start, count, v); }
  void CSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* v) { SetSrv(3, start, count, v); }
  void VSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* s) { SetSampler(0, start, count, s); }
  void GSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* s) { SetSampler(1, start, count, s); }
  void PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* s) { SetSampler(2, start, count, s); }
  void CSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* s) { SetSampler(3, start, count, s); }

  void IASetInputLayout(ID3D11InputLayout* layout);
  void IASetVertexBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                          const UINT* offsets);
  void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset);
  void IAGetVertexBuffers(UINT start, UINT count, ID3D11Buffer** buffers, UINT* strides, UINT* offsets);
  void IAGetIndexBuffer(ID3D11Buffer** buffer, DXGI_FORMAT* format, UINT* offset);
  void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) { m_topology = topology; }
  void RSSetState(ID3D11RasterizerState* state);
  void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports);
  void RSGetViewports(UINT* count, D3D11_VIEWPORT* viewports);
  void RSSetScissorRects(UINT count, const D3D11_RECT* rects);
  void RSGetScissorRects(UINT* count, D3D11_RECT* rects);
  void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef);
  void OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT sampleMask);
  void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* targets, ID3D11DepthStencilView* depth);
  void OMGetRenderTargets(UINT count, ID3D11RenderTargetView** targets, ID3D11DepthStencilView** depth);
  void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]);
  void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8 stencil);

  void Draw(UINT vertexCount, UINT startVertex);
  void DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex);
  void DrawIndexedInstanced(UINT indexCount, UINT instances, UINT startIndex, INT baseVertex, UINT startInstance);
  void Dispatch(UINT x, UINT y, UINT z);
  // Fills the levels below the view's first from it.
  void GenerateMips(ID3D11ShaderResourceView* view);
  void Begin(ID3D11Query* query);
  void End(ID3D11Query* query);
  // S_OK with the data (8 bytes of samples for an occlusion query; a BOOL for
  // an event), S_FALSE while not done, E_INVALIDARG for a query never ended.
  HRESULT GetData(ID3D11Query* query, void* data, UINT size, UINT flags);
  void ClearState();
  void Flush();

 private:
  friend class ID3D11Device;
  friend class ID3DUserDefinedAnnotation;
  friend HRESULT D3D11CreateDevice(void*, D3D_DRIVER_TYPE, void*, UINT, const D3D_FEATURE_LEVEL*, UINT, UINT,
                                   ID3D11Device**, D3D_FEATURE_LEVEL*, ID3D11DeviceContext**);
  friend plat::d3d::GlStateSnapshot plat::d3d::gl_state_snapshot(ID3D11DeviceContext*);
  explicit ID3D11DeviceContext(ID3D11Device* device) : ID3D11DeviceChild(device) {}
  ~ID3D11DeviceContext() override;
  void SetCb(UINT stage, UINT start, UINT count, ID3D11Buffer* const* buffers);
  void SetSrv(UINT stage, UINT start, UINT count, ID3D11ShaderResourceView* const* views);
  void SetSampler(UINT stage, UINT start, UINT count, ID3D11SamplerState* const* samplers);
  void SetStage(UINT stage, D3D11Shader* shader);
  void ApplyStages();
  bool PrepareDraw();
  void ApplyFramebuffer();

  template <class T>
  struct Slot {
    T* p = nullptr;
    void Set(T* n) {
      if (n) n->AddRef();
      if (p) p->Release();
      p = n;
    }
  };
  std::uint32_t m_pipeline = 0, m_vao = 0, m_fbo = 0;
  Slot<D3D11Shader> m_shaders[4];
  Slot<D3D11Shader> m_applied[4];  // what the GL pipeline holds
  Slot<ID3D11Buffer> m_cb[4][D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT];
  Slot<ID3D11ShaderResourceView> m_srv[4][D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT];
  Slot<ID3D11SamplerState> m_samplers[4][D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT];
  Slot<ID3D11InputLayout> m_layout;
  Slot<ID3D11Buffer> m_vb[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT];
  UINT m_vbStride[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
  UINT m_vbOffset[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
  Slot<ID3D11Buffer> m_ib;
  DXGI_FORMAT m_ibFormat = DXGI_FORMAT_UNKNOWN;
  UINT m_ibOffset = 0;
  D3D11_PRIMITIVE_TOPOLOGY m_topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  Slot<ID3D11RasterizerState> m_rs;
  Slot<ID3D11DepthStencilState> m_ds;
  Slot<ID3D11BlendState> m_bs;
  UINT m_stencilRef = 0;
  FLOAT m_blendFactor[4] = {1, 1, 1, 1};
  UINT m_sampleMask = 0xFFFFFFFFu;
  Slot<ID3D11RenderTargetView> m_rtv[8];
  Slot<ID3D11DepthStencilView> m_dsv;
  bool m_bFramebufferDirty = true;
  D3D11_VIEWPORT m_viewport{};
  UINT m_viewports = 0;
  D3D11_RECT m_scissor{};
  UINT m_scissors = 0;
  std::vector<std::uint32_t> m_boundUnits;
  int m_eventDepth = 0;
};

// Makes the device and its immediate context on a GL 4.5 core context of its
// own (EGL, surfaceless when there is no display). The adapter is not used:
// there is one.
HRESULT D3D11CreateDevice(void* adapter, D3D_DRIVER_TYPE driverType, void* software, UINT flags,
                          const D3D_FEATURE_LEVEL* levels, UINT levelCount, UINT sdkVersion, ID3D11Device** device,
                          D3D_FEATURE_LEVEL* level, ID3D11DeviceContext** context);
