// Mapping documents: loading and saving a map's section, the fall-back
// order of documents and the folders they live in.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/src/academy/analytics_iface.h"
#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/resstring.h"
#include "core/src/controls/controls.h"
#include "core/src/controls/controlsdata.h"
#include "core/src/controls/controlsmap.h"
#include "core/src/controls/controlsquery.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropfile.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropset.h"


namespace {

constexpr _SIMID SSID_CONTROLS_MAP = {0xF3BE0FDB, 0x7830, 0x4A83, {0xB7, 0xF7, 0x37, 0x29, 0xB1, 0x46, 0xA9, 0x3F}};
constexpr _SIMID SSID_ENTRY = {0x1984E1D4, 0x5999, 0x4713, {0x88, 0x0B, 0xBE, 0xAF, 0x0E, 0x42, 0x14, 0xA1}};
constexpr _SIMID SPID_KEY = {0xF2E1EBE9, 0x12C7, 0x494C, {0x9C, 0x53, 0xFC, 0xB7, 0x29, 0xB3, 0x92, 0xD8}};
constexpr _SIMID SPID_DOWN = {0x0A7730A4, 0x3FBA, 0x402C, {0xBF, 0x9D, 0x78, 0xED, 0x3A, 0x02, 0xF6, 0x24}};
constexpr _SIMID SPID_DOWNVAL = {0xD2F20C11, 0xBCF7, 0x4FC2, {0xA8, 0xF0, 0x5D, 0xD9, 0xF9, 0x92, 0xF3, 0x9C}};
constexpr _SIMID SPID_UP = {0x7DB895C3, 0xBB76, 0x49ED, {0x9A, 0x3B, 0x8C, 0xBD, 0xBB, 0xD4, 0xB7, 0x32}};
constexpr _SIMID SPID_UPVAL = {0xED13713A, 0xC0FD, 0x40BB, {0xBD, 0xAD, 0xA7, 0x16, 0x21, 0xA9, 0x7D, 0x6C}};
constexpr _SIMID SPID_JOYMAPWORD = {0xC1D13FD8, 0xC84D, 0x4007, {0x88, 0xE0, 0x92, 0x87, 0x7F, 0x7A, 0xFA, 0x02}};
constexpr _SIMID SSID_AXIS = {0x8B06D8A9, 0x7D8F, 0x44A4, {0xBD, 0x8B, 0x28, 0x32, 0x01, 0x49, 0x92, 0x2C}};
constexpr _SIMID SPID_AXNAME = {0xF92D63E2, 0x3379, 0x4BDD, {0xAA, 0xD4, 0x4D, 0x23, 0xE6, 0x22, 0xCB, 0x2E}};
constexpr _SIMID SPID_INDEX = {0xDFF8359E, 0x57F0, 0x4526, {0xBC, 0x54, 0x31, 0x31, 0x10, 0xDD, 0xE8, 0x83}};
constexpr _SIMID SPID_AXEVENT = {0x71DC2834, 0x4478, 0x412C, {0x98, 0xEA, 0x56, 0x89, 0x6C, 0x07, 0x53, 0x21}};
constexpr _SIMID SPID_AXSCALE = {0xC736EEF5, 0x9CDC, 0x41E9, {0x85, 0x98, 0x8D, 0x2C, 0x09, 0xA8, 0xF2, 0x8A}};
constexpr _SIMID SPID_AXNULL = {0x2D2C7DD5, 0x9D51, 0x45A7, {0xA7, 0x36, 0x41, 0x97, 0x13, 0xF3, 0x4F, 0xA0}};
constexpr _SIMID SPID_DOWNRPT = {0x2F146BA7, 0x09CD, 0x46C8, {0xB2, 0x46, 0xD9, 0x90, 0xC8, 0xA9, 0xD4, 0xAE}};
constexpr _SIMID SSID_POV = {0xB5800D8C, 0x743B, 0x4BBF, {0xB3, 0xF0, 0x72, 0x30, 0xF4, 0x93, 0xEC, 0xAB}};
constexpr _SIMID SPID_POVSCALE = {0x3321125C, 0xD264, 0x4893, {0xB7, 0x30, 0x38, 0x51, 0xB3, 0x22, 0xF8, 0x1F}};

constexpr DWORD kWriteXml = 0x00000080;
constexpr int TYPE_XMLX = 63;
constexpr UINT IDS_MAPPINGS_SUBFOLDER = 305;
constexpr UINT IDS_MAPPINGS_DEFAULT = 306;
constexpr HRESULT kNoProperty = static_cast<HRESULT>(0x83600FB9);

// The fixed debug keys of the main keyboard map: their ids have no token
// names, so they are never written back.
constexpr struct {
  const char* key;
  std::uint32_t event;
} kFixedKeys[] = {{"CTRL+VK_ADD", 66888}, {"CTRL+VK_SUBTRACT", 66889}, {"CTRL+VK_MULTIPLY", 66890}};

// A child set reference released at scope end.
struct SetRef {
  ISimPropertySet* p = nullptr;
  SetRef() = default;
  explicit SetRef(ISimPropertySet* s) : p(s) {}
  ~SetRef() {
    if (p) p->Release();
  }
  SetRef(const SetRef&) = delete;
  SetRef& operator=(const SetRef&) = delete;
  ISimPropertySet* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

bool property_is(ISimPropertySet* set, const _SIMID* id, const _SIMID* type) {
  SimProperty* prop = nullptr;
  return set->FindProperty(id, nullptr, &prop) == S_OK && prop && SimProperty_IsType(prop, type);
}

bool is_text(const SimProperty* p) { return SimProperty_IsType(p, &STID_TEXT) || SimProperty_IsType(p, &STID_MLTEXT); }

// LONG or ULONG, as the reader accepts both for indices.
bool read_index(ISimPropertySet* set, LONG* value) {
  SimProperty* prop = nullptr;
  if (set->FindProperty(&SPID_INDEX, nullptr, &prop) != S_OK || !prop) return false;
  if (SimProperty_IsType(prop, &STID_LONG)) return SimProperty_GetLong(prop, value) == S_OK;
  if (SimProperty_IsType(prop, &STID_ULONG)) {
    ULONG u = 0;
    if (SimProperty_GetULong(prop, &u) != S_OK) return false;
    *value = static_cast<LONG>(u);
    return true;
  }
  return false;
}

template <typename T>
void read_long(ISimPropertySet* set, const _SIMID* id, T* out) {
  LONG v = 0;
  if (SimPropertySet_GetLong(set, id, nullptr, 0, &v) == S_OK) *out = static_cast<T>(v);
}

HRESULT GetEvent(ISimPropertySet* set, const _SIMID* id, std::uint32_t required, std::uint32_t* event,
                 std::uint32_t* flags) {
  if (!set) return E_POINTER;
  SimProperty* prop = nullptr;
  HRESULT hr = set->FindProperty(id, nullptr, &prop);
  if (hr != S_OK || !prop) return FAILED(hr) ? hr : kNoProperty;
  char* text = nullptr;
  hr = SimProperty_GetText(prop, &text);
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  CControlsQuery* q = controls_get_query();
  const std::uint32_t id_ = q->GetTokenIDFromStr(text);
  std::uint32_t tokenFlags = 0;
  if (id_ && q->GetTokenFlags(id_, &tokenFlags) == S_OK && (required == 0 || (tokenFlags & required))) {
    *event = id_;
    if (flags) *flags = tokenFlags & 0x3F;
    return S_OK;
  }
  *event = 0;
  if (flags) *flags = 0;
  return id_ ? E_FAIL : S_OK;
}

bool SetEvent(ISimPropertySet* set, const _SIMID* id, std::uint32_t event) {
  if (!event) return true;
  const char* name = controls_get_event_name_impl(event);
  if (!name) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Unknown event 0x%08X has no token name", event);
    return false;
  }
  return SimPropertySet_SetText(set, id, nullptr, name) == S_OK;
}

void set_long(ISimPropertySet* set, const _SIMID* id, const char* what, LONG value) {
  if (SimPropertySet_SetLong(set, id, nullptr, value) != S_OK) OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to write %s", what);
}

void set_event(ISimPropertySet* set, const _SIMID* id, const char* what, std::uint32_t event) {
  if (!SetEvent(set, id, event)) OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Failed to write %s", what);
}

SetRef new_child(ISimPropertySet* parent, const _SIMID* ssid) {
  ISimPropertySet* child = nullptr;
  if (FAILED(parent->CreateChildSet(0, ssid, nullptr, nullptr, nullptr, &child))) child = nullptr;
  return SetRef(child);
}

bool section_named(ISimPropertySet* set, const std::string& name) {
  SimProperty* prop = nullptr;
  for (int i = 0; set->GetProperty(&SPID_SECTIONNAME, i, &prop) == S_OK && prop; ++i) {
    char* text = nullptr;
    if (is_text(prop) && SimProperty_GetText(prop, &text) == S_OK && text &&
        string_compare_ignore_case(text, name.c_str()) == 0)
      return true;
    prop = nullptr;
  }
  return false;
}

ISimPropertySet* find_section(ISimPropertySet* doc, const std::string& name) {
  for (int i = 0, n = doc->GetChildCount(&SSID_CONTROLS_MAP); i < n; ++i) {
    ISimPropertySet* child = nullptr;
    if (doc->GetChild(&SSID_CONTROLS_MAP, i, &child) != S_OK || !child) continue;
    if (section_named(child, name)) return child;
    child->Release();
  }
  return nullptr;
}

std::string config_text(const char* key) {
  char buffer[MAX_PATH] = "";
  if (configuration_string_get("CONTROLS", key, buffer, sizeof buffer) <= 0) buffer[0] = '\0';
  return buffer;
}

void write_both_keys(const char* name) {
  configuration_string_set("CONTROLS", "Controls_Default", name);
  configuration_string_set("CONTROLS", "Controls_Current", name);
}

void report_device(const std::string& instance) {
  IAnalyticsProvider* provider =
      g_AcademyServices.AnalyticsProviderInstance ? g_AcademyServices.AnalyticsProviderInstance() : nullptr;
  if (!provider) return;
  const ANALYTICS_PAIR pair = {"device", instance.c_str()};
  provider->SendEvent("DeviceName", &pair, 1);
}

// The named events of every controls data object, each once: an alias
// names an id that the token table already named.
std::vector<std::uint32_t> named_events() {
  std::vector<std::uint32_t> ids;
  std::unordered_set<std::uint32_t> seen;
  const auto& list = controls_data_list();
  for (int i = 0; i < list.GetCount(); ++i)
    list[i]->ForEachNamedEvent([&](std::uint32_t id) {
      if (seen.insert(id).second) ids.push_back(id);
    });
  return ids;
}

}  // namespace

