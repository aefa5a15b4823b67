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
#include "fuzz/fuzz_streams.h"
#include "fuzz/fuzz_textures.h"

namespace {

using fuzz_textures::CountedTexture;
using fuzz_textures::g_live;

// Names starting with 'x' cannot be made.
IG2DTexture* Create(const char* name, std::uint32_t, const std::uint32_t*, std::uint32_t) {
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
  ISimPropertySet* set = fuzz_read_property_set(data, size);
  if (!set) return 0;
  const std::int32_t live = g_cG2DGeneralMaterials.load();
  static const std::uint32_t kPaths[] = {1};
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
