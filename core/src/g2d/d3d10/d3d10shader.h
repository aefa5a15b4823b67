// One HLSL program for one pipeline stage: compiled at run time from its
// source file (or taken from byte code compiled earlier), reflected for its
// bound resources, made into the stage object and bound with its inputs on
// the immediate context. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/src/g2d/d3d10/d3d10shaderinput.h"
#include <map>
#include "core/src/platform/d3d/d3dcompiler.h"

// A preprocessor definition; the Direct3D pair points into its own strings.
class D3D10Macro {
 public:
  D3D10Macro(const char* name, const char* definition);
  D3D10Macro(const D3D10Macro& other);
  D3D10Macro& operator=(const D3D10Macro& other);
  const D3D_SHADER_MACRO& Pair() const { return m_pair; }

 private:
  void Point();
  std::string m_name, m_definition;
  D3D_SHADER_MACRO m_pair{};
};
using D3D10MacroList = std::vector<D3D10Macro>;

class D3D10Shader {
 public:
  enum : std::uint32_t { TYPE_VERTEX = 0, TYPE_GEOMETRY = 1, TYPE_PIXEL = 2, TYPE_COMPUTE = 3, TYPE_NONE = 4 };

  struct Resource {
    std::uint32_t bindPoint;
    std::uint32_t bindCount;
    std::uint32_t inputType;
    std::uint32_t size;
  };

  virtual ~D3D10Shader();
  D3D10Shader(const D3D10Shader&) = delete;
  D3D10Shader& operator=(const D3D10Shader&) = delete;

  std::int32_t Initialize(const char* fileName, const char* entryPoint, const D3D10MacroList* macros,
                          ID3D11Device* device, ID3D11DeviceContext* context);
  std::int32_t InitializeFromBlob(const char* name, const char* entryPoint, const D3D10MacroList* macros,
                                  ID3D11Device* device, ID3D11DeviceContext* context, const void* lpBlob,
                                  std::size_t blobSize);
  bool IsValidInput(D3D10ShaderInput& input);
  bool HasInput(const D3D10ShaderInput& input) const;
  std::uint32_t GetType() const { return m_uType; }
  static std::uint32_t TypeFromFileName(const char* fileName);
  // The source size and time a compile of the file records in its byte
  // code; false when the source cannot be read.
  static bool SourceStamp(const char* fileName, std::uint64_t* size, std::int64_t* time);
  // Exchanges the whole program (byte code, bindings, stage object) with a
  // shader of the same stage: a reload compiles into a fresh object and
  // swaps only on success, so pointers held to this one stay valid.
  void SwapProgram(D3D10Shader& other);

  virtual std::int32_t _Initialize() = 0;
  virtual void _Activate() = 0;
  virtual void _Deactivate() = 0;
  void _Uninitialize();
  void _BindConstantBuffer(const D3D10ShaderInput& input);
  void _BindShaderResource(const D3D10ShaderInput& input);
  void _BindSampler(const D3D10ShaderInput& input);
  void _UnbindConstantBuffer(const D3D10ShaderInput& input);
  void _UnbindShaderResource(const D3D10ShaderInput& input);
  void _UnbindSampler(const D3D10ShaderInput& input);
  virtual const char* GetStageName() const = 0;

  // Binds or unbinds an input at its slot by its kind.
  void Bind(const D3D10ShaderInput& input);
  void Unbind(const D3D10ShaderInput& input);

  bool IsInitialized() const { return m_bInitialized; }
  const std::string& FileName() const { return m_fileName; }
  ID3DBlob* ByteCode() const { return m_pByteCode; }
  // The program's resources by name (null for a name it does not bind).
  const Resource* FindResource(const std::string& name) const;
  std::size_t ResourceCount() const { return m_resources.size(); }
  // The text of the last failed compile, and of the last size mismatch.
  const std::string& CompileErrors() const { return m_compileErrors; }
  const std::string& LastMismatch() const { return m_lastMismatch; }

 protected:
  explicit D3D10Shader(std::uint32_t type) : m_uType(type) {}
  // The stage's set calls, one object per slot.
  virtual void SetConstantBuffer(UINT slot, ID3D11Buffer* buffer) = 0;
  virtual void SetShaderResource(UINT slot, ID3D11ShaderResourceView* view) = 0;
  virtual void SetSampler(UINT slot, ID3D11SamplerState* sampler) = 0;
  virtual void ReleaseStageObject() = 0;
  virtual void SwapStageObject(D3D10Shader& other) = 0;

  std::uint32_t m_uType;
  bool m_bInitialized = false;
  std::string m_fileName;
  std::string m_entryPoint;
  ID3DBlob* m_pByteCode = nullptr;
  ID3D11Device* m_pDevice = nullptr;
  ID3D11DeviceContext* m_pContext = nullptr;
  std::map<std::string, Resource> m_resources;  // sorted by name
  std::int32_t m_nProfile = 0;
  D3D10MacroList m_macros;
  std::string m_compileErrors, m_lastMismatch;

 private:
  std::int32_t Begin(const char* name, const char* entryPoint, const D3D10MacroList* macros, ID3D11Device* device,
                     ID3D11DeviceContext* context);
  std::int32_t Compile(const void* lpBlob, std::size_t blobSize);
  std::int32_t Reflect();
};

template <class Object, std::uint32_t Type>
class D3D10StageShader : public D3D10Shader {
 public:
  D3D10StageShader() : D3D10Shader(Type) {}
  ~D3D10StageShader() override { ReleaseStageObject(); }
  std::int32_t _Initialize() override;
  void _Activate() override;
  void _Deactivate() override;
  const char* GetStageName() const override;
  Object* StageObject() const { return m_pObject; }

 protected:
  void SetConstantBuffer(UINT slot, ID3D11Buffer* buffer) override;
  void SetShaderResource(UINT slot, ID3D11ShaderResourceView* view) override;
  void SetSampler(UINT slot, ID3D11SamplerState* sampler) override;
  void ReleaseStageObject() override {
    if (m_pObject) m_pObject->Release();
    m_pObject = nullptr;
  }
  void SwapStageObject(D3D10Shader& other) override {
    std::swap(m_pObject, static_cast<D3D10StageShader&>(other).m_pObject);
  }
  Object* m_pObject = nullptr;
};

class D3D10VtxShdr : public D3D10StageShader<ID3D11VertexShader, D3D10Shader::TYPE_VERTEX> {
 public:
  // An owned input layout made against this program; null on failure.
  ID3D11InputLayout* createInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count);
};
using D3D10GeoShdr = D3D10StageShader<ID3D11GeometryShader, D3D10Shader::TYPE_GEOMETRY>;
using D3D10PxlShdr = D3D10StageShader<ID3D11PixelShader, D3D10Shader::TYPE_PIXEL>;
using D3D10CptShdr = D3D10StageShader<ID3D11ComputeShader, D3D10Shader::TYPE_COMPUTE>;
