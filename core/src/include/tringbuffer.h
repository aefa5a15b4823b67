// TRingBuffer: a circular queue with a fixed or doubling capacity. Item i
// (0 = oldest) lies at (head + i) modulo the capacity; items are relocated
// by byte copies, as TVector relocates its elements. Not locked: its owner
// protects it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/include/tvector.h"
#include "core/src/include/typename.h"

template <class T>
class TRingBuffer {
 public:
  explicit TRingBuffer(std::uint32_t capacity = 0, bool growable = false) : m_bGrowable(growable) {
    if (capacity) SetCapacity(capacity);
  }

  TRingBuffer(const TRingBuffer&) = delete;
  TRingBuffer& operator=(const TRingBuffer&) = delete;

  ~TRingBuffer() {
    Clear();
    FreeArray(m_array);
  }

  bool SetCapacity(std::uint32_t n) {
    if (n < m_uSize) {
      OZV_ASSERT_MSG(false, TypeText("::SetCapacity: Must remove items before shrinking capacity").text);
      return false;
    }
    if (n == m_uCapacity) return true;
    if (n == 0) {
      FreeArray(m_array);
      m_array = nullptr;
      m_uHead = m_uTail = m_uCapacity = 0;
      return true;
    }
    const std::uint64_t bytes = std::uint64_t{n} * sizeof(T);
    void* block = nullptr;
    if (bytes > MEMORY_MAX_REQUEST ||
        memory_alloc_new(MEMORY_KIND_RETURN_FAILURE, static_cast<std::uint32_t>(bytes), &block, 0) != 0 || !block)
      return false;
    T* fresh = static_cast<T*>(block);
    // Oldest first: from the head to the end of the array, then from the start.
    if (m_uSize > 0) {
      const std::uint32_t first = m_uCapacity - m_uHead < m_uSize ? m_uCapacity - m_uHead : m_uSize;
      memory_copy(fresh, m_array + m_uHead, std::size_t{first} * sizeof(T));
      memory_copy(fresh + first, m_array, std::size_t{m_uSize - first} * sizeof(T));
    }
    FreeArray(m_array);
    m_array = fresh;
    m_uHead = 0;
    m_uTail = m_uSize % n;
    m_uCapacity = n;
    return true;
  }

  void Add(const T& item) {
    if (m_uSize == m_uCapacity) {
      if (!m_bGrowable) {
        OZV_ASSERT_MSG(false, TypeText("::Add: Ring buffer is full.  Must increase capacity first!").text);
        return;
      }
      const std::uint32_t grown = m_uCapacity * 2 > 4 ? m_uCapacity * 2 : 4;
      // The item may live in this very buffer, which growing moves.
      const T copy(item);
      // A failed growth stores nothing rather than writing past the array.
      if (!SetCapacity(grown)) return;
      Place(copy);
      return;
    }
    Place(item);
  }

  T& At(std::uint32_t uIndex) {
    OZV_ASSERT(uIndex < m_uSize);
    if (uIndex >= m_uSize) return tvector_detail::ScratchElement<T>();
    return m_array[Slot(uIndex)];
  }
  const T& At(std::uint32_t uIndex) const { return const_cast<TRingBuffer*>(this)->At(uIndex); }

  void RemoveAt(std::uint32_t index) {
    if (index >= m_uSize) {
      OZV_ASSERT_MSG(false, TypeText("::RemoveAt: index out of bounds").text);
      return;
    }
    m_array[Slot(index)].~T();
    if (m_uSize == 1) {
      m_uHead = m_uTail = 0;
    } else if (index < m_uSize / 2) {
      // Fewer items before it: they move one slot towards the tail.
      for (std::uint32_t i = index; i > 0; --i) Relocate(Slot(i), Slot(i - 1));
      m_uHead = (m_uHead + 1) % m_uCapacity;
    } else {
      for (std::uint32_t i = index; i + 1 < m_uSize; ++i) Relocate(Slot(i), Slot(i + 1));
      m_uTail = (m_uTail + m_uCapacity - 1) % m_uCapacity;
    }
    --m_uSize;
  }

  // Destroys every item; the capacity stays.
  void Clear() {
    for (std::uint32_t i = 0; i < m_uSize; ++i) m_array[Slot(i)].~T();
    m_uHead = m_uTail = m_uSize = 0;
  }

  std::uint32_t GetCount() const { return m_uSize; }
  std::uint32_t GetCapacity() const { return m_uCapacity; }
  bool IsGrowable() const { return m_bGrowable; }
  void SetGrowable(bool growable) { m_bGrowable = growable; }
  std::uint32_t GetHead() const { return m_uHead; }
  std::uint32_t GetTail() const { return m_uTail; }

 private:
  std::uint32_t Slot(std::uint32_t i) const { return (m_uHead + i) % m_uCapacity; }

  void Place(const T& item) {
    new (m_array + m_uTail) T(item);
    ++m_uSize;
    m_uTail = (m_uTail + 1) % m_uCapacity;
  }

  void Relocate(std::uint32_t to, std::uint32_t from) {
    std::memcpy(static_cast<void*>(m_array + to), static_cast<const void*>(m_array + from), sizeof(T));
  }

  static void FreeArray(T* array) {
    if (array) memory_free_ptr(array);
  }

  static tvector_detail::TypedText TypeText(const char* suffix) {
    return tvector_detail::MakeTypedText("TRingBuffer", ozv::type_name<T>(), suffix);
  }

  T* m_array = nullptr;
  std::uint32_t m_uTail = 0;  // next slot to write
  std::uint32_t m_uHead = 0;  // oldest item
  std::uint32_t m_uSize = 0;
  std::uint32_t m_uCapacity = 0;
  bool m_bGrowable = false;
};