bool CControlsMap::MappingsDir(char* name, char* path, bool programFolder) {
  if (!path) return false;
  path[0] = '\0';
  if (name && !name[0]) resource_string_get(IDS_MAPPINGS_DEFAULT, name, MAX_PATH);
  char folder[MAX_PATH];
  const char* sub = programFolder ? nullptr : reinterpret_cast<const char*>(static_cast<std::uintptr_t>(IDS_MAPPINGS_SUBFOLDER));
  if (file_shell_path_make(programFolder ? SHELL_FOLDER_APPLICATION : SHELL_FOLDER_APPDATA, folder, sizeof folder,
                           sub, nullptr) != 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Unable to get directory.");
    return false;
  }
  if (file_exist(folder, TYPE_FOLDER) != 0) {
    char tree[MAX_PATH];
    std::memcpy(tree, folder, sizeof tree);
    if (!directory_create_tree(tree, nullptr))
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "0x00000000 == directory_create(szDirectory)");
  }
  std::string out = folder;
  if (name && name[0]) {
    if (!out.empty() && out.back() != '\\') out += '\\';
    out += name;
  }
  if (out.size() >= MAX_PATH) return false;
  std::memcpy(path, out.c_str(), out.size() + 1);
  return true;
}

HRESULT CControlsMap::Load(const char* name) {
  if (m_pszSectionName.empty() || m_eType == ICONTROLSMAP_MODE_UNKNOWN) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NULL!=m_pszSectionName && ICONTROLSMAP_MODE_UNKNOWN!=m_eType");
    return E_FAIL;
  }
  return LoadInternal(name, false) ? S_OK : E_FAIL;
}

