// The parts of the world that are not built yet, as the registry calls
// them: its views and world-object loaders, the object spawner, and the
// scenery database with its regions. While an entry is empty the registry
// takes the absent path: an IWorld operation reports once and answers 0;
// the registry's own steps (filing objects in regions) do nothing; no
// region exists.
#pragma once

#include <cstdint>

#include "core/src/scenery/world/iworld.h"

class CSceneryRegion;
struct AWIND;

struct WorldServices {
  // The scenery database's reset of the terrain-dependent batches of every
  // region (its third virtual operation). Empty: no database.
  void (*SceneryDataBaseResetTerrainBatches)() = nullptr;
  // CSceneryRegion::AutogenObjCallBack (request, region, object data): the
  // completion of an autogen object request. Empty: no scenery regions.
  void (*RegionAutogenObjCallBack)(void* request, void* region, void* objectData) = nullptr;
  // --- views and world-object loaders -------------------------------------
  void (*RegisterWorldObjectLoader)(WorldObjectLoader* loader) = nullptr;
  void (*UnregisterWorldObjectLoader)(WorldObjectLoader* loader) = nullptr;
  void (*FlushWorldObjectLoader)(std::uint32_t priority) = nullptr;
  void (*DoneLoadingNotification)(const QMID* cell, std::uint32_t priority) = nullptr;
  DWORD (*GetPendingLoadCount)() = nullptr;
  void (*UpdateViewCenters)() = nullptr;
  // Messages 355 and 356: a 3D view window opened or closed.
  void (*CreateView)(AWIND* window) = nullptr;
  void (*DestroyView)(AWIND* window) = nullptr;

  // --- the object spawner ---------------------------------------------------
  // Starts a spawner for an object list; false when none could be made.
  bool (*Create)(ISimPropertySet* objectList, std::uint32_t count, FlightFileInfo* flightInfo,
                 OBJECT_SPAWNER_CALLBACK callback, void* userData) = nullptr;

  // --- the scenery database and its regions ----------------------------------
  // CSceneryDataBase::GetRegion: the region of the cell, made when missing;
  // null when it cannot be had.
  CSceneryRegion* (*GetRegion)(const QMID& cell, std::uint32_t flags) = nullptr;
  // CSceneryDataBase::findRegion: the region of the cell, or null; none is made.
  CSceneryRegion* (*FindRegion)(const QMID& cell) = nullptr;
  // CSceneryRegion::AddWorldObject and RemoveWorldObject on the region's
  // class multimap; the removal is false when the region did not list it.
  void (*RegionAddWorldObject)(CSceneryRegion* region, ISimWorldObject* object) = nullptr;
  bool (*RegionRemoveWorldObject)(CSceneryRegion* region, ISimWorldObject* object) = nullptr;
  // Calls `each` for the region's world objects in multimap order: those
  // of `classId`, or all of them when `allClasses`.
  void (*RegionForEachWorldObject)(CSceneryRegion* region, bool allClasses, ClassId classId,
                                   void (*each)(void* context, ISimWorldObject* object), void* context) = nullptr;
};
inline WorldServices g_WorldServices;
