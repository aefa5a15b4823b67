#include "core/src/shell/divtrap.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/src/api/debugr.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/stack.h"

// The divide-trap trace switch.
OZV_DBG_OBJ(0);

namespace {

struct ProgramImage {
  std::once_flag once;
  char name[MAX_PATH] = "";
  ULONGLONG base = 0;
};

struct DivTrapState {
  // Written by the faulting thread without a lock, as the filter runs
  // inside the fault; a lost count costs only a line of the dump.
  DIVTRAP_ENTRY log[DIVTRAP_LOG_SIZE] = {};
  ProgramImage image;
};
DivTrapState s;

BOOL first_module(const char*, ULONGLONG base, void* context) {
  *static_cast<ULONGLONG*>(context) = base;
  return FALSE;
}

const ProgramImage& program_image() {
  std::call_once(s.image.once, [] {
    char path[MAX_PATH] = "";
    if (plat::sys::GetExecutablePath(path, sizeof path)) {
      const char* slash = std::strrchr(path, '/');
      std::snprintf(s.image.name, sizeof s.image.name, "%s", slash ? slash + 1 : path);
    }
    plat::sys::EnumerateProcessModules(first_module, &s.image.base);
  });
  return s.image;
}

}  // namespace

DWORD divtrap_record(DWORD64 address) {
  const DWORD low = static_cast<DWORD>(address);
  // Address 0 marks the end of the used entries, so it cannot be counted.
  if (low == 0) return 0;
  for (DIVTRAP_ENTRY& entry : s.log) {
    if (entry.address == low) return ++entry.count;
    if (entry.address == 0) {
      entry.address = low;
      entry.count = 1;
      return 1;
    }
  }
  return 0;
}

LONG divtrap_skip_instruction(EXCEPTION_POINTERS* pointers) {
  if (!pointers || !pointers->ContextRecord) return 0;
  CONTEXT* context = pointers->ContextRecord;
  const BYTE* ip = reinterpret_cast<const BYTE*>(context->Rip);
  OZV_TRACE(3, "\nDiv - ");
  OZV_TRACE(3, "eip=%p - ", static_cast<const void*>(ip));
  DWORD64 length = 0;
  if (ip[0] == 0x66) {
    OZV_TRACE(3, "16-bit - ");
    ++ip;
    ++length;
  }
  if (ip[0] != 0xF6 && ip[0] != 0xF7) return 0;
  const int mod = ip[1] >> 6;
  const int reg = (ip[1] >> 3) & 7;
  const int rm = ip[1] & 7;
  OZV_TRACE(3, "op=%2.2x mod=%1.1d op2=%1.1d rm=%1.1d ", ip[0], mod, reg, rm);
  int base = -1;
  // A register operand (mod 3) has no SIB byte even when rm is 4; counting
  // one there would resume in the middle of the next instruction.
  if (rm == 4 && mod != 3) {
    const int ss = ip[2] >> 6;
    const int index = (ip[2] >> 3) & 7;
    base = ip[2] & 7;
    OZV_TRACE(3, "ss=%1.1d i=%1.1d b=%1.1d ", ss, index, base);
    ++length;
  }
  if (reg != 6 && reg != 7) {
    OZV_TRACE(3, "unhandled\n");
    return 0;
  }
  OZV_TRACE(3, "- ");
  switch (mod) {
    case 0:
      if (rm == 5 || (rm == 4 && base == 5)) {
        DWORD disp = 0;
        std::memcpy(&disp, ip + 2 + (rm == 4 ? 1 : 0), sizeof disp);
        OZV_TRACE(3, "disp32=%8.8x - ", disp);
        length += 4;
      }
      length += 2;
      break;
    case 1:
      OZV_TRACE(3, "disp8=%2.2x - ", ip[2 + (rm == 4 ? 1 : 0)]);
      length += 3;
      break;
    case 2:
      length += 6;
      break;
    default:
      length += 2;
      break;
  }
  context->Rip += length;
  OZV_TRACE(3, "RetRip = %p\n", reinterpret_cast<void*>(context->Rip));
  return -1;
}

void divtrap_location_text(DWORD64 address, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  const ProgramImage& image = program_image();
  // The offset is taken on the low 32 bits, as the log keeps them.
  const DWORD offset = static_cast<DWORD>(address) - static_cast<DWORD>(image.base);
  std::snprintf(buffer, static_cast<size_t>(size), "%08llX:%s + %X", static_cast<unsigned long long>(address),
                image.name, offset);
}

void divtrap_dump_log() {
  if (s.log[0].address == 0) return;
  const char* stars = "***********************************************************\r\n";
  plat::sys::OutputDebugStringA(stars);
  plat::sys::OutputDebugStringA("****  Divide by zero exception log\r\n");
  plat::sys::OutputDebugStringA(stars);
  plat::sys::OutputDebugStringA("Count Location\r\n");
  plat::sys::OutputDebugStringA("===== ============================\r\n");
  for (const DIVTRAP_ENTRY& entry : s.log) {
    if (entry.address == 0) break;
    char location[MAX_PATH + 64];
    divtrap_location_text(entry.address, location, sizeof location);
    char line[sizeof location + 32];
    std::snprintf(line, sizeof line, "%5u %s\r\n", entry.count, location);
    plat::sys::OutputDebugStringA(line);
  }
  divtrap_log_clear();
}

const DIVTRAP_ENTRY* divtrap_log() { return s.log; }

void divtrap_log_clear() { std::memset(s.log, 0, sizeof s.log); }
