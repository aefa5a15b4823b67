// The exception guard that start-up, the message loop and shutdown run
// inside: integer division faults are stepped over, floating-point faults
// resume with the exceptions masked, and every other fault tells the main
// window and goes, when crash reporting is on, to the mini-dump writer and
// the crash handler. Also the simulation-state text of assertion reports.
#pragma once

#include "core/src/platform/sys/fault.h"

using GUARDED_FUNCTION = INT_PTR (*)(void* first, void* second, void* third);

// The function's result, or 0 when the filter chose to leave it.
INT_PTR run_guarded(GUARDED_FUNCTION function, void* first = nullptr, void* second = nullptr,
                    void* third = nullptr);

// EXCEPTION_CONTINUE_EXECUTION, EXCEPTION_CONTINUE_SEARCH or the crash
// handler's verdict. Runs on the faulting thread.
LONG application_exception_filter(DWORD code, EXCEPTION_POINTERS* pointers);

// Sets the dump comment ("Minidump: <program path>\r\n") and writes the dump
// with the program's build number.
void write_minidump(DWORD code, EXCEPTION_POINTERS* pointers);

// The crash-report switch: 1 from the start of Application::InitInstance
// until [MAIN] ReportErrors is read.
void crash_report_switch_set(DWORD value);
DWORD crash_report_switch_get();

// "System Time: <date> <time>\r\nSim Zulu: m/d/y h:mm". Nothing for a null
// buffer.
void FormatSimStateText(char* buffer, int size);

// Hands FormatSimStateText to the assertion reporter.
void exception_guard_init();
