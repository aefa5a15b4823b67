// Whole or partial reads of scenery files, on the background thread.
#pragma once

#include "core/src/scenery/frontend/requests.h"

struct IStream;

constexpr int CACHE_OPEN_OK = 1;
constexpr int CACHE_OPEN_FAILED = 3;
constexpr int CACHE_COPY_FAILED = 4;
constexpr UINT FE_STRING_OPEN_FAILED = 2953;

// Opens a scenery file found on disk or in a cabinet: 1 with the stream, 3
// when it is found nowhere or cannot be opened.
int cache_file_open(IStream** out, const char* name, int type, int mode);
// The same for a scenery file that must open: a failure is a broken
// installation, shown with message 2926, and the process ends.
int cache_file_open_abort(IStream** out, const char* name);
// The processor of file-read requests.
void cache_file_read(FE_REQUEST* request, int unused);
