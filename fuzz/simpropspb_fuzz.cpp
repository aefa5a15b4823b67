// Binary property-set documents: any bytes after the magic read into a set
// tree or refused; what reads is written again and reads back; a load path
// is tried on the same bytes.
#include <cstddef>
#include <cstdint>

#include "core/src/api/files/memorystream.h"
#include "core/src/propsys/simpropbinary.h"
#include "fuzz/fuzz_streams.h"
#include "fuzz/propsys_fuzz_defs.h"

namespace {

constexpr _SIMID kDocument = {0xEE6FD77B, 0x14BB, 0x497C, {0xAE, 0x59, 0x0C, 0xCD, 0xD9, 0x0E, 0xAA, 0x68}};
constexpr _SIMID kGroup = {0xA0000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  propsys_fuzz::Setup();
  // The seeds are whole files: the magic is the caller's to check.
  if (size >= 2 && data[0] == 0xAC && data[1] == 0xEB) {
    data += 2;
    size -= 2;
  }
  IMemoryStream* in = fuzz_memory_stream(data, size);
  ISimPropertySet* set = nullptr;
  const HRESULT hr = SimPropertySet_ReadBinaryStream(in, nullptr, IID_ISimPropertySet, reinterpret_cast<void**>(&set));
  in->Release();
  if (FAILED(hr) && set) __builtin_trap();
  if (set) {
    IMemoryStream* out = nullptr;
    memory_stream_create(&out);
    if (SUCCEEDED(SimPropertySet_WriteBinaryStream(set, out, WRITE_BINARY))) {
      LARGE_INTEGER two{};
      two.QuadPart = 2;
      out->Seek(two, STREAM_SEEK_SET, nullptr);
      ISimPropertySet* again = nullptr;
      SimPropertySet_ReadBinaryStream(out, nullptr, IID_ISimPropertySet, reinterpret_cast<void**>(&again));
      if (again) again->Release();
    }
    out->Release();
    set->Release();
  }
  const _SIMID* path[] = {&kDocument, &kGroup};
  LoadPathPredicate predicate(path, 2);
  in = fuzz_memory_stream(data, size);
  set = nullptr;
  SimPropertySet_ReadBinaryStream(in, &predicate, IID_ISimPropertySet, reinterpret_cast<void**>(&set));
  if (set) set->Release();
  in->Release();
  return 0;
}
