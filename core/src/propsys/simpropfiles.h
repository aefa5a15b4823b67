// File-system questions of the property system, asked through the virtual
// file system like every other file of the program.
#pragma once

#include "core/src/propsys/simprop.h"

// Whether a file or folder of that program path exists (any attributes).
bool SimFileExists(const char* path);
// Whether the path names an existing folder.
bool SimFolderExists(const char* path);
