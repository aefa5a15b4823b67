#include "core/src/platform/sys/interlocked.h"

namespace plat::sys {

// cmpxchg16b (built with -mcx16 on x86-64). The __sync form is expanded
// inline rather than through libatomic, and sanitizers still see it as one
// atomic access.
BOOLEAN InterlockedCompareExchange128(volatile LONG64* destination, LONG64 exchangeHigh,
                                      LONG64 exchangeLow, LONG64* comparandResult) {
  using U128 = unsigned __int128;
  const U128 expected = (static_cast<U128>(static_cast<ULONGLONG>(comparandResult[1])) << 64) |
                        static_cast<ULONGLONG>(comparandResult[0]);
  const U128 desired = (static_cast<U128>(static_cast<ULONGLONG>(exchangeHigh)) << 64) |
                       static_cast<ULONGLONG>(exchangeLow);
  const U128 found =
      __sync_val_compare_and_swap(reinterpret_cast<volatile U128*>(destination), expected, desired);
  comparandResult[0] = static_cast<LONG64>(static_cast<ULONGLONG>(found));
  comparandResult[1] = static_cast<LONG64>(static_cast<ULONGLONG>(found >> 64));
  return found == expected ? 1 : 0;
}

}  // namespace plat::sys
