#include "core/src/multiplayer/netconnection.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/src/multiplayer/transport_fixture.h"
#include "tests/support/report_capture.h"

namespace {

struct Proxy : NetConnectionProxy {
  void DisconnectFromServer() override { ++calls; }
  int calls = 0;
};

struct Counted : RefCounter {
  explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
  ~Counted() override { ++*m_destroyed; }
  int* m_destroyed;
};

TEST(NetConnectionTest, CountsFromZeroAndTheLastReleaseDestroys) {
  int destroyed = 0;
  auto* counted = new Counted(&destroyed);
  EXPECT_EQ(counted->GetRefCount(), 0);
  EXPECT_EQ(counted->AddRef(), 1);
  {
    RefCountPtr<Counted> a(counted);
    RefCountPtr<Counted> b = a;
    EXPECT_EQ(counted->GetRefCount(), 3);
    a = a.get();  // self-assignment keeps the object
    b.reset();
    EXPECT_EQ(counted->GetRefCount(), 2);
  }
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(counted->Release(), 0);
  EXPECT_EQ(destroyed, 1);

  auto* connection = new NetConnection(0, multiplayer_test::kPeer, nullptr);
  EXPECT_EQ(connection->GetRefCount(), 0);
  EXPECT_EQ(connection->AddRef(), 1);
  EXPECT_EQ(connection->Release(), 0);  // freed: the leak checker sees no block
}

TEST(NetConnectionTest, DisconnectTellsTheProxyClearsThePeerAndKeepsTheReason) {
  ozv_test::ReportCapture reports;
  Proxy proxy;
  RefCountPtr<NetConnection> connection(new NetConnection(0, multiplayer_test::kPeer, &proxy));
  EXPECT_TRUE(connection->IsConnected());
  EXPECT_EQ(connection->GetPeerSteamId(), multiplayer_test::kPeer);
  connection->Disconnect(3);
  EXPECT_EQ(proxy.calls, 1);
  EXPECT_FALSE(connection->IsConnected());
  EXPECT_EQ(connection->GetPeerSteamId(), 0u);
  EXPECT_EQ(connection->GetDisconnectReason(), 3u);
  EXPECT_EQ(reports.assertions(), 0);

  RefCountPtr<NetConnection> host(new NetConnection(0, multiplayer_test::kPeer, nullptr));
  host->Disconnect(0);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "!IsConnected()"), 1);
}

TEST(NetConnectionTest, AnswersItsQueriesWithConstants) {
  RefCountPtr<NetConnection> c(new NetConnection(0, multiplayer_test::kPeer, nullptr));
  EXPECT_TRUE(c->IsTransportOpen());
  EXPECT_EQ(c->GetQuery1() + c->GetQuery2() + c->GetQuery3(), 0u);
  ASSERT_NE(c->GetAddress(), nullptr);
  EXPECT_EQ(*c->GetAddress(), 0u);
  EXPECT_STREQ(c->GetTypeName(), "NetConnection");
  EXPECT_STREQ(c->GetInfoText(), "");
  EXPECT_STREQ(c->GetInfoText2(), "");
  EXPECT_EQ(c->m_pClientContext, nullptr);
}

// Dropped with half a message: nothing is delivered and every packet goes.
TEST(NetConnectionTest, AConnectionDroppedMidMessageDeliversNothingAndLeaksNothing) {
  ozv_test::ReportCapture reports;
  int delivered = 0;
  auto consume = [](void* n, NetIn*) { ++*static_cast<int*>(n); };
  const auto packets = multiplayer_test::CutMessage(multiplayer_test::MessageBytes(5000), 11);
  RefCountPtr<NetConnection> connection(new NetConnection(0, multiplayer_test::kPeer, nullptr));
  for (std::size_t i = 0; i + 1 < packets.size(); ++i)
    EXPECT_EQ(ReceiveDataPacket(connection->GetAssembler(), packets[i].data(),
                                static_cast<std::uint32_t>(packets[i].size()), consume, &delivered),
              DataPacketResult::Held);
  EXPECT_EQ(connection->GetAssembler().GetMessageCount(), 1u);
  connection.reset();
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(reports.assertions(), 0);
}

}  // namespace
