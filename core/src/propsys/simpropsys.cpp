#include "core/src/propsys/simpropsys.h"

#include <atomic>
#include <string>

#include "core/src/api/apiapp.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropitems_iface.h"
#include "core/src/propsys/symbolmanager.h"

const char* const g_rgszBaseDefinitionFiles[25] = {
    "propbase.xml",       "propbaseui.xml",        "propflightplan.xml",    "propcontain.xml",
    "propanim.xml",       "propgauge.xml",         "propmission.xml",       "propmissionui.xml",
    "propui.xml",         "propui32.xml",          "propworldbase.xml",     "propcontrols.xml",
    "propsimvar.xml",     "propsceneryobjects.xml", "propgroups.xml",       "propMaterial.xml",
    "propwater.xml",      "propautogen.xml",       "propextrusions.xml",    "proplaunch.xml",
    "propvavuze.xml",     "propbuilder.xml",       "proplivingworld.xml",   "propTextSubstitutions.xml",
    "propxui.xml"};

namespace {

constexpr char kDefinitionFolder[] = "PropDefs";

struct PropSysState {
  // Our component layer has no apartments to enter, so the count is all
  // that CoInitialize and CoUninitialize would mark.
  std::atomic<LONG> comUsers{0};
  HINSTANCE module = nullptr;
};

PropSysState s_state;

}  // namespace

HRESULT FindDefinitionFolder(HINSTANCE) {
  CSymbolManager* manager = CSymbolManager::Current();
  if (!manager) return E_FAIL;
  // The program is one module here: its folder is the application folder,
  // which is also where the module's and the executable's names point.
  char folder[MAX_PATH];
  if (file_app_dir(folder, sizeof folder) != 0) return E_FAIL;
  std::string path = folder;
  while (!path.empty() && path.back() == '\\') path.pop_back();
  path += '\\';
  path += kDefinitionFolder;
  return manager->AddDefinitionFolder(path.c_str());
}

HRESULT LoadBaseDefinitions() {
  CSymbolManager* manager = CSymbolManager::Current();
  if (!manager) return E_FAIL;
  for (const char* file : g_rgszBaseDefinitionFiles) {
    const HRESULT hr = manager->LoadDefinitionFile(file, nullptr, nullptr, nullptr);
    if (FAILED(hr)) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Property definitions: base file '%s' was not found; the rest are not loaded.",
                   file);
      return hr;
    }
    // Its own report has told what is wrong; this says it at start-up too.
    if (hr != S_OK) OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Property definitions: base file '%s' has errors.", file);
  }
  return S_OK;
}

HRESULT SimPropSys_Initialize() {
  ++s_state.comUsers;
  application_handles_get(nullptr, &s_state.module);
  CSymbolManager* manager = CSymbolManager::Instance();
  HRESULT hr = manager ? RegisterBuiltinPropertyTypes(manager) : E_OUTOFMEMORY;
  if (SUCCEEDED(hr)) hr = CPropertySetFactoryTable::Create();
  if (FAILED(hr)) {
    SimPropSys_Uninitialize();
    return hr;
  }
  // The item tables of the modules below the property system read and
  // write through it from now on.
  simprop_item_services_install();
  if (SUCCEEDED(FindDefinitionFolder(s_state.module))) {
    LoadBaseDefinitions();
  } else {
    OZV_REPORT(DEBUGR_LEVEL_ERROR, "Property definitions: no PropDefs folder beside the program; none are loaded.");
  }
  return S_OK;
}

void SimPropSys_Uninitialize() {
  g_pSimPropItemServices = nullptr;
  CSymbolManager::DestroyInstance();
  CPropertySetFactoryTable::Destroy();
  s_state.module = nullptr;
  LONG users = s_state.comUsers.load();
  while (users > 0 && !s_state.comUsers.compare_exchange_weak(users, users - 1)) {
  }
}
