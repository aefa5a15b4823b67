// The HLSL compiler and reflection, shaped as the renderer calls them. HLSL
// becomes SPIR-V (shaderc, with Direct3D's constant-buffer offsets and
// registers); the "byte code" handed out is our own blob: a header (magic,
// tool versions, source size and time, stage, CRC-32 of the program) and the
// SPIR-V words. Every reader checks the header before it uses the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/src/platform/d3d/d3d11.h"

class ID3DBlob : public D3D11Object {
 public:
  void* GetBufferPointer() { return m_bytes.data(); }
  SIZE_T GetBufferSize() const { return m_bytes.size(); }

 private:
  friend HRESULT D3DCreateBlob(SIZE_T size, ID3DBlob** blob);
  explicit ID3DBlob(SIZE_T size) : m_bytes(size) {}
  std::vector<std::uint8_t> m_bytes;
};
HRESULT D3DCreateBlob(SIZE_T size, ID3DBlob** blob);

struct D3D_SHADER_MACRO {
  LPCSTR Name;
  LPCSTR Definition;
};

// Include handler; D3D_COMPILE_STANDARD_FILE_INCLUDE resolves an include
// beside the file that includes it.
class ID3DInclude {};
#define D3D_COMPILE_STANDARD_FILE_INCLUDE (reinterpret_cast<ID3DInclude*>(static_cast<std::uintptr_t>(1)))

constexpr UINT D3DCOMPILE_DEBUG = 0x1;
constexpr UINT D3DCOMPILE_SKIP_OPTIMIZATION = 0x4;
constexpr UINT D3DCOMPILE_ENABLE_STRICTNESS = 0x800;

// Compiles HLSL for a target "vs_5_0", "gs_5_0", "ps_5_0" or "cs_5_0". The
// source ends at its length or at a zero byte. On failure E_FAIL with the
// compiler's text in *errors.
HRESULT D3DCompile2(const void* source, SIZE_T length, LPCSTR sourceName, const D3D_SHADER_MACRO* defines,
                    ID3DInclude* include, LPCSTR entryPoint, LPCSTR target, UINT flags1, UINT flags2,
                    UINT secondaryFlags, const void* secondary, SIZE_T secondarySize, ID3DBlob** code,
                    ID3DBlob** errors);

enum D3D_SHADER_INPUT_TYPE : std::uint32_t {
  D3D_SIT_CBUFFER = 0,
  D3D_SIT_TBUFFER = 1,
  D3D_SIT_TEXTURE = 2,
  D3D_SIT_SAMPLER = 3,
  D3D_SIT_UAV_RWTYPED = 4,
  D3D_SIT_STRUCTURED = 5,
  D3D_SIT_UAV_RWSTRUCTURED = 6
};

struct D3D11_SHADER_DESC {
  UINT Version;
  UINT ConstantBuffers;
  UINT BoundResources;
  UINT InputParameters;
  UINT OutputParameters;
};
struct D3D11_SHADER_INPUT_BIND_DESC {
  LPCSTR Name;
  D3D_SHADER_INPUT_TYPE Type;
  UINT BindPoint;
  UINT BindCount;
};
struct D3D11_SHADER_BUFFER_DESC {
  LPCSTR Name;
  UINT Variables;
  UINT Size;
};

class ID3D11ShaderReflectionConstantBuffer {
 public:
  // E_FAIL for the null buffer that an unknown name gives.
  HRESULT GetDesc(D3D11_SHADER_BUFFER_DESC* desc);

 private:
  friend class ID3D11ShaderReflection;
  friend HRESULT D3DReflect(const void*, SIZE_T, REFIID, void**);
  std::string m_name;
  UINT m_variables = 0;
  UINT m_size = 0;
  bool m_valid = false;
};

class ID3D11ShaderReflection : public D3D11Object {
 public:
  HRESULT GetDesc(D3D11_SHADER_DESC* desc);
  HRESULT GetResourceBindingDesc(UINT index, D3D11_SHADER_INPUT_BIND_DESC* desc);
  ID3D11ShaderReflectionConstantBuffer* GetConstantBufferByName(LPCSTR name);

 private:
  friend HRESULT D3DReflect(const void*, SIZE_T, REFIID, void**);
  ID3D11ShaderReflection() = default;
  struct Binding {
    std::string name;
    D3D_SHADER_INPUT_TYPE type;
    UINT point, count;
  };
  std::vector<Binding> m_bindings;
  std::vector<ID3D11ShaderReflectionConstantBuffer> m_buffers;
  ID3D11ShaderReflectionConstantBuffer m_null;
  UINT m_inputs = 0, m_outputs = 0;
};
inline constexpr IID IID_ID3D11ShaderReflection = {0x8d536ca1, 0x0cca, 0x4956,
                                                   {0xa8, 0x37, 0x78, 0x69, 0x63, 0x75, 0x55, 0x84}};
HRESULT D3DReflect(const void* code, SIZE_T size, REFIID riid, void** reflector);

namespace plat::d3d {

// Stages as the byte code records them.
enum ShaderStage : std::uint32_t { STAGE_VERTEX = 0, STAGE_GEOMETRY = 1, STAGE_PIXEL = 2, STAGE_COMPUTE = 3 };

constexpr std::uint32_t BLOB_MAGIC = 0x4C425A4Fu;  // "OZBL"
constexpr std::size_t BLOB_HEADER_SIZE = 48;

struct BlobHeader {
  std::uint32_t magic;
  std::uint32_t layerVersion;   // this layer's code generation
  std::uint32_t spirvVersion;   // the compiler's SPIR-V version and revision
  std::uint32_t spirvRevision;
  std::uint64_t sourceSize;
  std::int64_t sourceTime;      // seconds since 1970 of the source file; 0 when none
  std::uint32_t stage;
  std::uint32_t crc;            // CRC-32 of the SPIR-V bytes
  std::uint32_t spirvBytes;
  std::uint32_t reserved;
};

// The blob's header and program, or false with the reason: too short, wrong
// magic or tool version, sizes that disagree, a bad CRC or no SPIR-V module.
struct BlobView {
  BlobHeader header;
  const std::uint32_t* words;
  std::size_t wordCount;
};
bool blob_parse(const void* data, std::size_t size, BlobView* out, const char** why);
// The blob of a program (words) for a stage and source.
std::vector<std::uint8_t> blob_build(const std::vector<std::uint32_t>& spirv, std::uint32_t stage,
                                     std::uint64_t sourceSize, std::int64_t sourceTime);
// The size and last-write time (seconds since 1970) of a source file, in
// the units a blob records them; false when the file cannot be read.
bool source_stamp(const char* sourceName, std::uint64_t* size, std::int64_t* time);
// The stage a target profile names ("vs_5_0" ...), or -1.
int stage_from_target(const char* target);

}  // namespace plat::d3d
