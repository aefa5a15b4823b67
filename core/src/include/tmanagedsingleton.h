// A singleton made and destroyed at fixed points of start-up and shutdown
// (by its subsystem's init and deinit), never on first use.
#pragma once

#include <new>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"

// No lock: Create and Destroy run on the main thread.
template <typename T>
class TManagedSingleton {
 public:
  static void Create() {
    if (m_pInstance) {
      OZV_ASSERT(!m_pInstance);
      return;
    }
    static_assert(alignof(T) <= 16, "private-heap blocks are 16-byte aligned");
    void* block = nullptr;
    memory_alloc_new(MEMORY_KIND_DEFAULT, static_cast<std::uint32_t>(sizeof(T)), &block, 0);
    m_pInstance = new (block) T();
  }
  static void Destroy() {
    if (!m_pInstance) {
      OZV_ASSERT(m_pInstance);
      return;
    }
    m_pInstance->~T();
    void* block = m_pInstance;
    memory_free(&block);
    m_pInstance = nullptr;
  }
  static bool Exists() { return m_pInstance != nullptr; }
  static T* Instance() {
    OZV_ASSERT(m_pInstance);
    return m_pInstance;
  }

 private:
  inline static T* m_pInstance = nullptr;
};
