#include "core/src/g2d/d3d10/d3d10shader.h"

#include <cstdio>
#include <cstring>

#include "core/src/api/apiapp.h"
#include "core/src/api/debugr.h"
#include "core/src/g2d/displaysettings.h"
#include "core/src/platform/shell/paths.h"
#include "core/src/platform/sys/debug.h"

OZV_DBG_OBJ(0);

namespace {

const char* const kProfileSuffixes[] = {"_5_0"};
// D3DCOMPILE_DEBUG | D3DCOMPILE_SKIP_OPTIMIZATION | D3DCOMPILE_ENABLE_STRICTNESS
constexpr UINT kCompileFlags = 0x805;
// Shader sources are small text files; anything this large is not one.
constexpr long kLargestSource = 64L << 20;

std::string format(const char* fmt, const char* a, const char* b) {
  const int n = std::snprintf(nullptr, 0, fmt, a, b);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::snprintf(out.data(), out.size() + 1, fmt, a, b);
  return out;
}

}  // namespace

D3D10Macro::D3D10Macro(const char* name, const char* definition)
    : m_name(name ? name : ""), m_definition(definition ? definition : "") {
  Point();
}
D3D10Macro::D3D10Macro(const D3D10Macro& other) : m_name(other.m_name), m_definition(other.m_definition) { Point(); }
D3D10Macro& D3D10Macro::operator=(const D3D10Macro& other) {
  m_name = other.m_name;
  m_definition = other.m_definition;
  Point();
  return *this;
}
void D3D10Macro::Point() { m_pair = D3D_SHADER_MACRO{m_name.c_str(), m_definition.c_str()}; }

D3D10Shader::~D3D10Shader() {
  OZV_ASSERT(!m_bInitialized);
  if (m_pByteCode) m_pByteCode->Release();
}

std::uint32_t D3D10Shader::TypeFromFileName(const char* fileName) {
  static const char* const kTexts[] = {".vsh", ".gsh", ".psh", ".csh"};
  for (std::uint32_t i = 0; fileName && i < 4; ++i) {
    if (std::strstr(fileName, kTexts[i])) return i;
  }
  return TYPE_NONE;
}

bool D3D10Shader::SourceStamp(const char* fileName, std::uint64_t* size, std::int64_t* time) {
  std::uint64_t bytes = 0;
  if (!plat::d3d::source_stamp(fileName, &bytes, time)) return false;
  // Compile gives the compiler the source with its terminating zero.
  if (size) *size = bytes + 1;
  return true;
}

void D3D10Shader::SwapProgram(D3D10Shader& other) {
  OZV_ASSERT(m_uType == other.m_uType);
  if (m_uType != other.m_uType || this == &other) return;
  std::swap(m_bInitialized, other.m_bInitialized);
  std::swap(m_fileName, other.m_fileName);
  std::swap(m_entryPoint, other.m_entryPoint);
  std::swap(m_pByteCode, other.m_pByteCode);
  std::swap(m_pDevice, other.m_pDevice);
  std::swap(m_pContext, other.m_pContext);
  std::swap(m_resources, other.m_resources);
  std::swap(m_nProfile, other.m_nProfile);
  std::swap(m_macros, other.m_macros);
  std::swap(m_compileErrors, other.m_compileErrors);
  std::swap(m_lastMismatch, other.m_lastMismatch);
  SwapStageObject(other);
}

std::int32_t D3D10Shader::Begin(const char* name, const char* entryPoint, const D3D10MacroList* macros,
                                ID3D11Device* device, ID3D11DeviceContext* context) {
  OZV_ASSERT(!m_bInitialized);
  if (m_bInitialized) return -1;
  m_fileName = name ? name : "";
  m_entryPoint = entryPoint ? entryPoint : "";
  m_pDevice = device;
  m_pContext = context;
  m_nProfile = 0;
  if (macros) m_macros = *macros;
  return 0;
}

