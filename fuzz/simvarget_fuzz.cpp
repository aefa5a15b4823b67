// Any bytes as a client's variable requests to one object: reads and writes
// of every form with any id, unit, index and value, and the GUID adapter's
// eight operations with any GUID. Nothing is written past a buffer, a read
// that succeeds gives a number, and the object's position stays finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/src/include/lebytes.h"
#include "core/src/sim1/common/cvarget.h"
#include "core/src/sim1/common/modulesim.h"
#include "core/src/sim1/common/simvars.h"
#include "fuzz/fuzz_quiet.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr std::size_t kRequest = 36;
constexpr std::size_t kRoom = 256;
constexpr unsigned char kGuard = 0xA5;

bool guarded(const unsigned char* buffer, std::size_t from) {
  for (std::size_t k = from; k < kRoom + 16; ++k)
    if (buffer[k] != kGuard) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size < 1 || size > 64 * kRequest) return 0;
  ModuleSim sim(nullptr, "Airplane", data[0] & 1);
  CVarGet adapter(&sim);
  // One request: op, id, units, index, value, GUID.
  for (std::size_t at = 1; at + kRequest <= size; at += kRequest) {
    const uint8_t* r = data + at;
    const int op = r[0] % 16;
    const int id = static_cast<int>(LeLoad<std::int16_t>(r + 1));
    const int units = static_cast<int>(LeLoad<std::int16_t>(r + 3));
    const int index = static_cast<int>(LeLoad<std::int32_t>(r + 5));
    double value;
    std::memcpy(&value, r + 9, sizeof value);
    GUID guid;
    std::memcpy(&guid, r + 17, sizeof guid);
    if (r[33] & 1) {
      // Mostly the variables' own GUID family, so the ranges are reached.
      static const GUID family = {0, 0xdcf8, 0x11d9, {0xb3, 0xcb, 0x00, 0x07, 0xe9, 0x39, 0xd3, 0xe5}};
      const std::uint32_t first = 0x393bc000u + (guid.Data1 & 0x3fffu);
      guid = family;
      guid.Data1 = first;
    }
    // The record written comes from the rest of the input, ended.
    unsigned char record[kRoom + 16];
    std::memset(record, kGuard, sizeof record);
    const std::size_t tail = size - at - kRequest < kRoom - 1 ? size - at - kRequest : kRoom - 1;
    std::memcpy(record, r + kRequest, tail);
    record[tail] = 0;
    unsigned char out[kRoom + 16];
    std::memset(out, kGuard, sizeof out);
    double number = 0.0;
    const int textSize = r[34] % 64;
    int result = 0;
    switch (op) {
      case 0: result = sim.VarGet(id, units, &number, index); break;
      case 1: result = sim.VarGet(id, static_cast<void*>(out), index); break;
      case 2: result = sim.VarGet(id, units, reinterpret_cast<XYZF64*>(out)); break;
      case 3: result = sim.VarGet(id, reinterpret_cast<char*>(out), textSize, index); break;
      case 4: result = sim.VarSet(id, units, value, index); break;
      case 5: result = sim.VarSet(id, static_cast<const void*>(record), index); break;
      case 6: result = adapter.GetInteger(guid, reinterpret_cast<int*>(out)); break;
      case 7: result = adapter.GetRecord(guid, out, index); break;
      case 8: result = adapter.GetText(guid, reinterpret_cast<char*>(out), textSize, index); break;
      case 9: result = adapter.GetNumber(guid, units, &number, index); break;
      case 10: result = adapter.SetRecord(guid, record, index); break;
      case 11: result = adapter.SetStruct(guid, record, index); break;
      case 12: result = adapter.SetString(guid, record, index); break;
      case 13: result = adapter.SetNumber(guid, units, value, index); break;
      default: {
        int found = 0, foundIndex = 0;
        simvar_lookup_name(reinterpret_cast<const char*>(record), &found, &foundIndex);
        result = sim.VarGet(found, units, &number, foundIndex);
        break;
      }
    }
    check(result == 0 || result == -1 || result == 2 || result == static_cast<int>(E_INVALIDARG));
    if ((op == 0 || op == 9) && result == 0) check(!std::isnan(number));
    // The widest record is 36 bytes; texts stay within their size.
    check(guarded(out, op == 3 || op == 8 ? static_cast<std::size_t>(textSize) : 64));
    if ((op == 3 || op == 8) && result == 0 && textSize > 0) check(std::memchr(out, 0, textSize) != nullptr);
  }
  check(std::isfinite(sim.GetLatitudeRadians()) && std::fabs(sim.GetLatitudeRadians()) <= 1.5707963267948966);
  check(std::isfinite(sim.GetLongitudeRadians()) && std::isfinite(sim.GetAltitudeFeet()));
  check(std::isfinite(sim.m_vBodyVelocity.x) && std::isfinite(sim.m_vWorldVelocity.z));
  return 0;
}