HRESULT CControlsMap::LoadDefault() { return LoadInternal(nullptr, true) ? S_OK : E_FAIL; }

HRESULT CControlsMap::LoadDefaultInto(JOYMAP* map) {
  if (!map) return E_FAIL;
  JOYMAP* own = m_JoyMap;
  m_JoyMap = map;
  const bool loaded = LoadInternal(nullptr, true);
  m_JoyMap = own;
  return loaded ? S_OK : E_FAIL;
}

bool CControlsMap::LoadInternal(const char* name, bool defaultOnly) {
  char path[MAX_PATH];
  if (!defaultOnly) {
    if (name && *name) {
      char n[MAX_PATH];
      string_copy_n(n, name, sizeof n);
      if (MappingsDir(n, path, false) && LoadFile(path, TYPE_XML)) return true;
    }
    char current[MAX_PATH];
    if (controls_current_get(current) == S_OK && MappingsDir(current, path, false) && LoadFile(path, TYPE_XML))
      return true;
  }
  char d[MAX_PATH];
  string_copy_n(d, config_text("Controls_Default").c_str(), sizeof d);
  if (MappingsDir(d, path, true) && LoadFile(path, TYPE_XML)) {
    if (!defaultOnly) write_both_keys(d);
    if (m_eType == ICONTROLSMAP_TYPE_JOYSTICK && m_mode == ICONTROLSMAP_MODE_NORMAL) report_device(m_instanceName);
    return true;
  }
  string_copy_n(d, config_text("Controls_Default").c_str(), sizeof d);
  if (d[0] && MappingsDir(d, path, false) && LoadFile(path, TYPE_XMLX)) return true;
  d[0] = '\0';
  if (!MappingsDir(d, path, false)) return false;
  if (!defaultOnly) write_both_keys(d);
  return false;
}

