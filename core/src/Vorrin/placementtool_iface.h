// What the property system needs of the object-placement tool: its resource
// module, which holds the default captions of new controls and the dialog
// templates of the property editor pages. The tool fills the slots when it
// starts; until then captions come back empty and pages cannot be created.
#pragma once

#include "core/src/api/text/resstring.h"

// The string table of the tool's resource module; null when not loaded.
inline RESOURCE_MODULE g_placementToolModule = nullptr;
// The module whose dialog templates the editor pages name; null until the
// tool first opens its main dialog.
inline HINSTANCE g_placementToolEditorInstance = nullptr;
