// Fixed data: the constants of a simulated object that depend only on its
// kind, read once from its .cfg file and shared by every object of the same
// category and title through a counted cache. Main thread only.
#pragma once

#include "core/src/include/tstringkey.h"
#include "core/src/include/tvector.h"

class ModuleSim;

constexpr int SIM_TITLE_SIZE = 128;

// The common part of every constants block; plain data.
class CZivAzostants {
 public:
  // 1, or 0 when the container's .cfg path cannot be had.
  int LoadBaseData(ModuleSim* sim, const char* title);

  char m_szTitle[SIM_TITLE_SIZE] = "";
  float m_vEyepoint[3] = {};  // lateral, vertical, longitudinal
  float m_fStaticCgHeight = 0.0f;
  float m_fStaticPitch = 0.0f;  // radians, the negative of the configured degrees
};

struct SIM_FIXED_DATA : CZivAzostants {};

class CSimFixedData {
 public:
  int m_nRefCount = 0;
  CZivAzostants* m_pFixedData = nullptr;
};

// Blocks are kept under their category and title together: kinds that share
// a title (or the empty title) each have a block of their own class.
class CSimFixedDataCache {
 public:
  using Key = TStringKey<SIM_TITLE_SIZE + 64, 1>;

  CSimFixedDataCache() : m_map(5, 1) {}
  ~CSimFixedDataCache();
  CSimFixedDataCache(const CSimFixedDataCache&) = delete;
  CSimFixedDataCache& operator=(const CSimFixedDataCache&) = delete;

  // The block with one more reference, or null.
  CZivAzostants* FindFixedData(const char* category, const char* title);
  // 1 after entering a new entry with count 1; 0 when refused.
  int AddFixedData(const char* category, const char* title, CZivAzostants* block);
  // 1 while references remain; 0 when this was the last (the caller frees
  // the block) or when the title is not cached (the caller owns it).
  int RemoveFixedData(const char* category, const char* title);
  int GetRefCount(const char* category, const char* title);
  int GetCount() const { return m_map.GetCount(); }

  static Key MakeKey(const char* category, const char* title);

 private:
  TVectorMap<Key, CSimFixedData*> m_map;
};

// The one cache, between the simulation module's start-up and shutdown.
extern CSimFixedDataCache* g_pSimFixedDataCache;
void sim_fixed_data_cache_create();
void sim_fixed_data_cache_destroy();
