#include "core/src/multiplayer/multi.h"

#include "core/src/api/debugr.h"
#include "core/src/libraries/netmsg/multithreadmempool.h"

Multi g_Multi;
IMultiplayer* g_pMulti = &g_Multi;

namespace {

// Network work re-enters the message loop; only the primary thread may do it.
void AssertPrimaryThread() { OZV_ASSERT_MSG(is_primary_thread(), "NOT PRIMARY THREAD!"); }

}  // namespace

// Hosting needs a Server, which only a host request creates.
bool Multi::IsHost() { return false; }

// Neither host nor client.
int Multi::GetSessionState() { return 0; }

// Until the network is started (never, without sessions) there is nothing
// to receive or send.
void Multi::NetRead() { AssertPrimaryThread(); }

void Multi::NetWrite() { AssertPrimaryThread(); }

int Multi::FilterPauseRequest(int request) { return request; }

DWORD Multi::GetLoadItemsRemaining() { return 0; }

DWORD Multi::GetStartWaitCount() { return 0; }

bool Multi::CanUserControl() { return true; }

bool Multi::Initialize() {
  if (!g_pMultiThreadMemPool->Init()) return false;
  return true;
}

void Multi::DeInitialize() { g_pMultiThreadMemPool->Finish(); }
