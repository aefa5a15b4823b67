// What the program keeps of one catalogue entry once a container of it is
// wanted: where it lives, its record, its model files and its ATC parking
// lists. Shared and counted; the cache keeps one per title for the run.
// Main thread only.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/src/containers/acfileinfo.h"
#include "core/src/containers/parkinglists.h"
#include "core/src/include/tmemorypool.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/include/tstringkey.h"
#include "core/src/include/tvector.h"

constexpr int MODEL_ENTRY_NORMAL = 0;
constexpr int MODEL_ENTRY_INTERIOR = 2;
constexpr int MODEL_ENTRY_COUNT = 4;

class CContainerFileInfo {
  OZV_MEMORY_POOL(CContainerFileInfo, 32, 21);

 public:
  CContainerFileInfo();
  virtual ~CContainerFileInfo();
  CContainerFileInfo(const CContainerFileInfo&) = delete;
  CContainerFileInfo& operator=(const CContainerFileInfo&) = delete;

  // 1 when loaded, 0 when the entry has no title.
  int Load(const char* root, const char* folder, int n);
  // 0 when the entry has no model folder, else 1.
  int LoadModelPaths();
  void LoadParkingTypes();
  void LoadParkingCodes();

  const char* GetTitle() const { return m_info.title; }
  const char* GetRoot() const { return m_szRoot; }
  const char* GetFolder() const { return m_szFolder; }
  std::uint32_t GetIndex() const { return m_index; }
  const AC_FILE_INFO& GetInfo() const { return m_info; }
  const char* GetModelPath(int entry) const { return m_szModelPath[entry]; }
  // Readers test the arrays: they are null when the count is 0.
  std::uint32_t GetParkingTypeCount() const { return m_cParkingTypes; }
  const std::int32_t* GetParkingTypes() const { return m_pParkingTypes; }
  std::uint32_t GetParkingCodeCount() const { return m_cParkingCodes; }
  const PARKING_CODE* GetParkingCodes() const { return m_pParkingCodes; }

  std::atomic<LONG> m_cRef{0};

 private:
  void FreeParking();

  char m_szRoot[256];
  char m_szFolder[256];
  std::uint32_t m_index = 0;
  AC_FILE_INFO m_info;
  char m_szModelPath[MODEL_ENTRY_COUNT][256];
  std::uint32_t m_cParkingTypes = 0;
  std::int32_t* m_pParkingTypes = nullptr;
  std::uint32_t m_cParkingCodes = 0;
  PARKING_CODE* m_pParkingCodes = nullptr;
};

class CContainerFileInfoCache {
 public:
  CContainerFileInfoCache() : m_aFileInfo(TVector<int>::DEFAULT_GROWTH_RATE, TVector<int>::GROWTH_DOUBLING) {}
  // A new, loaded and cached object of entry N, or null when it does not
  // load. A title already cached is asserted; the new object serves the
  // caller and the cache keeps the first.
  void LoadFileInfo(TSmartPtr<CContainerFileInfo>* out, const char* root, const char* folder, int n);
  // The cached object of the title (case ignored), or null.
  void FindFileInfo(TSmartPtr<CContainerFileInfo>* out, const char* title);
  // Drops every cached reference.
  void Clear() { m_aFileInfo.Clear(); }
  int GetCount() const { return m_aFileInfo.GetCount(); }

 private:
  TVectorMap<TStringKey<256, 1>, TSmartPtr<CContainerFileInfo>> m_aFileInfo;
};
