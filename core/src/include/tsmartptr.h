// Intrusive reference counting: IRefCount and the TSmartPtr that holds one
// reference to an object with a count.
#pragma once

#include "core/src/api/debugr.h"
#include "core/src/platform/sys/interlocked.h"

// The usual base of counted objects. A new object has no reference; the
// last Release deletes it through its virtual destructor.
class IRefCount {
 public:
  virtual LONG AddRef() { return plat::sys::InterlockedIncrement(&m_cRef); }
  virtual LONG Release() {
    const LONG n = plat::sys::InterlockedDecrement(&m_cRef);
    if (n == 0) delete this;
    return n;
  }
  virtual ~IRefCount() = default;

  std::atomic<LONG> m_cRef{0};
};

// Any T with a virtual destructor and a LONG m_cRef (atomic or not): counts change with
// interlocked operations, and whoever takes the count from 1 to 0 deletes
// the object. The pointer variable itself is not protected.
template <typename T>
class TSmartPtr {
 public:
  TSmartPtr() = default;
  TSmartPtr(T* p) : m_ptr(p) { AddRef(m_ptr); }
  TSmartPtr(const TSmartPtr& other) : m_ptr(other.m_ptr) { AddRef(m_ptr); }
  TSmartPtr(TSmartPtr&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
  ~TSmartPtr() { Release(m_ptr); }

  TSmartPtr& operator=(T* p) {
    // The new reference first: `p` may be owned only through the old one.
    AddRef(p);
    T* old = m_ptr;
    m_ptr = p;
    Release(old);
    return *this;
  }
  TSmartPtr& operator=(const TSmartPtr& other) { return *this = other.m_ptr; }
  TSmartPtr& operator=(TSmartPtr&& other) noexcept {
    if (this != &other) {
      T* old = m_ptr;
      m_ptr = other.m_ptr;
      other.m_ptr = nullptr;
      Release(old);
    }
    return *this;
  }

  T* operator->() const { return m_ptr; }
  T& operator*() const { return *m_ptr; }
  operator T*() const { return m_ptr; }
  T* Get() const { return m_ptr; }

  // The object's count, this pointer's reference included. Read, not
  // changed: taking and dropping a reference here would delete an object
  // whose count was 0.
  LONG GetRefCount() const {
    OZV_ASSERT(m_ptr);
    return m_ptr ? plat::sys::ReadAcquire(&m_ptr->m_cRef) : 0;
  }

 private:
  static void AddRef(T* p) {
    if (p) plat::sys::InterlockedIncrement(&p->m_cRef);
  }
  static void Release(T* p) {
    if (p && plat::sys::InterlockedDecrement(&p->m_cRef) == 0) delete p;
  }

  T* m_ptr = nullptr;
};