std::int32_t D3D10Shader::Initialize(const char* fileName, const char* entryPoint, const D3D10MacroList* macros,
                                     ID3D11Device* device, ID3D11DeviceContext* context) {
  if (Begin(fileName, entryPoint, macros, device, context) != 0) return -1;
  std::int32_t err = Compile(nullptr, 0);
  if (err == 0) err = Reflect();
  if (err == 0) err = _Initialize();
  if (err == 0) m_bInitialized = true;
  return err;
}

std::int32_t D3D10Shader::InitializeFromBlob(const char* name, const char* entryPoint, const D3D10MacroList* macros,
                                             ID3D11Device* device, ID3D11DeviceContext* context, const void* lpBlob,
                                             std::size_t blobSize) {
  if (Begin(name, entryPoint, macros, device, context) != 0) return -1;
  std::int32_t err = Compile(lpBlob, blobSize);
  if (err == 0) err = Reflect();
  if (err == 0) err = _Initialize();
  if (err == 0) m_bInitialized = true;
  return err;
}

std::int32_t D3D10Shader::Compile(const void* lpBlob, std::size_t blobSize) {
  OZV_ASSERT((lpBlob == NULL && blobSize == 0) || (lpBlob != NULL && blobSize != 0));
  if ((lpBlob == nullptr) != (blobSize == 0)) return -1;
  if (m_pByteCode) {
    m_pByteCode->Release();
    m_pByteCode = nullptr;
  }
  if (lpBlob) {
    if (FAILED(D3DCreateBlob(blobSize, &m_pByteCode)) || !m_pByteCode) {
      OZV_TRACE(3, "Shader Failed to create D3DBlob for size:%u\n", static_cast<unsigned>(blobSize));
      return -1;
    }
    std::memcpy(m_pByteCode->GetBufferPointer(), lpBlob, blobSize);
    return 0;
  }

  std::vector<D3D_SHADER_MACRO> pairs;
  for (const D3D10Macro& m : m_macros) pairs.push_back(m.Pair());
  if (!pairs.empty()) pairs.push_back(D3D_SHADER_MACRO{nullptr, nullptr});
  const std::string target = std::string(GetStageName()) + kProfileSuffixes[m_nProfile];

  std::FILE* file = plat::shell::path_fopen(m_fileName.c_str(), "rb");
  if (!file) {
    display_shader_error(m_fileName.c_str());
    return -1;
  }
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::rewind(file);
  if (size < 0 || size > kLargestSource) {
    std::fclose(file);
    OZV_ASSERT_MSG(false, "Shader compilation failed");
    return -1;
  }
  // The terminating zero is part of the source the compiler is given.
  std::vector<char> source(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t got = 0;
  while (got < static_cast<std::size_t>(size)) {
    const std::size_t n = std::fread(source.data() + got, 1, static_cast<std::size_t>(size) - got, file);
    if (n == 0) break;
    got += n;
  }
  ID3DBlob* errors = nullptr;
  const HRESULT hr = D3DCompile2(source.data(), source.size(), m_fileName.c_str(), pairs.empty() ? nullptr : pairs.data(),
                                 D3D_COMPILE_STANDARD_FILE_INCLUDE, m_entryPoint.c_str(), target.c_str(), kCompileFlags,
                                 0, 0, nullptr, 0, &m_pByteCode, &errors);
  std::fclose(file);
  if (SUCCEEDED(hr)) {
    if (errors) errors->Release();
    return 0;
  }
  if (errors) {
    OZV_TRACE(3, "Failed to compile shader: %s\n", m_fileName.c_str());
    for (std::size_t i = 0; i < m_macros.size(); ++i)
      OZV_TRACE(3, "  Macro %-2d: %s\n", static_cast<int>(i), m_macros[i].Pair().Name);
    const std::string message(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
    m_compileErrors = format("Shader compilation failed '%s'\nError Msg:\n\t%s\n", m_fileName.c_str(), message.c_str());
    plat::sys::OutputDebugStringA(m_compileErrors.c_str());
    errors->Release();
    OZV_ASSERT(FALSE);
  } else {
    OZV_ASSERT_MSG(false, "Shader compilation failed");
  }
  return -1;
}

std::int32_t D3D10Shader::Reflect() {
  ID3D11ShaderReflection* reflection = nullptr;
  if (!m_pByteCode || FAILED(D3DReflect(m_pByteCode->GetBufferPointer(), m_pByteCode->GetBufferSize(),
                                         IID_ID3D11ShaderReflection, reinterpret_cast<void**>(&reflection))))
    return -1;
  std::int32_t err = 0;
  D3D11_SHADER_DESC desc{};
  reflection->GetDesc(&desc);
  for (UINT i = 0; i < desc.BoundResources; ++i) {
    D3D11_SHADER_INPUT_BIND_DESC bind{};
    if (FAILED(reflection->GetResourceBindingDesc(i, &bind))) {
      OZV_ASSERT_MSG(false, "Failed to retrieve shader resource description");
      err = -1;
      break;
    }
    Resource r{bind.BindPoint, bind.BindCount, bind.Type, 0};
    if (bind.Type == D3D_SIT_CBUFFER) {
      ID3D11ShaderReflectionConstantBuffer* cb = reflection->GetConstantBufferByName(bind.Name);
      if (!cb) {
        OZV_ASSERT_MSG(false, "Failed to retrieve constant buffer reflection object");
        err = -1;
        break;
      }
      D3D11_SHADER_BUFFER_DESC cbDesc{};
      if (FAILED(cb->GetDesc(&cbDesc))) {
        OZV_ASSERT_MSG(false, "Failed to retrieve constant buffer description");
        err = -1;
        break;
      }
      r.size = cbDesc.Size;
    }
    if (!m_resources.emplace(bind.Name, r).second)
      OZV_ASSERT_MSG(false, "TVectorMap::Add: can't add duplicate keys to the map");
  }
  reflection->Release();
  return err;
}

bool D3D10Shader::IsValidInput(D3D10ShaderInput& input) {
  input.SetSlot(-1);
  const Resource* r = FindResource(input.GetName());
  if (!r) {
    plat::sys::OutputDebugStringA(format("The shader input '%s' is not valid for the Shader '%s'\n", input.GetName(),
                                         m_fileName.c_str())
                                      .c_str());
    OZV_ASSERT_MSG(false, "Shader input is not valid");
    return false;
  }
  if (r->inputType == D3D_SIT_CBUFFER && input.GetSize() != r->size) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "The shader input '%s' constant buffer does not match the buffer in Shader '%s'\n    C++ "
                  "Buffer=%u bytes, Shader Buffer=%u bytes\n",
                  input.GetName(), m_fileName.c_str(), input.GetSize(), r->size);
    m_lastMismatch = text;
    plat::sys::OutputDebugStringA(text);
    OZV_ASSERT_MSG(false, "Constant buffer sizes do not match");
    return false;
  }
  input.SetSlot(static_cast<std::int32_t>(r->bindPoint));
  return true;
}

