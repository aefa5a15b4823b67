#include "core/src/containers/containerfileinfo.h"

#include <cstring>
#include <string>

#include "core/src/api/apimem.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/apistr.h"
#include "core/src/containers/configkeys.h"

namespace {

constexpr std::size_t kModelPath = 256;

void copy_text(char* out, std::size_t size, const char* text) {
  string_copy_n(out, text ? text : "", static_cast<int>(size));
}

// The model folder joined with a name; unchanged when it cannot be made.
void model_path_set(char* out, const char* modelDir, const char* name) {
  char joined[260];
  if (file_path_make(joined, nullptr, modelDir, name, sizeof joined) == 0) copy_text(out, kModelPath, joined);
}

}  // namespace

CContainerFileInfo::CContainerFileInfo() {
  m_szRoot[0] = '\0';
  m_szFolder[0] = '\0';
  std::memset(&m_info, 0, sizeof m_info);
  std::memset(m_szModelPath, 0, sizeof m_szModelPath);
}

CContainerFileInfo::~CContainerFileInfo() { FreeParking(); }

void CContainerFileInfo::FreeParking() {
  if (m_pParkingTypes) memory_free_ptr(m_pParkingTypes);
  if (m_pParkingCodes) memory_free_ptr(m_pParkingCodes);
  m_pParkingTypes = nullptr;
  m_pParkingCodes = nullptr;
}

int CContainerFileInfo::Load(const char* root, const char* folder, int n) {
  if (root) copy_text(m_szRoot, sizeof m_szRoot, root);
  copy_text(m_szFolder, sizeof m_szFolder, folder);
  m_index = static_cast<std::uint32_t>(n);
  if (!LoadModelPaths())
    for (int i = 0; i <= MODEL_ENTRY_INTERIOR; ++i) m_szModelPath[i][0] = '\0';
  char category[64];
  if (!aircraft_file_info_load(m_szRoot, m_szFolder, n, category, &m_info)) return 0;
  LoadParkingTypes();
  LoadParkingCodes();
  return 1;
}

int CContainerFileInfo::LoadModelPaths() {
  char modelDir[260];
  config_key_get(m_szRoot, m_szFolder, static_cast<int>(m_index), ITEM_MODEL_DIR, 0, modelDir, sizeof modelDir);
  if (!modelDir[0]) return 0;
  char modelCfg[260];
  config_key_get(m_szRoot, m_szFolder, static_cast<int>(m_index), ITEM_MODEL_CFG, 0, modelCfg, sizeof modelCfg);
  if (!modelCfg[0]) {
    char* normal = m_szModelPath[MODEL_ENTRY_NORMAL];
    if (normal[0]) {
      char drive[260], folder[260], name[260];
      if (file_path_split(normal, drive, sizeof drive, folder, sizeof folder, name, sizeof name, nullptr) == 0) {
        if (char* dot = std::strrchr(name, '.')) *dot = '\0';
        model_path_set(normal, modelDir, name);
      }
    }
    return 1;
  }
  std::string cfg;
  if (!file_qualify(modelCfg, TYPE_CONFIG, cfg)) return 1;
  const struct {
    const char* key;
    int entry;
  } kKeys[] = {{"normal", MODEL_ENTRY_NORMAL}, {"interior", MODEL_ENTRY_INTERIOR}};
  for (const auto& k : kKeys) {
    char value[256] = {};
    configuration_string_get_private("models", k.key, value, sizeof value, cfg.c_str(), TYPE_CONFIG);
    if (value[0]) model_path_set(m_szModelPath[k.entry], modelDir, value);
  }
  return 1;
}

void CContainerFileInfo::LoadParkingTypes() {
  if (m_pParkingTypes) memory_free_ptr(m_pParkingTypes);
  m_cParkingTypes = 0;
  char text[256];
  config_key_get(m_szRoot, m_szFolder, static_cast<int>(m_index), 26, 0, text, sizeof text);
  std::int32_t codes[PARKING_TYPES_MAX];
  const int n = parking_types_parse(text, codes);
  if (n == 0) return;
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(n * sizeof(std::int32_t)), &block, 0) !=
          0 ||
      !block) {
    // No array, no count: readers never see a count without its codes.
    OZV_ASSERT_MSG(false, "pParkingType");
    return;
  }
  m_pParkingTypes = static_cast<std::int32_t*>(block);
  std::memcpy(m_pParkingTypes, codes, n * sizeof(std::int32_t));
  m_cParkingTypes = static_cast<std::uint32_t>(n);
}

void CContainerFileInfo::LoadParkingCodes() {
  if (m_pParkingCodes) memory_free_ptr(m_pParkingCodes);
  m_cParkingCodes = 0;
  char text[256];
  config_key_get(m_szRoot, m_szFolder, static_cast<int>(m_index), ITEM_ATC_PARKING_CODES, 0, text, sizeof text);
  PARKING_CODE codes[PARKING_CODES_MAX];
  const int n = parking_codes_parse(text, codes);
  if (n == 0) return;
  void* block = nullptr;
  if (memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(n * sizeof(PARKING_CODE)), &block, 0) !=
          0 ||
      !block) {
    OZV_ASSERT_MSG(false, "pParkingCode");
    return;
  }
  m_pParkingCodes = static_cast<PARKING_CODE*>(block);
  std::memcpy(m_pParkingCodes, codes, n * sizeof(PARKING_CODE));
  m_cParkingCodes = static_cast<std::uint32_t>(n);
}

void CContainerFileInfoCache::LoadFileInfo(TSmartPtr<CContainerFileInfo>* out, const char* root, const char* folder,
                                           int n) {
  if (!out) return;
  *out = nullptr;
  TSmartPtr<CContainerFileInfo> info = new CContainerFileInfo;
  if (!info || !info->Load(root, folder, n)) return;
  if (!m_aFileInfo.Add(info->GetTitle(), info, decltype(m_aFileInfo)::ADD_REFUSE))
    OZV_ASSERT_MSG(false, "m_aFileInfo.Add(pFileInfo->GetTitle(), pFileInfo)");
  *out = info;
}

void CContainerFileInfoCache::FindFileInfo(TSmartPtr<CContainerFileInfo>* out, const char* title) {
  if (!out) return;
  *out = nullptr;
  if (TSmartPtr<CContainerFileInfo>* found = m_aFileInfo.Find(title ? title : "")) *out = *found;
}
