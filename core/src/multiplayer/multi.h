// The multiplayer session object: one static Multi for the whole run, which
// the executive calls around every frame and the UI asks about sessions.
// Without a session (the only state this build can be in) network reads
// and writes do nothing, pauses pass unchanged and nothing is loading.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// Host session states (Multi::GetSessionState).
constexpr int kInFly = 6;

class IMultiplayer {
 public:
  virtual bool IsHost() = 0;
  virtual bool InSession() = 0;
  virtual int GetSessionState() = 0;
  // Network input before and output after each frame; main thread only.
  virtual void NetRead() = 0;
  virtual void NetWrite() = 0;
  // The pause request (0, 1 or 2) the session allows in place of `request`.
  virtual int FilterPauseRequest(int request) = 0;
  // Items the host and the client still load.
  virtual DWORD GetLoadItemsRemaining() = 0;
  // 1 while the host waits for the start, plus the client's own count.
  virtual DWORD GetStartWaitCount() = 0;
  virtual bool CanUserControl() = 0;

 protected:
  ~IMultiplayer() = default;
};

class Multi final : public IMultiplayer {
 public:
  bool IsHost() override;
  bool InSession() override { return m_bInSession; }
  int GetSessionState() override;
  void NetRead() override;
  void NetWrite() override;
  int FilterPauseRequest(int request) override;
  DWORD GetLoadItemsRemaining() override;
  DWORD GetStartWaitCount() override;
  bool CanUserControl() override;

  // On CHAIN_MESSAGE 54: starts the net memory pool; false when it fails.
  bool Initialize();
  // On CHAIN_MESSAGE 55: shuts the net memory pool down.
  void DeInitialize();

 private:
  // Set when a session launches; nothing in this build launches one.
  bool m_bInSession = false;
};

// The one session object, built statically and never freed.
extern Multi g_Multi;
// Points at g_Multi; tests put their own session object here.
extern IMultiplayer* g_pMulti;

// InSession of the session object.
inline bool InSession() { return g_pMulti->InSession(); }
