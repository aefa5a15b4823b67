#include "core/src/multiplayer/multiplayer_module.h"

#include <gtest/gtest.h>

#include "core/src/api/chain/chain.h"
#include "core/src/include/tservicetable.h"
#include "core/src/libraries/netmsg/multithreadmempool.h"
#include "core/src/multiplayer/multiplayer_services.h"
#include "tests/support/report_capture.h"

namespace {

TEST(MultiplayerModuleTest, MessagesStartAndEndTheNetMemoryPool) {
  ozv_test::ReportCapture reports;
  TScopedServices<MultiplayerServices> services(g_MultiplayerServices, {});
  ASSERT_NE(g_pMultiThreadMemPool, nullptr);
  multiplayer_services_install();
  ASSERT_EQ(services->ModuleInitMultiplayer, &module_init_MULTIPLAYER);
  services->ModuleInitMultiplayer();
  chain_broadcast(CHAIN_MESSAGE, MULTI_MSG_INITIALIZE, nullptr);
  EXPECT_EQ(g_pMultiThreadMemPool->GetFreeCount(), 50u);
  chain_broadcast(CHAIN_MESSAGE, 39, nullptr);  // not ours
  EXPECT_EQ(g_pMultiThreadMemPool->GetFreeCount(), 50u);
  chain_broadcast(CHAIN_MESSAGE, MULTI_MSG_DEINITIALIZE, nullptr);
  EXPECT_EQ(g_pMultiThreadMemPool->GetFreeCount(), 0u);
  services->ModuleDeinitMultiplayer();
  // Off the chain: a later start-up message finds no handler.
  chain_broadcast(CHAIN_MESSAGE, MULTI_MSG_INITIALIZE, nullptr);
  EXPECT_EQ(g_pMultiThreadMemPool->GetFreeCount(), 0u);
  EXPECT_EQ(reports.assertions(), 0);
}

}  // namespace
