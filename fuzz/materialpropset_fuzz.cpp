// Material property sets read from documents against the program's material
// definitions: wrong values, enumerations out of range and missing child sets
// make no material (after the failing step's report), never a crash, and
// every texture and material taken is given back.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/src/api/files/memorystream.h"
#include "core/src/g2d/g2d_services.h"
#include "core/src/g2d/g2dmaterialcreate.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropxml.h"
#include "core/src/propsys/symbolmanager.h"
#include "fuzz/fuzz_quiet.h"

namespace {

std::atomic<int> g_live{0};

class CountedTexture : public IG2DTexture {
 public:
  CountedTexture() { ++g_live; }
  virtual ~CountedTexture() { --g_live; }
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++m_refs); }
  ULONG Release() override {
    const int left = --m_refs;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  bool SetTextureSearchPaths(const std::uint32_t*, std::uint32_t) override { return true; }
  bool SetTextureName(const char*) override { return true; }
  void SetFallbackRGBA(std::uint32_t) override {}
  bool PrepareToRender(IG2D*, std::uint32_t) override { return true; }
  std::uint32_t Reserved() override { return 0; }
  void GetTextureSearchPaths(const std::uint32_t**, std::uint32_t*) override {}
  const char* GetTextureName() override { return ""; }
  std::uint32_t GetFallbackRGBA() override { return 0; }
  std::uint32_t GetHash() override { return 0; }

 private:
  int m_refs = 1;
};

// Names starting with 'x' cannot be made.
IG2DTexture* Create(const char* name, std::uint32_t, const char* const*, std::uint32_t) {
  return name[0] == 'x' ? nullptr : new CountedTexture;
}

void setup() {
  static const bool done = [] {
    fuzz_quiet_reporting();
    CSymbolManager* manager = CSymbolManager::Instance();
    RegisterBuiltinPropertyTypes(manager);
    manager->AddDefinitionFolder((std::string(OZV_FUZZ_CONTENT_DIR) + "/PropDefs").c_str());
    manager->LoadDefinitionFile("propMaterial.xml", nullptr, nullptr, nullptr);
    CPropertySetFactoryTable::Create();
    g_G2dServices.CreateTexture = &Create;
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setup();
  IMemoryStream* in = nullptr;
  if (FAILED(memory_stream_create(&in))) __builtin_trap();
  if (size) in->Write(data, static_cast<ULONG>(size), nullptr);
  LARGE_INTEGER zero{};
  in->Seek(zero, STREAM_SEEK_SET, nullptr);
  ISimPropertySet* set = nullptr;
  SimPropertySet_ReadXMLStream(in, nullptr, nullptr, IID_ISimPropertySet, reinterpret_cast<void**>(&set));
  in->Release();
  if (!set) return 0;
  const std::int32_t live = g_cG2DGeneralMaterials.load();
  static const char* const kPaths[] = {"texture"};
  if (CG2DGeneralMaterial* m = g2d_CreateMaterialFromPropertySet(set, kPaths, 1)) {
    // A made material holds its required parts.
    if (!m->GetDiffuseTexture()) __builtin_trap();
    std::uint32_t source = 0, dest = 0;
    m->GetBlendModes(&source, &dest);
    if (source < 1 || source > 10 || dest < 1 || dest > 10) __builtin_trap();
    m->GetHash();
    m->Release();
  }
  set->Release();
  if (g_cG2DGeneralMaterials.load() != live || g_live.load() != 0) __builtin_trap();
  return 0;
}