bool CControlsMap::LoadFile(const char* pathWithoutExtension, int fileType) {
  if (!pathWithoutExtension) return false;
  const std::string path = std::string(pathWithoutExtension) + get_file_extension(fileType);
  ISimPropertySet* doc = nullptr;
  const HRESULT hr = SimPropertySet_ReadFile(path.c_str(), &SSID_DOCUMENT, nullptr, SIMPROP_READ_XML_ONLY, nullptr,
                                             IID_ISimPropertySet, reinterpret_cast<void**>(&doc));
  if (FAILED(hr) || !doc) {
    // A missing document is the normal way to the next one; a broken one
    // is worth a line.
    if (file_exist(path.c_str(), TYPE_NONE) == 0)
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Controls mapping document %s cannot be read (0x%08X); the next one is tried",
                   path.c_str(), static_cast<unsigned>(hr));
    return false;
  }
  bool loaded = false;
  if (m_eType == ICONTROLSMAP_TYPE_KEYBOARD) {
    loaded = LoadSection_Keyboard(doc);
  } else if (m_eType == ICONTROLSMAP_TYPE_JOYSTICK) {
    loaded = LoadSection_Joystick(doc);
  } else {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "FALSE");
  }
  if (loaded && m_eType == ICONTROLSMAP_TYPE_KEYBOARD && m_mode == ICONTROLSMAP_MODE_NORMAL) {
    for (const auto& fixed : kFixedKeys) {
      KBDKEYEVT e{};
      if (!KeyTokens_StringToKBDKEYEVT(fixed.key, &e)) continue;
      e.down_event = fixed.event;
          // The document's own assignment of the combination wins.
      if (!m_keys.count(controls_map_packed_key(e))) Register(e);
    }
  }
  doc->Release();
  return loaded;
}

