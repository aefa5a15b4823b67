// MemStream: an IStreamEx over a block of memory (borrowed or owned), a
// buffered read-only window onto a byte range of a parent stream, or a
// stream whose first bytes come from memory and the rest straight from the
// parent. Positions and sizes are 32-bit.
#pragma once

#include "core/src/api/files/streamex.h"
#include "core/src/include/tmemorypool.h"

// Read's answer when it starts at the end: a status, not a failure.
constexpr HRESULT MEMSTREAM_AT_END = 38;
// The size argument of MemStream_Create that takes the size from the
// parent (or the buffer).
constexpr DWORD MEMSTREAM_SIZE_DERIVED = 0xFFFFFFFFu;
// Buffer of a window when none is asked for.
constexpr DWORD MEMSTREAM_WINDOW_BUFFER = 4096;

class MemStream final : public IStreamEx {
  OZV_MEMORY_POOL(MemStream, 128, 21);

 public:
  MemStream(DWORD size, DWORD flags, void* buffer, DWORD bufferSize, IStream* parent, DWORD parentOffset);
  ~MemStream();
  MemStream(const MemStream&) = delete;
  MemStream& operator=(const MemStream&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
  HRESULT Write(const void* data, ULONG count, ULONG* written) override;
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
  HRESULT SetSize(ULARGE_INTEGER newSize) override;
  HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
  HRESULT Commit(DWORD commitFlags) override;
  HRESULT Revert() override;
  HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
  HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
  HRESULT Stat(STATSTG* statistics, DWORD statFlags) override;
  HRESULT Clone(IStream** stream) override;
  HRESULT ReadEx(void* buffer, DWORD count, OVERLAPPED* overlapped, LPOVERLAPPED_COMPLETION_ROUTINE routine) override;
  HRESULT WriteEx(const void* buffer, DWORD count, OVERLAPPED* overlapped,
                  LPOVERLAPPED_COMPLETION_ROUTINE routine) override;
  HRESULT MemoryMap(void** data, DWORD* size) override;
  HRESULT UnmapMemory(void* data) override;

 private:
  bool ReadParent(DWORD position, void* into, DWORD count, DWORD* got, HRESULT* hr);

  LONG m_iRef = 1;
  BYTE* m_pBuffer = nullptr;
  DWORD m_dwBufferStart = 0;
  DWORD m_dwBufferSize = 0;
  DWORD m_dwBufferSizeAlloc = 0;
  DWORD m_dwFlagsAndAttributes = 0;
  IStream* m_pParent = nullptr;
  DWORD m_dwParentOffset = 0;
  DWORD m_dwSize = 0;
  DWORD m_dwPosition = 0;
  bool m_bBufferFromCache = false;
};

// A new stream with one reference, or null when the pool has no block.
// `flags`: FILE_ATTRIBUTE_READONLY, FILE_FLAG_DELETE_ON_CLOSE (the stream
// frees `buffer`), FILE_FLAG_NO_BUFFERING (bytes past the buffer come
// straight from the parent).
IStream* MemStream_Create(DWORD size, DWORD flags, void* buffer, DWORD bufferSize, IStream* parent,
                          DWORD parentOffset);

// Gives the blocks the memory-stream buffer cache keeps back to the heap
// (the shell does this at shutdown).
void memstream_buffer_cache_flush();
