// The IUnknown half of a COM object: a reference count that starts at 1 and
// deletes the object at 0, and QueryInterface answered from a short table.
// ComObject is the whole of it for an object of one interface; ComObjects
// gives the count to an object of several interfaces, which answers
// QueryInterface with Answer.
//
// The object is deleted through a virtual destructor, so a class with its
// own operator new/delete (a memory pool) gets its own delete back.
#pragma once

#include <atomic>
#include <initializer_list>

#include "core/src/platform/com/com.h"
#include "core/src/platform/com/comtypes.h"

namespace plat::com {

// The plain count: atomic, from 1.
class ComCount {
 public:
  ULONG Up() { return ++m_count; }
  // What is left after one release; `last` says the object is to go.
  ULONG Down(bool* last) {
    const ULONG left = --m_count;
    *last = left == 0;
    return left;
  }

 private:
  std::atomic<ULONG> m_count{1};
};

// One row of a QueryInterface table: an interface id and the pointer handed
// out for it; a null pointer leaves the id unanswered.
struct ComAnswer {
  const IID* id;
  void* object;
};

// AddRef and Release for every interface in Interfaces, counted by Count
// (anything with Up() and Down(bool*) as ComCount has).
template <class Count, class... Interfaces>
class ComRefCounted : public Interfaces... {
 public:
  ULONG AddRef() override { return m_count.Up(); }
  ULONG Release() override {
    bool last = false;
    const ULONG left = m_count.Down(&last);
    if (last) delete this;
    return left;
  }

 protected:
  ComRefCounted() = default;
  virtual ~ComRefCounted() = default;

  // QueryInterface from a table: the first row answers IUnknown as well, so
  // its pointer is never null. A found interface gets a reference; anything
  // else sets *object to null.
  HRESULT Answer(REFIID riid, void** object, std::initializer_list<ComAnswer> rows) {
    if (!object) return E_POINTER;
    *object = nullptr;
    bool first = true;
    for (const ComAnswer& row : rows) {
      if (IsEqualIID(riid, *row.id) || (first && IsEqualIID(riid, IID_IUnknown))) {
        *object = row.object;
        break;
      }
      first = false;
    }
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

 private:
  Count m_count;
};

// An object of several interfaces with the plain count.
template <class... Interfaces>
using ComObjects = ComRefCounted<ComCount, Interfaces...>;

// An object of one interface: answers IUnknown and kInterfaceId.
template <class Interface, const IID& kInterfaceId, class Count = ComCount>
class ComObject : public ComRefCounted<Count, Interface> {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    return this->Answer(riid, object, {{&kInterfaceId, static_cast<Interface*>(this)}});
  }

 protected:
  ComObject() = default;
};

}  // namespace plat::com