ISimPropertySet* CControlsMap::FindMapSet(ISimPropertySet* doc) {
  std::vector<std::string> candidates{m_pszSectionName};
  if (m_eType == ICONTROLSMAP_TYPE_JOYSTICK) {
    const bool slew = m_mode == ICONTROLSMAP_MODE_SLEW;
    candidates.push_back(m_instanceName + (slew ? " SLEW" : ""));
    std::string generic = m_gamepad ? "Generic Gamepad" : "Generic";
    candidates.push_back(generic + (slew ? " SLEW" : ""));
  }
  for (const std::string& c : candidates)
    if (ISimPropertySet* s = find_section(doc, c)) return s;
  return nullptr;
}

bool CControlsMap::LoadSection_Keyboard(ISimPropertySet* doc) {
  SetRef section(FindMapSet(doc));
  if (!section) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Desired Keyboard Map not found under document");
    return false;
  }
  Clear();
  bool any = false;
  for (int i = 0, n = section->GetChildCount(&SSID_ENTRY); i < n; ++i) {
    ISimPropertySet* raw = nullptr;
    if (section->GetChild(&SSID_ENTRY, i, &raw) != S_OK || !raw) continue;
    SetRef entry(raw);
    KBDKEYEVT e{};
    char* key = nullptr;
    if (SimPropertySet_GetText(entry.p, &SPID_KEY, nullptr, 0, &key) == S_OK && key)
      KeyTokens_StringToKBDKEYEVT(key, &e);
    GetEvent(entry.p, &SPID_DOWN, 0, &e.down_event, nullptr);
    read_long(entry.p, &SPID_DOWNVAL, &e.down_value);
    GetEvent(entry.p, &SPID_UP, 0, &e.up_event, nullptr);
    read_long(entry.p, &SPID_UPVAL, &e.up_value);
    if (e.HasKeys() && (e.down_event || e.up_event)) {
      Register(e);
      any = true;
    }
  }
  return any;
}