bool D3D10Shader::HasInput(const D3D10ShaderInput& input) const { return FindResource(input.GetName()) != nullptr; }

const D3D10Shader::Resource* D3D10Shader::FindResource(const std::string& name) const {
  const auto it = m_resources.find(name);
  return it == m_resources.end() ? nullptr : &it->second;
}

void D3D10Shader::_Uninitialize() {
  if (m_pByteCode) m_pByteCode->Release();
  m_pByteCode = nullptr;
  m_resources.clear();
  m_bInitialized = false;
  ReleaseStageObject();
}

void D3D10Shader::_BindConstantBuffer(const D3D10ShaderInput& input) {
  const auto& cb = static_cast<const D3D10ConstantBuffer&>(input);
  if (input.GetSlot() >= 0) SetConstantBuffer(static_cast<UINT>(input.GetSlot()), cb.Buffer());
}
void D3D10Shader::_BindShaderResource(const D3D10ShaderInput& input) {
  const auto& view = static_cast<const D3D10ResourceView&>(input);
  if (input.GetSlot() >= 0) SetShaderResource(static_cast<UINT>(input.GetSlot()), view.View());
}
void D3D10Shader::_BindSampler(const D3D10ShaderInput& input) {
  const auto& sampler = static_cast<const D3D10Sampler&>(input);
  if (input.GetSlot() >= 0) SetSampler(static_cast<UINT>(input.GetSlot()), sampler.State());
}
void D3D10Shader::_UnbindConstantBuffer(const D3D10ShaderInput& input) {
  if (input.GetSlot() >= 0) SetConstantBuffer(static_cast<UINT>(input.GetSlot()), nullptr);
}
void D3D10Shader::_UnbindShaderResource(const D3D10ShaderInput& input) {
  if (input.GetSlot() >= 0) SetShaderResource(static_cast<UINT>(input.GetSlot()), nullptr);
}
void D3D10Shader::_UnbindSampler(const D3D10ShaderInput& input) {
  if (input.GetSlot() >= 0) SetSampler(static_cast<UINT>(input.GetSlot()), nullptr);
}

