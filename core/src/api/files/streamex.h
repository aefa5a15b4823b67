// IStreamEx: the stream interface of every file content in the program, the
// system's IStream extended by asynchronous reads and writes and by mapping
// the whole content into memory. MemStream (memstream.h) and FileStream
// (filestream.h) implement it.
#pragma once

#include "core/src/platform/com/stream.h"

struct IStreamEx : IStream {
  // Completion comes through `routine` in an alertable wait of the caller.
  virtual HRESULT ReadEx(void* buffer, DWORD count, OVERLAPPED* overlapped,
                         LPOVERLAPPED_COMPLETION_ROUTINE routine) = 0;
  virtual HRESULT WriteEx(const void* buffer, DWORD count, OVERLAPPED* overlapped,
                          LPOVERLAPPED_COMPLETION_ROUTINE routine) = 0;
  // The whole content as one block; each success adds a reference to the
  // stream, which UnmapMemory drops. `size` may be null.
  virtual HRESULT MemoryMap(void** data, DWORD* size) = 0;
  virtual HRESULT UnmapMemory(void* data) = 0;

 protected:
  ~IStreamEx() = default;
};

inline constexpr IID IID_IStreamEx = {0x64E3910F, 0x513F, 0x45E5, {0xB7, 0x34, 0x87, 0x76, 0xAC, 0x78, 0xE3, 0xFA}};

// CopyTo of both stream classes: 4096-byte chunks through `source`'s own
// Read, written to `target`. The result is that of the last Read or Write;
// a target that takes fewer bytes than it was given ends the copy with
// STG_E_MEDIUMFULL rather than losing them quietly.
HRESULT stream_copy_to(IStream* source, IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                       ULARGE_INTEGER* written);