bool CControlsMap::LoadSection_Joystick(ISimPropertySet* doc) {
  SetRef section(FindMapSet(doc));
  if (!section) return false;
  JOYMAP* map = m_JoyMap;
  if (!map) return true;
  LONG word = 0;
  map->map_word = SimPropertySet_GetLong(section.p, &SPID_JOYMAPWORD, nullptr, 0, &word) == S_OK
                      ? static_cast<std::uint32_t>(word)
                      : 0;

  for (int i = 0, n = section->GetChildCount(&SSID_AXIS); i < n; ++i) {
    ISimPropertySet* raw = nullptr;
    if (section->GetChild(&SSID_AXIS, i, &raw) != S_OK || !raw) continue;
    SetRef axis(raw);
    LONG c = -1;
    SimProperty* prop = nullptr;
    for (int k = 0; c < 0 && axis->GetProperty(&SPID_AXNAME, k, &prop) == S_OK && prop; ++k) {
      char* text = nullptr;
      if (!is_text(prop) || SimProperty_GetText(prop, &text) != S_OK || !text) continue;
      for (int a = 0; a < 8; ++a)
        if ((map->axis_mask & (1u << a)) && string_compare_ignore_case(text, g_ControlsAxisNames[a]) == 0) {
          c = a;
          break;
        }
    }
    if (c < 0 && !read_index(axis.p, &c)) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT,
                 "(((HRESULT)(SimPropertySet_GetLong(pMapAxisSet, SPID_INDEX, 0, 0, &i))) >= 0)");
      continue;
    }
    if (c < 0 || c >= 8) continue;
    if (GetEvent(axis.p, &SPID_AXEVENT, 3, &map->axis_event[c], nullptr) == S_OK) {
      read_long(axis.p, &SPID_AXSCALE, &map->axis_scale[c]);
      read_long(axis.p, &SPID_AXNULL, &map->axis_null_zone[c]);
      // The axis arithmetic holds only for these ranges: a null zone of 256
      // or more would divide by zero or less, a larger scale overflow.
      const std::int32_t scale = std::clamp(map->axis_scale[c], -127, 127);
      const std::int32_t zone = std::clamp(map->axis_null_zone[c], 0, 127);
      if (scale != map->axis_scale[c] || zone != map->axis_null_zone[c]) {
        OZV_REPORT_F(DEBUGR_LEVEL_ERROR,
                     "Section %s, axis %d: sensitivity %d and null zone %d held to %d and %d",
                     m_pszSectionName.c_str(), static_cast<int>(c), static_cast<int>(map->axis_scale[c]),
                     static_cast<int>(map->axis_null_zone[c]), static_cast<int>(scale), static_cast<int>(zone));
        map->axis_scale[c] = scale;
        map->axis_null_zone[c] = zone;
      }
    }
  }

  for (int i = 0, n = section->GetChildCount(&SSID_ENTRY); i < n; ++i) {
    ISimPropertySet* raw = nullptr;
    if (section->GetChild(&SSID_ENTRY, i, &raw) != S_OK || !raw) continue;
    SetRef entry(raw);
    LONG b = -1;
    if (SimPropertySet_GetLong(entry.p, &SPID_INDEX, nullptr, 0, &b) != S_OK || b < 0 || b > 31) continue;
    GetEvent(entry.p, &SPID_DOWN, 0, &map->button_down_event[b], nullptr);
    read_long(entry.p, &SPID_DOWNVAL, &map->button_down_event_subcode[b]);
    read_long(entry.p, &SPID_DOWNRPT, &map->button_down_repeat[b]);
    GetEvent(entry.p, &SPID_UP, 0, &map->button_up_event[b], nullptr);
    read_long(entry.p, &SPID_UPVAL, &map->button_up_event_subcode[b]);
  }

  for (int i = 0, n = section->GetChildCount(&SSID_POV); i < n; ++i) {
    ISimPropertySet* raw = nullptr;
    if (section->GetChild(&SSID_POV, i, &raw) != S_OK || !raw) continue;
    SetRef pov(raw);
    LONG k = -1;
    if (!read_index(pov.p, &k) || k < 0 || k > 3) continue;
    std::uint32_t flags = 0;
    if (GetEvent(pov.p, &SPID_DOWN, 0, &map->pov_move_event[k], &flags) == S_OK)
      map->pov_continuous[k] = (flags & 0x30) ? 1 : 0;
    if (!map->pov_continuous[k]) {
      GetEvent(pov.p, &SPID_UP, 0, &map->pov_release_event[k], nullptr);
      read_long(pov.p, &SPID_DOWNVAL, &map->pov_move_event_subcode[k]);
      read_long(pov.p, &SPID_UPVAL, &map->pov_release_event_subcode[k]);
    }
    if (property_is(pov.p, &SPID_POVSCALE, &STID_FLOAT)) {
      float scale = 0;
      if (SimPropertySet_GetFloat(pov.p, &SPID_POVSCALE, nullptr, 0, &scale) == S_OK)
        map->pov_move_event_scale[k] = scale;
    }
    read_long(pov.p, &SPID_DOWNRPT, &map->pov_move_repeat[k]);
  }
  return true;
}

