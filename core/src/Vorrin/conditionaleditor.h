// The mission builder's conditional editor as the property system calls it:
// its name-list callback, which turns a property's id into its qualified
// name and adds it to the list control given as user data (answers 1). The
// tool fills the entry when it starts; until then nothing is listed.
#pragma once

struct SymbolInfo;

using ConditionalNameListCallback = int (*)(const SymbolInfo* info, void* listControl);
struct VorrinServices {
  int (*ConditionalNameListCallback)(const SymbolInfo* info, void* listControl) = nullptr;
};
inline VorrinServices g_VorrinServices;
