// Definition documents: any bytes as a definition file, loaded after a
// small base namespace it may include, without harm; what loads can be
// looked up and enumerated, and the manager tears down cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/symbolmanager.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_quiet.h"

namespace {

const char kBase[] =
    "<SymbolDef id=\"{A0000000-0000-4000-8000-000000000001}\" version=\"1,0\" name=\"SimBase\">"
    "<TypeDefs><T id=\"{B5421CBE-AA08-495D-A1FE-34B9E402CA2E}\" name=\"LONG\"/>"
    "<T id=\"{9065A252-4E0F-4F03-8D9D-CD0930EB046D}\" name=\"TEXT\"/>"
    "<T id=\"{B3C4C6AF-F128-4269-8B2F-F14A90E05E2C}\" name=\"ENUM\"/>"
    "<T id=\"{A86500DC-5EEF-47B4-8CF0-5E93ADE4D7C1}\" name=\"SET\"/></TypeDefs>"
    "<PropertyDefs><P id=\"{A0000001-0000-4000-8000-000000000001}\" name=\"Count\" type=\"LONG\"/></PropertyDefs>"
    "<SetDefs><S id=\"{A0000002-0000-4000-8000-000000000001}\" name=\"Group\"><Property name=\"Count\"/></S></SetDefs>"
    "</SymbolDef>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    fuzz_quiet_reporting();
    std::random_device rd;
    const std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("ozv-symboldef-fuzz-" + std::to_string(rd()));
    std::filesystem::create_directories(p);
    const std::string f = p.string();
    fuzz_write_file(f + "/base.xml", kBase, sizeof kBase - 1);
    return f;
  }();
  fuzz_write_file(folder + "/doc.xml", data, size);

  CSymbolManager* manager = CSymbolManager::Instance();
  RegisterBuiltinPropertyTypes(manager);
  manager->AddDefinitionFolder(folder.c_str());
  manager->LoadDefinitionFile("base.xml", nullptr, nullptr, nullptr);
  CSymbolNamespace* ns = nullptr;
  manager->LoadDefinitionFile("doc.xml", nullptr, nullptr, &ns);
  manager->LoadDefinitionFile("doc.xml", nullptr, nullptr, nullptr);
  SymbolEnumHandler handler{[](const SymbolInfo* info, void*) { return info->name ? 1 : 0; }, nullptr};
  for (int kind = 1; kind <= 4; ++kind) manager->EnumSymbols(kind, &handler);
  manager->LookupSymbolByName(SYMBOL_PROPERTY, "Count", ns);
  CSymbolManager::DestroyInstance();
  return 0;
}
