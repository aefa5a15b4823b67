#include "core/src/api/files/memstream.h"

#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/api/files/filebgl.h"
#include "core/src/include/heapcache.h"
#include "core/src/platform/sys/interlocked.h"

OZV_DBG_OBJ(0);

namespace {

constexpr DWORD kKnownFlags = FILE_ATTRIBUTE_READONLY | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_NO_BUFFERING;

// Only memory streams use it. Made on first use and kept for the run, so
// streams still alive while the process ends can give their blocks back.
THeapCache<0>& buffer_cache() {
  static THeapCache<0>* cache = new THeapCache<0>;
  return *cache;
}

bool seek_to(IStream* s, ULONGLONG position, ULONGLONG* at = nullptr) {
  LARGE_INTEGER move;
  move.QuadPart = static_cast<LONGLONG>(position);
  ULARGE_INTEGER now{};
  if (FAILED(s->Seek(move, STREAM_SEEK_SET, &now))) return false;
  if (at) *at = now.QuadPart;
  return true;
}

}  // namespace

MemStream::MemStream(DWORD size, DWORD flags, void* buffer, DWORD bufferSize, IStream* parent, DWORD parentOffset)
    : m_dwBufferSize(bufferSize),
      m_dwBufferSizeAlloc(bufferSize),
      m_dwFlagsAndAttributes(flags),
      m_dwParentOffset(parentOffset),
      m_dwSize(size) {
  OZV_ASSERT((flags & ~kKnownFlags) == 0);
  if (buffer) {
    OZV_ASSERT(bufferSize != 0 && bufferSize != 0xFFFFFFFF);
    m_pBuffer = static_cast<BYTE*>(buffer);
  } else {
    OZV_ASSERT(!(flags & FILE_FLAG_NO_BUFFERING));
    m_dwBufferSizeAlloc = bufferSize ? bufferSize : parent ? MEMSTREAM_WINDOW_BUFFER : size;
    OZV_ASSERT(m_dwBufferSizeAlloc != 0xFFFFFFFF);
    if (m_dwBufferSizeAlloc == 0xFFFFFFFF) {
      // Four gigabytes were never meant; the stream stays without memory.
      m_dwBufferSizeAlloc = 0;
    } else {
      m_pBuffer = static_cast<BYTE*>(buffer_cache().Allocate(m_dwBufferSizeAlloc));
    }
    m_dwFlagsAndAttributes |= FILE_FLAG_DELETE_ON_CLOSE;
    m_dwBufferSize = 0;
    m_bBufferFromCache = true;
  }
  if (parent) {
    m_pParent = parent;
    parent->AddRef();
    if (size == MEMSTREAM_SIZE_DERIVED) {
      LARGE_INTEGER zero;
      zero.QuadPart = 0;
      ULARGE_INTEGER end{};
      // A parent shorter than the offset gives an empty window, and one
      // past 4 GiB a window as large as 32 bits allow.
      ULONGLONG length = 0;
      if (SUCCEEDED(parent->Seek(zero, STREAM_SEEK_END, &end)) && end.QuadPart > parentOffset)
        length = end.QuadPart - parentOffset;
      m_dwSize = length > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(length);
    }
    m_dwFlagsAndAttributes |= FILE_ATTRIBUTE_READONLY;
  } else if (size == MEMSTREAM_SIZE_DERIVED) {
    m_dwSize = m_dwBufferSizeAlloc;
  }
}

MemStream::~MemStream() {
  OZV_ASSERT(m_iRef == 0);
  if ((m_dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) && m_pBuffer) {
    if (m_bBufferFromCache) {
      buffer_cache().Free(m_pBuffer);
    } else {
      memory_free_ptr(m_pBuffer);
    }
  }
  m_pBuffer = nullptr;
  if (m_pParent) m_pParent->Release();
  m_pParent = nullptr;
}

