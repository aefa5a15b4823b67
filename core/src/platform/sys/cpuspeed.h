// The processor's identity as the system's processor key holds it (name,
// clock rate in MHz, vendor, "Family n Model n Stepping n"), read from
// /proc/cpuinfo, and a short measurement of the processor's speed that
// stands in for the system assessment, which this system does not have.
#pragma once

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

struct PROCESSOR_IDENTITY {
  char name[MAX_PATH];        // "ProcessorNameString"
  DWORD mhz;                  // "~MHz", 0 when unknown
  char vendor[MAX_PATH];      // "VendorIdentifier"
  char identifier[MAX_PATH];  // "Identifier"
};

// The first processor of a /proc/cpuinfo text. FALSE (identity zeroed) when
// the text names no processor.
BOOL ProcessorIdentityParse(const char* text, PROCESSOR_IDENTITY* identity);
// The same for this machine; FALSE when /proc/cpuinfo cannot be read.
BOOL ProcessorIdentityRead(PROCESSOR_IDENTITY* identity);

// The processor's effective clock in MHz from a short dependent-add run
// (a few milliseconds); 0 when it cannot be timed.
DWORD ProcessorSpeedMeasure();

}  // namespace plat::sys
