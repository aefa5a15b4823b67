// What the application shell's start-up, shutdown and model viewer need of
// the world and the scenery front end: the library-object list, the
// texture-directory table and removing an object from the world. Filled
// when they are built into the program; while a slot is null the step is
// skipped (no folder is registered: id 0).
#pragma once

#include <cstdint>

// WriteLibraryObjectList: "ObjectList.txt".
inline void (*g_pfnWriteLibraryObjectList)() = nullptr;
// add_texture_directory (path, default slot): the row id, 0 when none.
inline std::uint32_t (*g_pfnAddTextureDirectory)(const char* path, int slot) = nullptr;
// fe_release_texture_directory (id): false for an id of no row.
inline bool (*g_pfnFeReleaseTextureDirectory)(std::uint32_t id) = nullptr;

// WorldImpl::RemoveObject: removes a world object (here the user's
// container) and fires the object-removed event.
class CAircraftContainer;
inline void (*g_pfnWorldRemoveObject)(CAircraftContainer* object) = nullptr;
