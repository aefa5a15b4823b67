// Property-set documents in XML: any bytes read into a set tree or refused
// with a report; what reads can be written in each encoding and read back.
#include <cstddef>
#include <cstdint>

#include "core/src/api/files/memorystream.h"
#include "core/src/propsys/simpropxml.h"
#include "fuzz/fuzz_streams.h"
#include "fuzz/propsys_fuzz_defs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  propsys_fuzz::Setup();
  HRESULT hr = S_OK;
  ISimPropertySet* set = fuzz_read_property_set(data, size, &hr);
  if (SUCCEEDED(hr) != (set != nullptr)) __builtin_trap();
  if (set) {
    for (DWORD flags : {0u, WRITE_UTF8, WRITE_UNICODE}) {
      IMemoryStream* out = nullptr;
      memory_stream_create(&out);
      if (FAILED(SimPropertySet_WriteXMLStream(set, out, flags))) __builtin_trap();
      LARGE_INTEGER zero{};
      out->Seek(zero, STREAM_SEEK_SET, nullptr);
      ISimPropertySet* again = nullptr;
      SimPropertySet_ReadXMLStream(out, nullptr, nullptr, IID_ISimPropertySet, reinterpret_cast<void**>(&again));
      if (again) again->Release();
      out->Release();
    }
    set->Release();
  }
  return 0;
}
