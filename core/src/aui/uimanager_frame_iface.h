// What the executive and the loading screen need of the UI manager every
// frame. The UI manager puts itself in the slot when it is created and
// clears it when destroyed; while the slot is empty there is no UI manager
// (the older front end).
#pragma once

class UIManagerFrame {
 public:
  // UIManager::update: shows a panel whose showing was deferred, then
  // updates the kit's implementation.
  virtual void update() = 0;
  // UIManagerImpl::isAnyPanelShown.
  virtual bool isAnyPanelShown() = 0;

 protected:
  ~UIManagerFrame() = default;
};

// UIManager::instance as the frame sees it; null without a UI manager.
inline UIManagerFrame* g_pUIManagerFrame = nullptr;
