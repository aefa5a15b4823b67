// Files: resolving a relative path through the virtual file system once
// its folders are known (ns per call), and reading a 64 MiB file in order
// through a FileStream against plain read(2) on the same file, with the
// same block size, in the same run (goal: at least 0.8x read(2)'s speed).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "core/src/api/files/filepath.h"
#include "core/src/api/files/filestream.h"
#include "core/src/api/files/vfs.h"
#include "core/src/platform/shell/curdir.h"
#include "core/src/platform/shell/paths.h"

namespace {

std::string ProgramPath(const std::filesystem::path& real) {
  std::string out;
  plat::shell::program_path_from_real(real.string(), out);
  return out;
}

void BM_CachedRelativePathResolve(benchmark::State& state) {
  // Beside the run rather than in the shared temporary folder, whose
  // listing changes all the time on a busy machine.
  ozv_bench::ScratchFolder folder("ozv-file-bench", std::filesystem::current_path());
  // Names on disk in mixed case, asked for in lower case, as content is.
  const auto file = folder.path() / "Scenery" / "World" / "Airport.BGL";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "x";
  // Folders changed a moment ago are listed again on every look, as they
  // may still be changing; content folders are old.
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (auto p = file.parent_path(); p != folder.path().parent_path(); p = p.parent_path())
    std::filesystem::last_write_time(p, past);
  const std::string root = ProgramPath(folder.path());
  std::string saved;
  plat::shell::current_directory(saved);
  plat::shell::SetCurrentDirectoryA(root.c_str());
  auto* source = new VFS::FileSourceFS(root.c_str(), 0);
  VFS::GetFileSourceStack().AddSource(source);

  char out[MAX_PATH];
  const char* path = "scenery\\world\\airport.bgl";
  if (!file_path_resolve(out, path, sizeof out) || !std::strstr(out, "Airport.BGL")) {
    state.SkipWithError("the relative path did not resolve through the stack");
  } else {
    for (auto _ : state) {
      file_path_resolve(out, path, sizeof out);
      benchmark::DoNotOptimize(out);
    }
  }
  VFS::GetFileSourceStack().RemoveSource(source);
  delete source;
  plat::shell::SetCurrentDirectoryA(saved.c_str());
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CachedRelativePathResolve);

constexpr std::size_t kFileBytes = 64u << 20;
constexpr std::size_t kBlock = 64u << 10;

double ReadWithStream(const std::string& path, std::vector<char>& buffer) {
  const auto start = ozv_bench::Clock::now();
  FileStream* s = file_stream_create(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!s) return -1;
  std::size_t total = 0;
  ULONG got = 0;
  while (s->Read(buffer.data(), kBlock, &got) == S_OK && got > 0) total += got;
  s->Release();
  return total == kFileBytes ? ozv_bench::SecondsSince(start) : -1;
}

double ReadWithSystem(const std::string& path, std::vector<char>& buffer) {
  const auto start = ozv_bench::Clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::size_t total = 0;
  ssize_t got = 0;
  while ((got = ::read(fd, buffer.data(), kBlock)) > 0) total += static_cast<std::size_t>(got);
  ::close(fd);
  return total == kFileBytes ? ozv_bench::SecondsSince(start) : -1;
}

void BM_FileStreamVsRead(benchmark::State& state) {
  ozv_bench::ScratchFolder folder("ozv-file-bench");
  const auto file = folder.path() / "big.bin";
  {
    std::vector<char> bytes(kFileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 24);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const std::string programPath = ProgramPath(file);
  std::vector<char> buffer(kBlock);
  // Both read from the page cache: one pass first brings the file in.
  double stream = 0, system = 0;
  bool ok = ReadWithSystem(file.string(), buffer) > 0;
  bool streamFirst = true;
  for (auto _ : state) {
    if (!ok) break;
    // Taking turns at going first, so neither gains from the order.
    double s, r;
    if (streamFirst) {
      s = ReadWithStream(programPath, buffer);
      r = ReadWithSystem(file.string(), buffer);
    } else {
      r = ReadWithSystem(file.string(), buffer);
      s = ReadWithStream(programPath, buffer);
    }
    streamFirst = !streamFirst;
    ok = s > 0 && r > 0;
    stream += s;
    system += r;
    state.SetIterationTime(s);
  }
  if (!ok) {
    state.SkipWithError("the 64 MiB file could not be read whole");
    return;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["stream_mb_s"] = kFileBytes * n / stream / 1e6;
  state.counters["read2_mb_s"] = kFileBytes * n / system / 1e6;
  // Speed of the stream as a fraction of read(2)'s.
  state.counters["stream_over_read2"] = stream > 0 ? system / stream : 0;
}
BENCHMARK(BM_FileStreamVsRead)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
