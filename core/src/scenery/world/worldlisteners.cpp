#include "core/src/scenery/world/worldlisteners.h"

#include <algorithm>

#include "core/src/api/debugr.h"
#include "core/src/scenery/worldlisteners_iface.h"


Event::~Event() {
  ApplyPendingOperations();
  OZV_ASSERT_MSG(m_OpList.size() == 0, "m_OpList.size() == 0");
  OZV_ASSERT_MSG(m_ActiveHandlerList.size() == 0, "m_ActiveHandlerList.size() == 0");
  for (HandlerListOperation* op : m_OpList) delete op;
}

void Event::ApplyPendingOperations() {
  if (m_iWalkDepth > 0) return;
  for (HandlerListOperation* op : m_OpList) {
    auto it = std::find(m_ActiveHandlerList.begin(), m_ActiveHandlerList.end(), op->m_pHandler);
    if (op->m_uOperation == HandlerListOperation::ADD) {
      const bool absent = it == m_ActiveHandlerList.end();
      OZV_ASSERT_MSG(absent, "it == HandlerList.end()");
      if (absent) m_ActiveHandlerList.push_back(op->m_pHandler);
    } else if (it != m_ActiveHandlerList.end()) {
      m_ActiveHandlerList.erase(it);
    }
    delete op;
  }
  m_OpList.clear();
}

template <typename Call>
void Event::Walk(Call call) {
  ApplyPendingOperations();
  ++m_iWalkDepth;
  // Listeners only queue changes and nested walks apply none, so the list
  // stays as it is until this walk ends.
  const std::size_t count = m_ActiveHandlerList.size();
  for (std::size_t i = 0; i < count; ++i) call(m_ActiveHandlerList[i]);
  --m_iWalkDepth;
}

void Event::CallOnRegisterObject(ISimSystemObject* object) {
  Walk([object](IWorldCallback* listener) { listener->OnRegisterObject(object); });
}

void Event::CallOnRemoveObject(ISimSystemObject* object) {
  Walk([object](IWorldCallback* listener) { listener->OnRemoveObject(object); });
}
