// Start-up and shutdown of the property system: the symbol manager with the
// value types, the set creators, the "PropDefs" folder and the base
// definition files.
#pragma once

#include "core/src/propsys/simprop.h"

// The base definition files, loaded in this order.
extern const char* const g_rgszBaseDefinitionFiles[25];

HRESULT SimPropSys_Initialize();
void SimPropSys_Uninitialize();
// Adds the "PropDefs" folder beside the program to the definition folders.
HRESULT FindDefinitionFolder(HINSTANCE module);
// Loads the 25 base files; stops at the first that cannot be found.
HRESULT LoadBaseDefinitions();
