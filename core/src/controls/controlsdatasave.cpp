// CControlsData::Save: one empty named section in a controls data document.
#include <cctype>
#include <cstring>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/controls/controlsdata.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropfile.h"
#include "core/src/propsys/simpropset.h"

namespace {

constexpr _SIMID SSID_CONTROLS_DATA = {0xFC1A5BDF, 0xEFFE, 0x489E, {0x9F, 0x6D, 0xBF, 0x1E, 0x18, 0xA5, 0x0B, 0xCC}};
constexpr DWORD kWriteXml = 0x00000080;

std::string without_trailing_separator(std::string s) {
  while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
  return s;
}

bool is_section(ISimPropertySet* set, const char* section) {
  SimProperty* name = nullptr;
  for (int i = 0; set->GetProperty(&SPID_SECTIONNAME, i, &name) == S_OK && name; ++i) {
    char* text = nullptr;
    if (SimProperty_GetText(name, &text) == S_OK && text && string_compare_ignore_case(text, section) == 0) return true;
  }
  return false;
}

}  // namespace

// The result is the write's: a document that could not be written is a
// failure. A file that exists but cannot be read is left as it is (its other
// sections would be lost by writing a new one over it).
HRESULT CControlsData::Save(const char* file, const char* section) {
  if (!file || !section || (!is_string_id(file) && !*file) || !*section) return E_FAIL;
  std::string name = is_string_id(file) ? resource_text_arg(file) : std::string(file);
  if (name.empty()) return E_FAIL;
  const std::string folder = without_trailing_separator(file_app_dir_string());
  if (folder.empty()) return E_FAIL;
  const std::string path = folder + "\\" + without_trailing_separator(name) + ".XML";

  ISimPropertySet* doc = nullptr;
  HRESULT result = SimPropertySet_ReadFile(path.c_str(), &SSID_DOCUMENT, nullptr, 0, nullptr, IID_ISimPropertySet,
                                           reinterpret_cast<void**>(&doc));
  if (FAILED(result) || !doc) {
    doc = nullptr;
    if (file_exist(path.c_str(), TYPE_NONE) == 0) {
      OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Controls data file %s cannot be read; it is kept as it is", path.c_str());
      return FAILED(result) ? result : E_FAIL;
    }
    result = SimPropertySet_Create(&SSID_DOCUMENT, 0, nullptr, &doc);
    if (FAILED(result) || !doc) return FAILED(result) ? result : E_FAIL;
    SimPropertySet_SetText(doc, &SPID_TYPE, nullptr, "Controls");
    SimPropertySet_SetText(doc, &SPID_DESCR, nullptr, "Controls Data File");
    SimPropertySet_SetText(doc, &SPID_FILENAME, nullptr, path.c_str());
  }

  ISimPropertySet* target = nullptr;
  for (int i = 0, n = doc->GetChildCount(&SSID_CONTROLS_DATA); i < n && !target; ++i) {
    ISimPropertySet* child = nullptr;
    if (doc->GetChild(&SSID_CONTROLS_DATA, i, &child) == S_OK && child) {
      if (is_section(child, section))
        target = child;
      else
        child->Release();
    }
  }
  if (target) {
    target->RemoveChildSets(&SPID_UNDEFINED);
  } else if (SUCCEEDED(doc->CreateChildSet(0, &SSID_CONTROLS_DATA, nullptr, nullptr, nullptr, &target)) && target) {
    SimPropertySet_SetText(target, &SPID_SECTIONNAME, nullptr, section);
  }
  if (target) target->Release();

  result = SimPropertySet_WriteFile(doc, path.c_str(), kWriteXml, nullptr);
  OZV_ASSERT_MSG(SUCCEEDED(result), "(((HRESULT)(SimPropertySet_WriteFile(pDocSet, path, 0x00000080, 0))) >= 0)");
  doc->Release();
  return result;
}