void D3D10Shader::Bind(const D3D10ShaderInput& input) {
  switch (input.GetKind()) {
    case D3D10ShaderInput::KIND_CONSTANT_BUFFER: _BindConstantBuffer(input); break;
    case D3D10ShaderInput::KIND_RESOURCE_VIEW: _BindShaderResource(input); break;
    case D3D10ShaderInput::KIND_SAMPLER: _BindSampler(input); break;
  }
}

void D3D10Shader::Unbind(const D3D10ShaderInput& input) {
  switch (input.GetKind()) {
    case D3D10ShaderInput::KIND_CONSTANT_BUFFER: _UnbindConstantBuffer(input); break;
    case D3D10ShaderInput::KIND_RESOURCE_VIEW: _UnbindShaderResource(input); break;
    case D3D10ShaderInput::KIND_SAMPLER: _UnbindSampler(input); break;
  }
}

// ---- stage classes ---------------------------------------------------------

namespace {

struct StageCalls {
  const char* name;
  const char* failure;
};
constexpr StageCalls kStages[] = {{"vs", "Vertex shader instantiation failed"},
                                  {"gs", "Geometry shader instantiation failed"},
                                  {"ps", "Pixel shader instantiation failed"},
                                  {"cs", "Compute shader instantiation failed"}};

HRESULT create(ID3D11Device* d, const void* code, SIZE_T size, ID3D11VertexShader** out) {
  return d->CreateVertexShader(code, size, nullptr, out);
}
HRESULT create(ID3D11Device* d, const void* code, SIZE_T size, ID3D11GeometryShader** out) {
  return d->CreateGeometryShader(code, size, nullptr, out);
}
HRESULT create(ID3D11Device* d, const void* code, SIZE_T size, ID3D11PixelShader** out) {
  return d->CreatePixelShader(code, size, nullptr, out);
}
HRESULT create(ID3D11Device* d, const void* code, SIZE_T size, ID3D11ComputeShader** out) {
  return d->CreateComputeShader(code, size, nullptr, out);
}

void set_shader(ID3D11DeviceContext* c, ID3D11VertexShader* s) { c->VSSetShader(s, nullptr, 0); }
void set_shader(ID3D11DeviceContext* c, ID3D11GeometryShader* s) { c->GSSetShader(s, nullptr, 0); }
void set_shader(ID3D11DeviceContext* c, ID3D11PixelShader* s) { c->PSSetShader(s, nullptr, 0); }
void set_shader(ID3D11DeviceContext* c, ID3D11ComputeShader* s) { c->CSSetShader(s, nullptr, 0); }

}  // namespace

