// The object spawner's process-wide data: the system-object map, which gives
// the objects of missions stable instance GUIDs. The spawner itself (object
// lists of flights and missions) is not built yet.
#pragma once

#include <cstdint>

#include "core/src/include/tvector.h"
#include "core/src/scenery/simworldobject_iface.h"

// GUID keys sort by their first eight bytes read as a little-endian 64-bit
// number, then by their last eight read the same way.
template <typename V>
struct TVectorMap_Defaults<GUID, V> {
  static std::uint64_t FirstHalf(const GUID& g) {
    return static_cast<std::uint64_t>(g.Data1) | static_cast<std::uint64_t>(g.Data2) << 32 |
           static_cast<std::uint64_t>(g.Data3) << 48;
  }
  static std::uint64_t SecondHalf(const GUID& g) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | g.Data4[i];
    return v;
  }
  static int CompareKeys(const GUID& a, const GUID& b) {
    const std::uint64_t a1 = FirstHalf(a), b1 = FirstHalf(b);
    if (a1 != b1) return a1 < b1 ? -1 : 1;
    const std::uint64_t a2 = SecondHalf(a), b2 = SecondHalf(b);
    if (a2 != b2) return a2 < b2 ? -1 : 1;
    return 0;
  }
  static int CompareItems(const V&, const V&) { return 0; }
};

class ObjectSpawner {
 public:
  using SystemObjectMap = TVectorMap<GUID, ISimSystemObject*>;

  // Plain pointers, no references: an object leaves the map before its
  // last release.
  static bool RegisterSystemObject(const GUID& guid, ISimSystemObject* object);
  static ISimSystemObject* LookupObjectByGuid(const GUID& guid);
  // S_OK with the GUID of the object with that id, else S_FALSE and `out`
  // untouched.
  static HRESULT GetSystemObjectGuid(OBJID id, GUID* out);
  // The object's GUID, made and registered the first time it is asked for.
  static void LookupSystemObject(ISimSystemObject* object, GUID* out);
  static void UnregisterSystemObject(ISimSystemObject* object);
  // Frees the map; the next registration makes a new one.
  static void DeleteStaticData();

 private:
  static inline SystemObjectMap* ms_parSystemObjectMap = nullptr;
};
