// Pieces the benchmark programs share: timing one piece of work on several
// threads released together, so a throughput at n threads and its
// one-thread baseline come from the same run; and a scratch folder.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace ozv_bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs body(thread index) on `threads` new threads that start together;
// the wall time from their release to the last one's end, in seconds. One
// thread goes through the same path, so the baseline pays the same costs.
template <class Body>
double TimeThreads(int threads, Body body) {
  std::latch ready(threads + 1);
  std::atomic<bool> go{false};
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads));
  for (int i = 0; i < threads; ++i) {
    pool.emplace_back([&, i] {
      ready.count_down();
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      body(i);
    });
  }
  ready.arrive_and_wait();
  const Clock::time_point start = Clock::now();
  go.store(true, std::memory_order_release);
  for (std::thread& t : pool) t.join();
  return SecondsSince(start);
}

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const char* name, const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::random_device rd;
    m_path = base / (std::string(name) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace ozv_bench
