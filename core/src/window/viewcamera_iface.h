// The camera system of a view as the model viewer sets it. Filled when the
// view module is built into the program; while the slot is null the view
// keeps its camera.
#pragma once

struct AWIND;

// Gives the view's camera system the camera definition named by its GUID
// text ("{XXXXXXXX-...}").
inline void (*g_pfnViewCameraDefinitionSet)(AWIND* view, const char* definitionGuid) = nullptr;