IStream* MemStream_Create(DWORD size, DWORD flags, void* buffer, DWORD bufferSize, IStream* parent,
                          DWORD parentOffset) {
  return new MemStream(size, flags, buffer, bufferSize, parent, parentOffset);
}

void memstream_buffer_cache_flush() { buffer_cache().Flush(); }

HRESULT MemStream::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid == IID_IStreamEx) {
    if (m_pParent) {
      void* ex = nullptr;
      if (FAILED(m_pParent->QueryInterface(IID_IStreamEx, &ex)) || !ex) return E_NOINTERFACE;
      static_cast<IStreamEx*>(ex)->Release();
    }
    *object = static_cast<IStreamEx*>(this);
  } else if (riid == IID_IStream || riid == IID_ISequentialStream || riid == IID_IUnknown) {
    *object = static_cast<IStream*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG MemStream::AddRef() { return static_cast<ULONG>(plat::sys::InterlockedIncrement(&m_iRef)); }

ULONG MemStream::Release() {
  const LONG r = plat::sys::InterlockedDecrement(&m_iRef);
  if (r == 0) delete this;
  return static_cast<ULONG>(r);
}

// One read from the parent at a position of this stream. False ends the
// read: with `hr` set for the parent's failure.
bool MemStream::ReadParent(DWORD position, void* into, DWORD count, DWORD* got, HRESULT* hr) {
  *got = 0;
  if (!seek_to(m_pParent, static_cast<ULONGLONG>(position) + m_dwParentOffset)) {
    *hr = E_FAIL;
    return false;
  }
  ULONG n = 0;
  const HRESULT r = m_pParent->Read(into, count, &n);
  if (FAILED(r)) {
    *hr = r;
    return false;
  }
  *got = n > count ? count : n;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, ".......read %d bytes at %08X\n", static_cast<int>(*got), position);
  return true;
}

HRESULT MemStream::Read(void* buffer, ULONG count, ULONG* read) {
  if (read) *read = 0;
  if (count == 0) return S_OK;
  if (!buffer) return STG_E_INVALIDPOINTER;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "MemStream::Read: %s %d bytes @ %08X\n", "", static_cast<int>(count), m_dwPosition);
  auto* out = static_cast<BYTE*>(buffer);
  ULONG total = 0;
  auto done = [&](HRESULT hr) {
    if (read) *read = total;
    return hr;
  };
  for (;;) {
    if (static_cast<ULONGLONG>(m_dwPosition) + count >= m_dwSize) {
      count = m_dwSize > m_dwPosition ? m_dwSize - m_dwPosition : 0;
      if (count == 0) return done(total ? S_OK : MEMSTREAM_AT_END);
    }
    if (m_pBuffer && m_dwPosition >= m_dwBufferStart && m_dwPosition - m_dwBufferStart < m_dwBufferSize) {
      const DWORD offset = m_dwPosition - m_dwBufferStart;
      const DWORD n = count < m_dwBufferSize - offset ? count : m_dwBufferSize - offset;
      OZV_TRACE(DEBUGR_LEVEL_TRACE, ".......copy %d bytes at %08X\n", static_cast<int>(n), m_dwPosition);
      std::memcpy(out + total, m_pBuffer + offset, n);
      m_dwPosition += n;
      total += n;
      count -= n;
    }
    if (!m_pParent || m_dwPosition >= m_dwSize) count = 0;
    // Large reads, unbuffered streams and streams that got no buffer read
    // straight into the caller's memory.
    const bool direct = (m_dwFlagsAndAttributes & FILE_FLAG_NO_BUFFERING) || !m_pBuffer ||
                        m_dwBufferSizeAlloc == 0 || count > 2ull * m_dwBufferSizeAlloc;
    if (count > 0 && direct) {
      DWORD got = 0;
      HRESULT hr = S_OK;
      if (!ReadParent(m_dwPosition, out + total, count, &got, &hr)) return done(hr);
      m_dwPosition += got;
      total += got;
      count -= got;
      // A parent that ends early ends the read with what came.
      if (count > 0 && (got == 0 || (m_dwFlagsAndAttributes & FILE_FLAG_NO_BUFFERING))) return done(S_OK);
    }
    if (m_dwPosition >= m_dwSize || count == 0) return done(S_OK);
    m_dwBufferSize = 0;
    m_dwBufferStart = m_dwPosition - m_dwPosition % m_dwBufferSizeAlloc;
    DWORD got = 0;
    HRESULT hr = S_OK;
    if (!ReadParent(m_dwBufferStart, m_pBuffer, m_dwBufferSizeAlloc, &got, &hr)) return done(hr);
    m_dwBufferSize = got;
    // A parent shorter than the window: nothing more will come.
    if (m_dwPosition - m_dwBufferStart >= m_dwBufferSize) return done(S_OK);
  }
}

