// Fixed data of simulated objects and the cache that shares it.
#include "core/src/sim1/common/simfixeddata.h"

#include <cmath>

#include "core/src/api/config/config.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/api/text/apistr.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/sim1/common/modulesim.h"

CSimFixedDataCache* g_pSimFixedDataCache = nullptr;

namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;
constexpr int kCfgTextSize = 1024;

double read_number(CONFIG_READER* reader, const char* section, const char* key) {
  char text[kCfgTextSize] = "";
  if (!reader || reader->get_string(section, key, text, sizeof text) <= 0) return 0.0;
  return text_to_double(text);
}

// A value a float can hold; anything else (NaN, infinities, 1e400) reads
// as 0 with a report, so no block carries a value no caller can use.
float finite_float(double value, const char* key) {
  if (std::isfinite(value) && std::fabs(value) <= 3.0e38) return static_cast<float>(value);
  OZV_REPORT_F(DEBUGR_LEVEL_ERROR, "Sim1: %s is out of range; 0 is used", key);
  return 0.0f;
}

// The end of the decimal number at the start of `p` (after blanks), as the
// C library would read it but without its locale; `p` when there is none.
const char* number_end(const char* p) {
  const char* start = p;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') ++p;
  }
  if (p == digits || (p == digits + 1 && *digits == '.')) return start;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (*e >= '0' && *e <= '9') {
      while (*e >= '0' && *e <= '9') ++e;
      p = e;
    }
  }
  return p;
}

// Up to three numbers separated by runs of commas and blanks; missing ones
// are 0.
void read_eyepoint(const char* text, double out[3]) {
  out[0] = out[1] = out[2] = 0.0;
  const char* p = text;
  for (int i = 0; i < 3 && *p; ++i) {
    const char* end = number_end(p);
    if (end == p) break;
    out[i] = text_to_double(p);
    p = end;
    while (*p == ',' || *p == ' ' || *p == '\t') ++p;
  }
}

}  // namespace

int CZivAzostants::LoadBaseData(ModuleSim* sim, const char* title) {
  char path[260] = "";
  if (!sim || !sim->GetCfgFilePath(path, sizeof path)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "error getting container strings");
    return 0;
  }
  string_copy_n(m_szTitle, title ? title : "", sizeof m_szTitle);
  CONFIG_READER* reader = get_config_object(path, TYPE_CONFIG);
  m_fStaticCgHeight = finite_float(read_number(reader, "contact_points", "static_cg_height"), "static_cg_height");
  m_fStaticPitch = -finite_float(read_number(reader, "contact_points", "static_pitch") * kDegToRad, "static_pitch");
  char text[kCfgTextSize] = "";
  if (reader) reader->get_string("Views", "eyepoint", text, sizeof text);
  double offsets[3];
  read_eyepoint(text, offsets);
  const float longitudinal = finite_float(offsets[0], "eyepoint");
  const float lateral = finite_float(offsets[1], "eyepoint");
  const float vertical = finite_float(offsets[2], "eyepoint");
  float datum[3];
  sim->GetReferenceDatum(datum);
  m_vEyepoint[0] = datum[0] + lateral;
  m_vEyepoint[1] = datum[1] + vertical;
  m_vEyepoint[2] = datum[2] + longitudinal;
  return 1;
}

// --- the cache ----------------------------------------------------------------------

CSimFixedDataCache::~CSimFixedDataCache() {
  // Entries still held belong to live objects' blocks; only the map's own
  // entries are freed here.
  for (auto& e : m_map) delete e.value;
  m_map.Clear();
}

CSimFixedDataCache::Key CSimFixedDataCache::MakeKey(const char* category, const char* title) {
  char cutTitle[SIM_TITLE_SIZE];
  string_copy_n(cutTitle, title ? title : "", sizeof cutTitle);
  char text[SIM_TITLE_SIZE + 64];
  string_copy_n(text, category ? category : "", 64);
  // A separator no category name holds keeps "A"+"Bc" apart from "AB"+"c".
  string_concatenate_n(text, "\x1f", sizeof text);
  string_concatenate_n(text, cutTitle, sizeof text);
  return Key(text);
}

