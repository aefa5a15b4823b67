// What the rest of the program calls in the scenery front end and the world:
// requests, texture folders, objects, listeners and load errors. The scenery
// front end fills the table at its start-up and empties it at shutdown; while
// an entry is empty that part is not built or not started, and each caller
// takes the absent path its own code defines.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "core/src/api/latlonalt.h"
#include "core/src/platform/com/comtypes.h"
#include "core/src/platform/sys/wintypes.h"

// The world registry's load-error reporter as the property system calls it:
// a message about an object (or none) that failed to load, logged to
// "LoadErrors.log" or shown, as the world registry's settings say. The
// registry fills its entry when it starts; until then callers only keep
// their own reports. (object or none, format, arguments); the message is at
// most 1023 characters.
using ReportLoadErrorProc = void (*)(void* object, const char* format, va_list args);

class IWorldCallback;
class ISimSystemObject;
class ISimWorldObject;

struct SceneryServices {
  // callback_process: runs the queued completion callbacks, waiting for the
  // queue event first when asked.
  void (*CallbackProcess)(int wait) = nullptr;
  // fe_process_all_requests: waits on the front-end event and runs the
  // callbacks of finished requests until none are left.
  void (*FeProcessAllRequests)(DWORD waitMilliseconds, int flag) = nullptr;
  // WriteLibraryObjectList: "ObjectList.txt".
  void (*WriteLibraryObjectList)() = nullptr;
  // add_texture_directory (path, default slot): the row id, 0 when none.
  std::uint32_t (*AddTextureDirectory)(const char* path, int slot) = nullptr;
  // fe_release_texture_directory (id): false for an id of no row.
  bool (*FeReleaseTextureDirectory)(std::uint32_t id) = nullptr;
  // MagVarCache::Get (latitude and longitude in degrees, altitude): the
  // magnetic variation in degrees. Empty: no variation anywhere.
  double (*MagVarCacheGet)(double latitudeDegrees, double longitudeDegrees, double altitude) = nullptr;
  // The crash tests of an object moving over a step (position and attitude,
  // radius in metres, contact points, their count, the step's motion and
  // rotation, hit object out with a reference): against the scenery's crash
  // entries (only while the scenery database is ready) and against the world
  // objects around it. Non-zero on a hit. Empty: nothing is hit.
  int (*CheckCrashQz9)(const LATLONALTPBH* where, double radius, const void* points, int count, const XYZF64* motion,
                       const XYZF64* rotation, IUnknown** hit) = nullptr;
  int (*CrashCheckWorldObjects)(const LATLONALTPBH* where, double radius, const void* points, int count,
                                const XYZF64* motion, const XYZF64* rotation, IUnknown** hit) = nullptr;
  // WorldImpl::RemoveObject.
  void (*WorldRemoveObject)(ISimSystemObject* object) = nullptr;
  ReportLoadErrorProc ReportLoadError = nullptr;
  // WorldImpl::AddObjectListener and its removal twin: queue the change on
  // both of the world's object-notification lists.
  void (*WorldAddObjectListener)(IWorldCallback* listener) = nullptr;
  void (*WorldRemoveObjectListener)(IWorldCallback* listener) = nullptr;
  // The world's user object (no reference added), or null; null too while
  // there is no world.
  ISimWorldObject* (*WorldUserObjectGet)() = nullptr;
  // WorldImpl::ForEachAircraft: calls `fun` for each aircraft until it
  // answers true; false while there is no world.
  bool (*WorldForEachAircraft)(bool (*fun)(ISimSystemObject* object, void* user), void* user) = nullptr;
  // What the cameras read of objects: the position and attitude of a
  // registered object by id, and of an object a camera definition holds as
  // its position object. False when it is not known (empty: never known).
  bool (*WorldObjectPlacementGet)(std::uint32_t id, LATLONALTPBH* out) = nullptr;
  bool (*PositionObjectPlacementGet)(IUnknown* object, LATLONALTPBH* out) = nullptr;
  // The front end's two reset lists (CPriorityCallbacks::Add, priority below
  // 100000, and the removal of a callback found by its function): the start
  // list runs before the terrain is rebuilt, the complete list after it.
  bool (*FeResetStartCallbackAdd)(std::int32_t priority, void (*callback)(void*), void* userData) = nullptr;
  bool (*FeResetCompleteCallbackAdd)(std::int32_t priority, void (*callback)(void*), void* userData) = nullptr;
  bool (*FeResetStartCallbackRemove)(void (*callback)(void*)) = nullptr;
  bool (*FeResetCompleteCallbackRemove)(void (*callback)(void*)) = nullptr;
};
inline SceneryServices g_SceneryServices;
