// What the window layer needs of the UI manager: whether it is active, its
// window record and the colour it wants behind the windows. The UI manager
// fills the slot when it starts; while it is empty there is no UI manager.
#pragma once

#include <cstdint>

struct AWIND;

class UIManagerImpl {
 public:
  virtual bool IsActive() = 0;
  // Its window (m_Window) and whether that window is set up.
  virtual AWIND* GetWindow() = 0;
  virtual bool IsWindowSetUp() = 0;
  // The ARGB background colour; false when it has none.
  virtual bool GetBackgroundColor(std::uint32_t* color) = 0;

  // Run by the display device manager after every device refresh: puts
  // every application window, and the UI manager's own, on its device.
  // The window layer implements it.
  void fixupDisplayAdapterIndex();

 protected:
  ~UIManagerImpl() = default;
};

// UIManager::instance; null while there is no UI manager.
inline UIManagerImpl* g_pUIManager = nullptr;