// The result is the write's. A document that exists but cannot be read is
// left alone: writing a new one over it would lose every other section.
HRESULT CControlsMap::Save(const char* name) {
  OZV_ASSERT_MSG(m_pDocSet == nullptr, "NULL==m_pDocSet");
  if (m_pszSectionName.empty() || m_eType == ICONTROLSMAP_MODE_UNKNOWN) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "NULL!=m_pszSectionName && ICONTROLSMAP_MODE_UNKNOWN!=m_eType");
    return E_FAIL;
  }
  char doc[MAX_PATH] = "";
  if (name && *name) {
    string_copy_n(doc, name, sizeof doc);
  } else if (controls_current_get(doc) != S_OK) {
    return E_FAIL;
  }
  char folderPath[MAX_PATH];
  if (!MappingsDir(doc, folderPath, false)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "CControlsMap::Save(): MappingsDir failed!");
    return E_FAIL;
  }
  const std::string path = std::string(folderPath) + get_file_extension(TYPE_XML);

  ISimPropertySet* set = nullptr;
  HRESULT result = SimPropertySet_ReadFile(path.c_str(), &SSID_DOCUMENT, nullptr, SIMPROP_READ_XML_ONLY, nullptr,
                                           IID_ISimPropertySet, reinterpret_cast<void**>(&set));
  if (FAILED(result) || !set) {
    set = nullptr;
    if (file_exist(path.c_str(), TYPE_NONE) == 0) {
      OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Controls mapping document %s cannot be read; it is kept and not saved over",
                   path.c_str());
      return FAILED(result) ? result : E_FAIL;
    }
    result = SimPropertySet_Create(&SSID_DOCUMENT, 0, nullptr, &set);
    if (FAILED(result) || !set) return FAILED(result) ? result : E_FAIL;
    SimPropertySet_SetText(set, &SPID_TYPE, nullptr, "Controls");
    SimPropertySet_SetText(set, &SPID_DESCR, nullptr, "Controls Mapping File");
    // The path and, as reading would give it, the name: the next save of
    // the same map then writes the same bytes.
    UpdateSetFilenameAndID(set, path.c_str());
  }
  m_pDocSet = set;
  if (m_eType == ICONTROLSMAP_TYPE_KEYBOARD)
    SaveSection_Keyboard();
  else if (m_eType == ICONTROLSMAP_TYPE_JOYSTICK)
    SaveSection_Joystick();
  result = SimPropertySet_WriteFile(m_pDocSet, path.c_str(), kWriteXml, nullptr);
  OZV_ASSERT_MSG(SUCCEEDED(result), "(((HRESULT)(SimPropertySet_WriteFile(m_pDocSet, path, 0x00000080, 0))) >= 0)");
  m_pDocSet->Release();
  m_pDocSet = nullptr;
  return result;
}

ISimPropertySet* CControlsMap::SaveSection() {
  if (ISimPropertySet* found = find_section(m_pDocSet, m_pszSectionName)) {
    found->RemoveChildSets(&SPID_UNDEFINED);
    OZV_ASSERT_MSG(found->GetChildCount(&SPID_UNDEFINED) == 0, "0 == pSet->GetChildCount(NULL)");
    return found;
  }
  SetRef made = new_child(m_pDocSet, &SSID_CONTROLS_MAP);
  if (!made) return nullptr;
  SimPropertySet_SetText(made.p, &SPID_SECTIONNAME, nullptr, m_pszSectionName.c_str());
  ISimPropertySet* s = made.p;
  made.p = nullptr;
  return s;
}

void CControlsMap::SaveSection_Keyboard() {
  SetRef section(SaveSection());
  if (!section || m_keys.empty()) return;
  const std::vector<std::uint32_t> events = named_events();
  OZV_ASSERT_MSG(!events.empty(), "0 != count");
  // Assignments by the event they are written under, in ascending packed key.
  std::map<std::uint32_t, std::vector<const KBDKEYEVT*>> byEvent;
  for (const auto& [key, e] : m_keys) {
    const std::uint32_t under = e.down_event ? e.down_event : e.up_event;
    if (under) byEvent[under].push_back(&e);
  }
  for (std::uint32_t id : events) {
    auto it = byEvent.find(id);
    if (it == byEvent.end() || !controls_get_event_name_impl(id)) continue;
    for (const KBDKEYEVT* e : it->second) {
      SetRef entry = new_child(section.p, &SSID_ENTRY);
      if (!entry) continue;
      if (e->HasKeys()) {
        char text[256];
        KeyTokens_KBDKEYEVTToString(e, text);
        if (SimPropertySet_SetText(entry.p, &SPID_KEY, nullptr, text) != S_OK)
          OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to write SPID_KEY");
      }
      if (e->down_event && controls_get_event_name_impl(e->down_event)) {
        set_event(entry.p, &SPID_DOWN, "SPID_DOWN", e->down_event);
        set_long(entry.p, &SPID_DOWNVAL, "SPID_DOWNVAL", static_cast<LONG>(e->down_value));
      }
      if (e->up_event && controls_get_event_name_impl(e->up_event)) {
        set_event(entry.p, &SPID_UP, "SPID_UP", e->up_event);
        set_long(entry.p, &SPID_UPVAL, "SPID_UPVAL", static_cast<LONG>(e->up_value));
      }
    }
  }
}

