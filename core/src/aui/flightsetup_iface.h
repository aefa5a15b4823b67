// What the loading screen needs of the UI manager's panels and flight
// set-up. The UI manager fills the slot when it has made its panels; while
// it is empty there are no panels to show.
#pragma once

class UIPanel {
 public:
  virtual void show() = 0;
  virtual void hide() = 0;
  // Plays the exit animation, then shows `next` (may be null).
  virtual void playExitAnims(UIPanel* next) = 0;
  virtual bool isShown() = 0;

 protected:
  ~UIPanel() = default;
};

class LoadingPanel : public UIPanel {
 public:
  // The bar, clamped to 0..1.
  virtual void setLoadingProgress(float fraction) = 0;

 protected:
  ~LoadingPanel() = default;
};

class FlightSetup {
 public:
  virtual void suspendFlightForMenu() = 0;
  virtual void resumeFlightFromMenu(int flag) = 0;

  bool m_bActive = false;
  bool m_bSuspended = false;
  bool m_bReturnToFlight = false;
  void* m_pPendingObject = nullptr;
  bool m_bLoaded = false;

 protected:
  ~FlightSetup() = default;
};

struct UI_MANAGER_PANELS {
  LoadingPanel* loadingPanel;
  UIPanel* pauseMenu;
  UIPanel* preFlightMenu;
  FlightSetup* flightSetup;
  // Full-screen panels shown now.
  int fullScreenPanelsShown;
};

inline UI_MANAGER_PANELS* g_pUIManagerPanels = nullptr;
