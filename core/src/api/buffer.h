// Buffer: a growable byte buffer on the private heap with a write position.
// It owns its memory; copying it copies the whole capacity and starts the
// copy's length at 0.
#pragma once

#include "core/src/platform/sys/wintypes.h"

class Buffer {
 public:
  Buffer() = default;
  Buffer(const Buffer& other);
  Buffer& operator=(const Buffer& other);
  ~Buffer();

  // Exactly `size` bytes of capacity; the length stays. False (with "Out
  // of memory") when the heap gives no block; the buffer is then unchanged.
  bool Alloc(ULONGLONG size);
  // Appends at the length. A write that does not fit is reported ("Buffer
  // out of bounds") and writes nothing.
  bool Write(const void* source, ULONGLONG count);
  // Frees the memory: no data, capacity and length 0.
  void Free();

  BYTE* m_pData = nullptr;
  ULONGLONG m_cbCapacity = 0;
  ULONGLONG m_cbLength = 0;
};
