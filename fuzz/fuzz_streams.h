// Fuzz input as a memory stream positioned at its start, and as a property
// set read from XML text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/src/api/files/memorystream.h"
#include "core/src/propsys/simpropxml.h"

inline IMemoryStream* fuzz_memory_stream(const uint8_t* data, size_t size) {
  IMemoryStream* s = nullptr;
  if (FAILED(memory_stream_create(&s))) __builtin_trap();
  if (size) s->Write(data, static_cast<ULONG>(size), nullptr);
  LARGE_INTEGER zero{};
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
  return s;
}

// The set the text describes, or null (*hr, when given, takes the reader's
// answer).
inline ISimPropertySet* fuzz_read_property_set(const uint8_t* data, size_t size, HRESULT* hr = nullptr) {
  IMemoryStream* in = fuzz_memory_stream(data, size);
  ISimPropertySet* set = nullptr;
  const HRESULT read =
      SimPropertySet_ReadXMLStream(in, nullptr, nullptr, IID_ISimPropertySet, reinterpret_cast<void**>(&set));
  in->Release();
  if (hr) *hr = read;
  return set;
}
