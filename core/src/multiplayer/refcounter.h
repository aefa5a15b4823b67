// The reference count of shared multiplayer objects and the pointer that
// holds one reference. Not atomic: every holder is on the main thread.
#pragma once

#include <cstdint>

class RefCounter {
 public:
  virtual ~RefCounter() = default;
  // The new count.
  virtual std::int32_t AddRef() { return ++m_nRefCount; }
  // The new count; the object is destroyed when it drops below 1.
  virtual std::int32_t Release() {
    const std::int32_t left = --m_nRefCount;
    if (left < 1) delete this;
    return left;
  }
  std::int32_t GetRefCount() const { return m_nRefCount; }

 protected:
  RefCounter() = default;
  RefCounter(const RefCounter&) = delete;
  RefCounter& operator=(const RefCounter&) = delete;

 private:
  // 0 after construction; the first counted holder makes it 1.
  std::int32_t m_nRefCount = 0;
};

template <class T>
class RefCountPtr {
 public:
  RefCountPtr() = default;
  RefCountPtr(T* p) : m_p(p) {  // NOLINT: holders are made from new objects
    if (m_p) m_p->AddRef();
  }
  RefCountPtr(const RefCountPtr& other) : RefCountPtr(other.m_p) {}
  ~RefCountPtr() { reset(); }
  // The new object gains its reference before the old one loses its own,
  // so assigning an object to itself is safe.
  RefCountPtr& operator=(T* p) {
    if (p) p->AddRef();
    T* old = m_p;
    m_p = p;
    if (old) old->Release();
    return *this;
  }
  RefCountPtr& operator=(const RefCountPtr& other) { return *this = other.m_p; }
  void reset() {
    T* old = m_p;
    m_p = nullptr;
    if (old) old->Release();
  }
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};
