// The divide trap: integer division faults are stepped over (the division
// has no result and its destination registers keep their old values) and
// every fault address is counted in a log of 1024 entries.
#pragma once

#include "core/src/platform/sys/fault.h"

constexpr int DIVTRAP_LOG_SIZE = 1024;

struct DIVTRAP_ENTRY {
  DWORD address;  // low 32 bits of the faulting instruction pointer; 0 ends the used part
  DWORD count;
};

// Counts a fault at `address`; returns the new count, 0 when the log is full.
DWORD divtrap_record(DWORD64 address);
// -1 after moving the instruction pointer past a recognised DIV or IDIV,
// 0 when the instruction is not one this trap knows how to step over.
LONG divtrap_skip_instruction(EXCEPTION_POINTERS* pointers);
// Prints the log to the debug output and empties it.
void divtrap_dump_log();
// "<address>:<program> + <offset>" for a fault address.
void divtrap_location_text(DWORD64 address, char* buffer, int size);
// Tests: the log's entries.
const DIVTRAP_ENTRY* divtrap_log();
void divtrap_log_clear();
