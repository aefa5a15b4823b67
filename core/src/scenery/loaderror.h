// The world registry's load-error reporter as the property system calls it:
// a message about an object (or none) that failed to load, logged to
// "LoadErrors.log" or shown, as the world registry's settings say. The
// registry fills the slot when it starts; until then callers only keep
// their own reports.
#pragma once

#include <cstdarg>

// (object or none, format, arguments); the message is at most 1023
// characters.
using ReportLoadErrorProc = void (*)(void* object, const char* format, va_list args);
inline ReportLoadErrorProc g_pfnReportLoadError = nullptr;
