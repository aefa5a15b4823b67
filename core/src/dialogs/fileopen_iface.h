// The common file-open dialog as the Zvk tools ask for it. Filled when the
// common dialogs are built into the program; while the slot is null no file
// can be chosen.
#pragma once

// (title, filter pairs "text\0pattern\0...\0", default extension, start
// path, chosen path out, its size): true when a file was chosen.
inline bool (*g_pfnFileOpenDialog)(const char* title, const char* filter, const char* defaultExtension,
                                   const char* startPath, char* chosen, int size) = nullptr;
