// A COM stream over a private-heap buffer that grows with what is written
// into it; the writer then takes the whole content through GetBuffer.
#pragma once

#include "core/src/platform/com/stream.h"

struct IMemoryStream : IStream {
  // The content and its size; the buffer stays owned by the stream and
  // moves when the stream grows. E_INVALIDARG (both outputs cleared) when
  // either output is null.
  virtual HRESULT GetBuffer(void** buffer, DWORD* size) = 0;

 protected:
  ~IMemoryStream() = default;
};

inline constexpr IID IID_IMemoryStream = {
    0x56F53134, 0xE76C, 0x4097, {0x92, 0x3C, 0xE0, 0x9F, 0xE1, 0xFC, 0xA9, 0xCA}};

// A new empty stream with one reference, returned through `stream`; the
// result of asking the new object for IMemoryStream, or E_FAIL when the
// object could not be made.
HRESULT memory_stream_create(IMemoryStream** stream);
