// What the settings file needs of the ATC server: its three user options and
// its pilot voice object. The ATC module fills the slot while the server
// exists; while it is empty there is no server.
#pragma once

#include <cstdint>

class IAtcPilotVoice {
 public:
  virtual std::int32_t GetPilotVoice() = 0;
  virtual void SetPilotVoice(std::int32_t voice) = 0;

 protected:
  ~IAtcPilotVoice() = default;
};

// The server's options as it holds them.
struct ATC_SERVER_OPTIONS {
  std::int32_t UsePilotVoice;
  std::int32_t AutoOpenAirTrafficWindow;
  std::int32_t PilotVoice;
  // Null while the server has no voice object.
  IAtcPilotVoice* pPilotVoice;
};

// ATC_Server::Instance's options (m_pInstance), null without a server.
inline ATC_SERVER_OPTIONS* g_pAtcServerOptions = nullptr;
