// The system-object map: instance GUIDs of objects, sorted by GUID.
#include "core/src/scenery/world/objectspawner.h"

#include "core/src/api/debugr.h"
#include "core/src/platform/com/com.h"

namespace {

// Entries match by the id the object reports; an object without an id (0)
// matches only itself, or every id-less object would share one GUID.
bool entry_is(ISimSystemObject* entry, OBJID id, ISimSystemObject* self) {
  if (!entry) return false;
  if (id == INVALID_OBJECT_ID) return self && entry == self;
  return object_id(entry) == id;
}

template <typename Map>
int find_entry(Map* map, OBJID id, ISimSystemObject* self) {
  if (!map) return -1;
  for (int i = 0; i < map->GetCount(); ++i)
    if (entry_is(map->At(i).value, id, self)) return i;
  return -1;
}

}  // namespace

bool ObjectSpawner::RegisterSystemObject(const GUID& guid, ISimSystemObject* object) {
  if (!ms_parSystemObjectMap) ms_parSystemObjectMap = new SystemObjectMap(5, TVector<int>::GROWTH_DOUBLING);
  if (!ms_parSystemObjectMap) return false;
  return ms_parSystemObjectMap->Add(guid, object);
}

ISimSystemObject* ObjectSpawner::LookupObjectByGuid(const GUID& guid) {
  if (!ms_parSystemObjectMap) return nullptr;
  ISimSystemObject** found = ms_parSystemObjectMap->Find(guid);
  return found ? *found : nullptr;
}

HRESULT ObjectSpawner::GetSystemObjectGuid(OBJID id, GUID* out) {
  const int index = find_entry(ms_parSystemObjectMap, id, nullptr);
  if (index < 0) return S_FALSE;
  if (out) *out = ms_parSystemObjectMap->At(index).key;
  return S_OK;
}

void ObjectSpawner::LookupSystemObject(ISimSystemObject* object, GUID* out) {
  if (!object) return;
  const int index = find_entry(ms_parSystemObjectMap, object_id(object), object);
  if (index >= 0) {
    if (out) *out = ms_parSystemObjectMap->At(index).key;
    return;
  }
  GUID guid{};
  const HRESULT made = plat::com::CoCreateGuid(&guid);
  OZV_ASSERT(made >= 0);
  if (made < 0) return;
  RegisterSystemObject(guid, object);
  if (out) *out = guid;
}

void ObjectSpawner::UnregisterSystemObject(ISimSystemObject* object) {
  if (!object) return;
  const int index = find_entry(ms_parSystemObjectMap, object_id(object), object);
  if (index >= 0) ms_parSystemObjectMap->GetVector().Remove(index);
}

void ObjectSpawner::DeleteStaticData() {
  if (!ms_parSystemObjectMap) return;
  OZV_ASSERT_MSG(ms_parSystemObjectMap->GetCount() == 0, "ms_parSystemObjectMap->Size() == 0");
  delete ms_parSystemObjectMap;
  ms_parSystemObjectMap = nullptr;
}
