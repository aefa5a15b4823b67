// What shutdown calls of the XUI runtime: the registered visuals and the
// runtime's own end. Filled when the runtime starts; empty until then.
#pragma once

class CXuiObjectData;

// XuiVisualRegistryAt (index): the registered visual's object data, null
// past the end.
inline CXuiObjectData* (*g_pfnXuiVisualRegistryAt)(int index) = nullptr;
// CXuiObjectData::Release.
inline void (*g_pfnXuiObjectDataRelease)(CXuiObjectData* data) = nullptr;
// XuiVisualRegistryFree.
inline void (*g_pfnXuiVisualRegistryFree)() = nullptr;
// xui_shutdown: unregisters the message-box button class, uninitialises
// the runtime, releases its font renderer and device objects.
inline void (*g_pfnXuiShutdown)() = nullptr;
// Set once visuals were registered.
inline int g_bXuiVisualsRegistered = 0;