void CControlsMap::SaveSection_Joystick() {
  SetRef section(SaveSection());
  const JOYMAP* map = m_JoyMap;
  if (!section || !map) return;
  if (map->map_word) set_long(section.p, &SPID_JOYMAPWORD, "SPID_JOYMAPWORD", static_cast<LONG>(map->map_word));
  for (int a = 0; a < 8; ++a) {
    if (!map->axis_event[a]) continue;
    SetRef axis = new_child(section.p, &SSID_AXIS);
    if (!axis) continue;
    if (SimPropertySet_SetText(axis.p, &SPID_AXNAME, nullptr, g_ControlsAxisNames[a]) != S_OK)
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to write SPID_AXNAME");
    set_long(axis.p, &SPID_INDEX, "SPID_INDEX", a);
    set_event(axis.p, &SPID_AXEVENT, "SPID_AXEVENT", map->axis_event[a]);
    set_long(axis.p, &SPID_AXSCALE, "SPID_AXSCALE", map->axis_scale[a]);
    set_long(axis.p, &SPID_AXNULL, "SPID_AXNULL", map->axis_null_zone[a]);
  }
  for (int b = 0; b < 32; ++b) {
    if (!map->button_down_event[b] && !map->button_up_event[b]) continue;
    SetRef entry = new_child(section.p, &SSID_ENTRY);
    if (!entry) continue;
    set_long(entry.p, &SPID_INDEX, "SPID_INDEX", b);
    set_event(entry.p, &SPID_DOWN, "SPID_DOWN", map->button_down_event[b]);
    set_long(entry.p, &SPID_DOWNVAL, "SPID_DOWNVAL", map->button_down_event_subcode[b]);
    set_long(entry.p, &SPID_DOWNRPT, "SPID_DOWNRPT", map->button_down_repeat[b]);
    set_event(entry.p, &SPID_UP, "SPID_UP", map->button_up_event[b]);
    set_long(entry.p, &SPID_UPVAL, "SPID_UPVAL", map->button_up_event_subcode[b]);
  }
  for (int k = 0; k < 4; ++k) {
    if (!map->pov_move_event[k] && !map->pov_release_event[k]) continue;
    SetRef pov = new_child(section.p, &SSID_POV);
    if (!pov) continue;
    const bool continuous = map->pov_continuous[k] != 0;
    set_long(pov.p, &SPID_INDEX, "SPID_INDEX", k);
    set_event(pov.p, &SPID_DOWN, "SPID_DOWN", map->pov_move_event[k]);
    if (!continuous) set_long(pov.p, &SPID_DOWNVAL, "SPID_DOWNVAL", map->pov_move_event_subcode[k]);
    if (SimPropertySet_SetFloat(pov.p, &SPID_POVSCALE, nullptr, map->pov_move_event_scale[k]) != S_OK)
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Failed to write SPID_POVSCALE");
    set_long(pov.p, &SPID_DOWNRPT, "SPID_DOWNRPT", map->pov_move_repeat[k]);
    if (!continuous) {
      set_event(pov.p, &SPID_UP, "SPID_UP", map->pov_release_event[k]);
      set_long(pov.p, &SPID_UPVAL, "SPID_UPVAL", map->pov_release_event_subcode[k]);
    }
  }
}