CZivAzostants* CSimFixedDataCache::FindFixedData(const char* category, const char* title) {
  CSimFixedData** entry = m_map.Find(MakeKey(category, title));
  if (!entry || !*entry) return nullptr;
  ++(*entry)->m_nRefCount;
  return (*entry)->m_pFixedData;
}

int CSimFixedDataCache::AddFixedData(const char* category, const char* title, CZivAzostants* block) {
  const Key key = MakeKey(category, title);
  CSimFixedData** existing = m_map.Find(key);
  if (existing && *existing) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, title ? title : "");
    return 0;
  }
  auto* entry = new CSimFixedData();
  entry->m_nRefCount = 1;
  entry->m_pFixedData = block;
  if (!m_map.Add(key, entry)) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "failed adding to simfixeddata cache");
    delete entry;
    return 0;
  }
  return 1;
}

int CSimFixedDataCache::RemoveFixedData(const char* category, const char* title) {
  const Key key = MakeKey(category, title);
  CSimFixedData** entry = m_map.Find(key);
  if (!entry || !*entry) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Error finding in cache");
    return 0;
  }
  if (--(*entry)->m_nRefCount > 0) return 1;
  delete *entry;
  const bool bSuccess = m_map.Remove(key);
  OZV_ASSERT(bSuccess);
  return 0;
}

int CSimFixedDataCache::GetRefCount(const char* category, const char* title) {
  CSimFixedData** entry = m_map.Find(MakeKey(category, title));
  return entry && *entry ? (*entry)->m_nRefCount : 0;
}

void sim_fixed_data_cache_create() {
  if (!g_pSimFixedDataCache) g_pSimFixedDataCache = new CSimFixedDataCache();
}

void sim_fixed_data_cache_destroy() {
  delete g_pSimFixedDataCache;
  g_pSimFixedDataCache = nullptr;
}

// --- the object's constants ---------------------------------------------------------

CZivAzostants* ModuleSim::LoadConstantsFromDisk(const char*) { return new CZivAzostants(); }

int ModuleSim::UnLoadConstantsCached() {
  delete m_pConstants;
  m_pConstants = nullptr;
  return 1;
}

int ModuleSim::LoadConstants(const char* title, CZivAzostants** out) {
  m_pConstants = nullptr;
  const char* category = m_Category.m_szName;
  int result = 0;
  CZivAzostants* cached = g_pSimFixedDataCache ? g_pSimFixedDataCache->FindFixedData(category, title) : nullptr;
  if (cached) {
    m_pConstants = cached;
    if (out) *out = cached;
    result = 1;
  } else {
    CZivAzostants* block = LoadConstantsFromDisk(title);
    if (!block) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "m_pConstants");
      return 0;
    }
    if (out) *out = block;
    m_pConstants = block;
    result = g_pSimFixedDataCache ? g_pSimFixedDataCache->AddFixedData(category, title, block) : 0;
    // The block keeps the title it is cached under even when its .cfg cannot
    // be read, so that giving it back finds its entry again.
    string_copy_n(block->m_szTitle, title ? title : "", sizeof block->m_szTitle);
    block->m_fStaticCgHeight = 0.0f;
    block->m_fStaticPitch = 0.0f;
    GetReferenceDatum(block->m_vEyepoint);
    if (title && title[0] != '\0') {
      const int loaded = block->LoadBaseData(this, title);
      result = result && loaded;
    }
  }
  if (!m_pConstants) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "failure adding simdata to cache");
    return 0;
  }
  if (!result) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "bSucceed");
  return result;
}

int ModuleSim::UnLoadConstants() {
  if (!g_pSimFixedDataCache) return 1;
  if (!m_pConstants) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "bad static data");
    return 0;
  }
  if (g_pSimFixedDataCache->RemoveFixedData(m_Category.m_szName, m_pConstants->m_szTitle) == 1) {
    m_pConstants = nullptr;
    return 1;
  }
  if (!UnLoadConstantsCached()) OZV_REPORT(DEBUGR_LEVEL_ASSERT, "UnLoadConstantsCached()");
  delete m_pConstants;
  m_pConstants = nullptr;
  return 1;
}