template <class Object, std::uint32_t Type>
std::int32_t D3D10StageShader<Object, Type>::_Initialize() {
  ReleaseStageObject();
  if (!m_pDevice || !m_pByteCode ||
      FAILED(create(m_pDevice, m_pByteCode->GetBufferPointer(), m_pByteCode->GetBufferSize(), &m_pObject))) {
    m_pObject = nullptr;
    OZV_ASSERT_MSG(false, kStages[Type].failure);
    return -1;
  }
  return 0;
}

template <class Object, std::uint32_t Type>
void D3D10StageShader<Object, Type>::_Activate() {
  OZV_ASSERT_MSG(m_bInitialized, "m_bInitialized");
  if (m_bInitialized && m_pContext) set_shader(m_pContext, m_pObject);
}

template <class Object, std::uint32_t Type>
void D3D10StageShader<Object, Type>::_Deactivate() {
  OZV_ASSERT_MSG(m_bInitialized, "m_bInitialized");
  if (m_pContext) set_shader(m_pContext, static_cast<Object*>(nullptr));
}

template <class Object, std::uint32_t Type>
const char* D3D10StageShader<Object, Type>::GetStageName() const {
  return kStages[Type].name;
}

template <class Object, std::uint32_t Type>
void D3D10StageShader<Object, Type>::SetConstantBuffer(UINT slot, ID3D11Buffer* buffer) {
  if (!m_pContext) return;
  switch (Type) {
    case TYPE_VERTEX: m_pContext->VSSetConstantBuffers(slot, 1, &buffer); break;
    case TYPE_GEOMETRY: m_pContext->GSSetConstantBuffers(slot, 1, &buffer); break;
    case TYPE_PIXEL: m_pContext->PSSetConstantBuffers(slot, 1, &buffer); break;
    default: m_pContext->CSSetConstantBuffers(slot, 1, &buffer); break;
  }
}

template <class Object, std::uint32_t Type>
void D3D10StageShader<Object, Type>::SetShaderResource(UINT slot, ID3D11ShaderResourceView* view) {
  if (!m_pContext) return;
  switch (Type) {
    case TYPE_VERTEX: m_pContext->VSSetShaderResources(slot, 1, &view); break;
    case TYPE_GEOMETRY: m_pContext->GSSetShaderResources(slot, 1, &view); break;
    case TYPE_PIXEL: m_pContext->PSSetShaderResources(slot, 1, &view); break;
    default: m_pContext->CSSetShaderResources(slot, 1, &view); break;
  }
}

template <class Object, std::uint32_t Type>
void D3D10StageShader<Object, Type>::SetSampler(UINT slot, ID3D11SamplerState* sampler) {
  if (!m_pContext) return;
  switch (Type) {
    case TYPE_VERTEX: m_pContext->VSSetSamplers(slot, 1, &sampler); break;
    case TYPE_GEOMETRY: m_pContext->GSSetSamplers(slot, 1, &sampler); break;
    case TYPE_PIXEL: m_pContext->PSSetSamplers(slot, 1, &sampler); break;
    default: m_pContext->CSSetSamplers(slot, 1, &sampler); break;
  }
}

template class D3D10StageShader<ID3D11VertexShader, D3D10Shader::TYPE_VERTEX>;
template class D3D10StageShader<ID3D11GeometryShader, D3D10Shader::TYPE_GEOMETRY>;
template class D3D10StageShader<ID3D11PixelShader, D3D10Shader::TYPE_PIXEL>;
template class D3D10StageShader<ID3D11ComputeShader, D3D10Shader::TYPE_COMPUTE>;

ID3D11InputLayout* D3D10VtxShdr::createInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count) {
  ID3D11InputLayout* layout = nullptr;
  if (!m_pDevice || !m_pByteCode ||
      FAILED(m_pDevice->CreateInputLayout(elements, count, m_pByteCode->GetBufferPointer(),
                                          m_pByteCode->GetBufferSize(), &layout))) {
    OZV_ASSERT_MSG(false, "Vertex shader failed to CreateInputLayout");
    return nullptr;
  }
  return layout;
}
