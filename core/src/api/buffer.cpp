#include "core/src/api/buffer.h"

#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"

Buffer::Buffer(const Buffer& other) { *this = other; }

Buffer& Buffer::operator=(const Buffer& other) {
  if (this == &other) {
    m_cbLength = 0;
    return *this;
  }
  Free();
  if (other.m_pData && other.m_cbCapacity && Alloc(other.m_cbCapacity))
    std::memcpy(m_pData, other.m_pData, static_cast<std::size_t>(other.m_cbCapacity));
  m_cbLength = 0;
  return *this;
}

Buffer::~Buffer() { Free(); }

void Buffer::Free() {
  if (m_pData) memory_free_ptr(m_pData);
  m_pData = nullptr;
  m_cbCapacity = 0;
  m_cbLength = 0;
}

bool Buffer::Alloc(ULONGLONG size) {
  // The heap counts in 32 bits; a larger size cannot be had.
  if (size == 0 || size > MEMORY_MAX_REQUEST) {
    OZV_ASSERT_MSG(false, "Out of memory");
    return false;
  }
  void* block = m_pData;
  const int r = m_pData ? memory_realloc(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(size), &block)
                        : memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(size), &block, 0);
  if (r != 0 || !block) {
    OZV_ASSERT_MSG(false, "Out of memory");
    return false;
  }
  m_pData = static_cast<BYTE*>(block);
  m_cbCapacity = size;
  if (m_cbLength > m_cbCapacity) m_cbLength = m_cbCapacity;
  return true;
}

bool Buffer::Write(const void* source, ULONGLONG count) {
  if (count > m_cbCapacity - m_cbLength || (!source && count)) {
    OZV_ASSERT_MSG(false, "Buffer out of bounds");
    return false;
  }
  if (count) std::memcpy(m_pData + m_cbLength, source, static_cast<std::size_t>(count));
  m_cbLength += count;
  return true;
}
