// The world's object listeners: one list for registrations and one for
// removals. Changes are queued and applied before the next call, so a
// listener may add or remove listeners, itself included, while it is being
// called. Neither list takes references on its listeners.
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/include/tmemorypool.h"

class IWorldCallback;
class ISimSystemObject;

class HandlerListOperation {
  OZV_MEMORY_POOL(HandlerListOperation, 16, 33);

 public:
  static constexpr std::uint32_t ADD = 0;
  static constexpr std::uint32_t REMOVE = 1;
  std::uint32_t m_uOperation = ADD;
  IWorldCallback* m_pHandler = nullptr;
};

class Event {
 public:
  Event() = default;
  // Applies what is queued; every listener should be gone by now.
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Takes ownership of the record.
  void Queue(HandlerListOperation* op) { m_OpList.push_back(op); }
  void ApplyPendingOperations();
  void CallOnRegisterObject(ISimSystemObject* object);
  void CallOnRemoveObject(ISimSystemObject* object);

  const std::vector<IWorldCallback*>& Active() const { return m_ActiveHandlerList; }
  std::size_t Pending() const { return m_OpList.size(); }

 private:
  template <typename Call>
  void Walk(Call call);

  std::vector<HandlerListOperation*> m_OpList;
  std::vector<IWorldCallback*> m_ActiveHandlerList;
  // Walks in progress: a listener that registers or removes an object
  // starts a nested walk, and the list changes only when none is running.
  int m_iWalkDepth = 0;
};
