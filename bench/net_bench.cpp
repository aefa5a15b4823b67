// The net transport's hot paths: a 512-byte message buffer taken from and
// given back to the pool (goal: no heap call, at most 50 ns), and a 100 kB
// message cut into packets and joined again from a shuffled order (goal: at
// least 500 MB/s). Each prints its figure and whether the goal is met,
// over processor time: the machine is shared while benchmarks run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "core/src/libraries/netmsg/multithreadmempool.h"
#include "core/src/multiplayer/packetassembler.h"
#include "core/src/multiplayer/transportpackets.h"
#include "core/src/platform/steam/steamid.h"

namespace {

void BM_PoolAllocateRelease512(benchmark::State& state) {
  MultiThreadMemPool& pool = *g_pMultiThreadMemPool;
  pool.Init();
  const std::uint32_t freeBefore = pool.GetFreeCount();
  std::int64_t fromList = 0, total = 0;
  void* last = pool.Allocate(512);
  pool.Deallocate(last);
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    void* p = pool.Allocate(512);
    benchmark::DoNotOptimize(p);
    // Last released, first reused: the same block means no heap call.
    fromList += p == last;
    ++total;
    pool.Deallocate(p);
    last = p;
  }
  const double ns = static_cast<double>(std::clock() - start) * 1e9 / CLOCKS_PER_SEC;
  state.counters["ns_per_pair"] = total ? ns / static_cast<double>(total) : 0;
  state.counters["heap_calls"] = static_cast<double>(total - fromList) +
                                 static_cast<double>(freeBefore != pool.GetFreeCount());
  state.counters["goal_50ns_met"] = total && ns / static_cast<double>(total) <= 50 && fromList == total;
  pool.Finish();
}

// Packets land in fixed slots: the sink costs a copy, as a socket would.
class SlotSink : public IPacketSink {
 public:
  bool SendP2PPacket(std::uint64_t, const void* data, std::uint32_t length, int, int) override {
    std::memcpy(m_slots[m_count].bytes, data, length);
    m_slots[m_count].length = length;
    ++m_count;
    return true;
  }
  struct Slot {
    std::uint8_t bytes[kDataPacketRecordSize];
    std::uint32_t length;
  };
  std::vector<Slot> m_slots = std::vector<Slot>(128);
  std::size_t m_count = 0;
};

void BM_CutAndJoinShuffled100k(benchmark::State& state) {
  constexpr std::uint32_t kLength = 100000;
  std::vector<std::uint8_t> message(kLength);
  std::iota(message.begin(), message.end(), std::uint8_t{0});
  const std::uint64_t peer = plat::steam::MakeSteamId(77, 1, 1, 1).ToUint64();
  const std::uint32_t packets = (kLength + kDataPacketMaxPayload - 1) / kDataPacketMaxPayload;
  std::vector<std::uint32_t> order(packets);
  std::iota(order.begin(), order.end(), 0u);
  std::shuffle(order.begin(), order.end(), std::mt19937(54));
  SlotSink sink;
  PacketAssembler assembler;
  std::uint32_t counter = kClientFirstMessageId;
  std::size_t delivered = 0;
  auto consume = [](void* n, NetIn* in) { *static_cast<std::size_t*>(n) += in->m_pEnd - in->m_pCurr; };
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    sink.m_count = 0;
    SendCutMessage(sink, peer, TransportMsgKind::ClientData, counter, message.data(), kLength, true);
    for (std::uint32_t i : order)
      ReceiveDataPacket(assembler, sink.m_slots[i].bytes, sink.m_slots[i].length, consume, &delivered);
  }
  const double s = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  const double mbps = s > 0 ? static_cast<double>(state.iterations()) * kLength / s / 1e6 : 0;
  if (delivered != static_cast<std::size_t>(state.iterations()) * kLength) state.SkipWithError("lost bytes");
  state.SetBytesProcessed(state.iterations() * kLength);
  state.counters["MB_per_s"] = mbps;
  state.counters["goal_500MBps_met"] = mbps >= 500;
}

}  // namespace

BENCHMARK(BM_PoolAllocateRelease512);
BENCHMARK(BM_CutAndJoinShuffled100k);

BENCHMARK_MAIN();
