// Serialised buffers: any bytes read as a sequence of strings, blobs,
// values and rectangles stop at the end without reading past it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/src/api/debugr.h"
#include "core/src/api/serialize.h"
#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_quiet_reporting();
  if (size == 0) return 0;
  Buffer b;
  if (!b.Alloc(size) || !b.Write(data, size)) return 0;
  b.m_cbLength = 0;
  SerializedBlob blob;
  for (int step = 0; b.m_cbLength < b.m_cbCapacity && step < 64; ++step) {
    const ULONGLONG before = b.m_cbLength;
    bool ok = false;
    switch (data[step % size] % 4) {
      case 0: {
        std::string s;
        ok = Deserialize_impl(b, &s);
        break;
      }
      case 1:
        ok = Deserialize_impl(b, &blob);
        break;
      case 2: {
        double d;
        ok = DeserializeIntrinsic(b, &d);
        break;
      }
      default: {
        Rect2D r;
        ok = r.Deserialize(b);
        break;
      }
    }
    if (b.m_cbLength > b.m_cbCapacity || (!ok && b.m_cbLength != before)) __builtin_trap();
    if (!ok) break;
  }
  serialized_blob_free(&blob);
  return 0;
}