HRESULT MemStream::Write(const void* data, ULONG count, ULONG* written) {
  if (written) *written = 0;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, "MemStream::Write: %s %d bytes @ %08X\n", "", static_cast<int>(count), m_dwPosition);
  if (m_pParent || !m_pBuffer || (m_dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ||
      m_dwPosition < m_dwBufferStart || m_dwPosition - m_dwBufferStart >= m_dwBufferSizeAlloc)
    return E_FAIL;
  if (!data && count) return STG_E_INVALIDPOINTER;
  const DWORD offset = m_dwPosition - m_dwBufferStart;
  const DWORD n = count < m_dwBufferSizeAlloc - offset ? count : m_dwBufferSizeAlloc - offset;
  OZV_TRACE(DEBUGR_LEVEL_TRACE, ".......copy %d bytes at %08X\n", static_cast<int>(n), m_dwPosition);
  if (n) std::memcpy(m_pBuffer + offset, data, n);
  m_dwPosition += n;
  if (m_dwPosition - m_dwBufferStart > m_dwBufferSize) m_dwBufferSize = m_dwPosition - m_dwBufferStart;
  if (written) *written = n;
  return S_OK;
}

HRESULT MemStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
  DWORD base = 0;
  switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = m_dwPosition; break;
    case STREAM_SEEK_END: base = m_dwSize; break;
    default:
      OZV_ASSERT_MSG(false, "Illegal fileposition");
      return E_FAIL;
  }
  // Signed 32-bit arithmetic, wrapping as the stream's numbers always did.
  const auto target = static_cast<LONG>(base + move.LowPart);
  const DWORD position = target < 0 ? 0 : static_cast<DWORD>(target);
  if (position > m_dwSize) return E_FAIL;
  m_dwPosition = position;
  if (newPosition) newPosition->QuadPart = position;
  return S_OK;
}

HRESULT MemStream::SetSize(ULARGE_INTEGER) {
  OZV_ASSERT_MSG(false, "MemStream::SetSize E_NOTIMPL");
  return E_NOTIMPL;
}

HRESULT MemStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) {
  return stream_copy_to(this, target, count, read, written);
}

HRESULT MemStream::Commit(DWORD) { return S_OK; }
HRESULT MemStream::Revert() { return E_NOTIMPL; }
HRESULT MemStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT MemStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }

