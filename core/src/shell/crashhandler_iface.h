// What the exception guard hands on to the crash handler and its report
// writer. Both are filled when those parts are built into the program;
// until then each slot is null and the guard leaves the fault to the
// system.
#pragma once

#include "core/src/platform/sys/fault.h"

// The crash handler's outer filter: decides whether a fault that was not
// skipped is handled (EXCEPTION_EXECUTE_HANDLER) or passed on.
inline LONG (*g_pfnOuterExceptionFilter)(EXCEPTION_POINTERS* pointers) = nullptr;

// The mini-dump writer: records the comment, then writes the dump of the
// fault with the program's build number.
inline void (*g_pfnWriteMiniDump)(const char* comment, DWORD code, EXCEPTION_POINTERS* pointers,
                                  DWORD buildNumber) = nullptr;
