// Cached scenery file lists: processing an area of 5,000 files whose
// folder is unchanged (one listing and one read of the stored list) against
// rebuilding its list (every header read, the list written), in the same
// run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/src/api/files/filefolders.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/dialogs/dialogs_services.h"
#include "core/src/include/lebytes.h"
#include "core/src/scenery/frontend/filelist.h"
#include "core/src/scenery/frontend/filelistindex.h"
#include "core/src/scenery/frontend/startup.h"
#include "tests/core/temp_folder.h"

namespace {

constexpr int kFiles = 5000;

struct Area {
  ozv_test::TempFolder root;
  std::string folder;
  std::filesystem::path list;

  Area() {
    std::filesystem::create_directories(root.path() / "shared");
    ::setenv("XDG_DATA_DIRS", (root.path() / "shared").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root.path() / "home").c_str(), 1);
    file_shell_path_cache_clear();
    char data[MAX_PATH] = "";
    file_shell_path_make(SHELL_FOLDER_COMMON_APPDATA, data, sizeof data, nullptr, nullptr);
    g_DialogsServices.VeVovoZuduv = [](const char*, int) { return 1; };
    filelist_index().InitializeAt(std::string(data) + "\\SceneryIndexes");
    // Older files: bounds and a one-byte object table after the header.
    char file[129] = {};
    LeStore<std::int32_t>(file + 2, 5289814);
    LeStore<std::int32_t>(file + 6, 5267588);
    LeStore<std::uint32_t>(file + 10, 2837064508u);
    LeStore<std::uint32_t>(file + 14, 2834678415u);
    LeStore<std::uint32_t>(file + 0x3A, 128);
    std::filesystem::create_directories(root.path() / "A" / "Scenery");
    for (int i = 0; i < kFiles; ++i)
      std::ofstream(root.path() / "A" / "Scenery" / ("f" + std::to_string(i) + ".bgl"), std::ios::binary)
          .write(file, sizeof file);
    folder = root.program() + "\\A\\Scenery";
    std::string p = std::string(filelist_index_get_path(folder.c_str())) + ".DAT";
    for (char& c : p)
      if (c == '\\') c = '/';
    list = p;
  }
  void Process() {
    bool fatal = false;
    FILELIST_TOTALS totals;
    generate_local_file_list(folder.c_str(), nullptr, nullptr, TYPE_BGL, &totals, &fatal);
    benchmark::DoNotOptimize(totals);
    directory_file_list_close_all();
  }
};

void BM_UnchangedAreaAgainstRebuild(benchmark::State& state) {
  Area area;
  area.Process();
  double unchanged = 0, rebuilt = 0;
  std::int64_t rounds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    area.Process();
    auto middle = std::chrono::steady_clock::now();
    std::filesystem::remove(area.list);
    area.Process();
    auto end = std::chrono::steady_clock::now();
    unchanged += std::chrono::duration<double>(middle - start).count();
    rebuilt += std::chrono::duration<double>(end - middle).count();
    ++rounds;
  }
  state.counters["unchanged_ms"] = unchanged / static_cast<double>(rounds) * 1e3;
  state.counters["rebuild_ms"] = rebuilt / static_cast<double>(rounds) * 1e3;
  state.counters["rebuild_over_unchanged"] = rebuilt / unchanged;
  filelist_index().Teardown();
}
BENCHMARK(BM_UnchangedAreaAgainstRebuild)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