HRESULT MemStream::Stat(STATSTG* statistics, DWORD statFlags) {
  if (!statistics) return STG_E_INVALIDPOINTER;
  if (m_pParent) {
    m_pParent->Stat(statistics, statFlags);
    statistics->cbSize.LowPart = m_dwSize;
    return S_OK;
  }
  std::memset(statistics, 0, sizeof *statistics);
  statistics->type = STGTY_LOCKBYTES;
  statistics->cbSize.QuadPart = m_dwBufferSize;
  statistics->grfMode = (m_dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? STGM_READ : STGM_READWRITE;
  return S_OK;
}

HRESULT MemStream::Clone(IStream** stream) {
  if (!stream) return STG_E_INVALIDPOINTER;
  *stream = nullptr;
  IStream* made = nullptr;
  if (m_pParent) {
    IStream* parentClone = nullptr;
    const HRESULT hr = m_pParent->Clone(&parentClone);
    if (FAILED(hr)) {
      OZV_ASSERT_MSG(false, "Stream cloning failed");
      return hr;
    }
    if (!parentClone) {
      OZV_ASSERT_MSG(false, "Clone returned NULL?");
      return E_FAIL;
    }
    made = MemStream_Create(MEMSTREAM_SIZE_DERIVED, 0, nullptr, 0, parentClone, m_dwParentOffset);
    parentClone->Release();
  } else {
    if (m_dwBufferSize != m_dwSize) {
      OZV_ASSERT_MSG(false, "E_NOTIMPL");
      return E_NOTIMPL;
    }
    // The clone reads this stream's memory and holds this stream as its
    // parent, which keeps the memory alive. An empty stream has no memory
    // to lend, and reads through its parent instead.
    made = m_dwBufferSize ? MemStream_Create(m_dwSize, 0, m_pBuffer, m_dwBufferSize, this, 0)
                          : MemStream_Create(0, 0, nullptr, 0, this, 0);
  }
  if (!made) return E_OUTOFMEMORY;
  *stream = made;
  return S_OK;
}

HRESULT MemStream::ReadEx(void* buffer, DWORD count, OVERLAPPED* overlapped, LPOVERLAPPED_COMPLETION_ROUTINE routine) {
  // Memory alone is read with Read; only windows pass requests on.
  if (!m_pParent) return E_NOTIMPL;
  if (!overlapped) return E_INVALIDARG;
  void* ex = nullptr;
  if (FAILED(m_pParent->QueryInterface(IID_IStreamEx, &ex)) || !ex) return E_NOINTERFACE;
  m_pParent->Release();
  m_pParent = static_cast<IStreamEx*>(ex);
  overlapped->Offset += m_dwParentOffset;
  return static_cast<IStreamEx*>(ex)->ReadEx(buffer, count, overlapped, routine);
}

HRESULT MemStream::WriteEx(const void*, DWORD, OVERLAPPED*, LPOVERLAPPED_COMPLETION_ROUTINE) { return E_NOTIMPL; }

HRESULT MemStream::MemoryMap(void** data, DWORD* size) {
  OZV_ASSERT(data != NULL);
  if (!data) return STG_E_INVALIDPOINTER;
  if (m_pParent) {
    void* ex = nullptr;
    if (FAILED(m_pParent->QueryInterface(IID_IStreamEx, &ex)) || !ex) return E_NOTIMPL;
    const HRESULT hr = static_cast<IStreamEx*>(ex)->MemoryMap(data, size);
    static_cast<IStreamEx*>(ex)->Release();
    if (FAILED(hr)) return hr;
  } else {
    if (!m_pBuffer) return E_FAIL;
    *data = m_pBuffer;
    if (size) *size = m_dwBufferSize;
  }
  AddRef();
  return S_OK;
}

HRESULT MemStream::UnmapMemory(void* data) {
  if (m_pParent) {
    void* ex = nullptr;
    if (FAILED(m_pParent->QueryInterface(IID_IStreamEx, &ex)) || !ex) return E_FAIL;
    const HRESULT hr = static_cast<IStreamEx*>(ex)->UnmapMemory(data);
    static_cast<IStreamEx*>(ex)->Release();
    if (FAILED(hr)) return hr;
  } else if (!data || data != m_pBuffer) {
    return E_FAIL;
  }
  Release();
  return S_OK;
}

IStream* file_decompress_bgl(IStream* file, const char* path) {
  DWORD size = 0;
  BYTE* block = file_decompress_bgl_block(file, path, &size);
  if (!block) return nullptr;
  IStream* stream = size ? MemStream_Create(MEMSTREAM_SIZE_DERIVED, FILE_FLAG_DELETE_ON_CLOSE, block, size, nullptr, 0)
                         : nullptr;
  if (!stream) memory_free_ptr(block);
  return stream;
}
