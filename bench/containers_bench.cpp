// The container catalogue: listing 300 packages of two entries each with a
// cold configuration reader cache (goal: at most 1 ms a package) and finding
// a title already cached (goal: at most 1 microsecond a lookup).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_util.h"
#include "core/src/api/config/config.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/containers/catalogue.h"
#include "core/src/containers/configkeys.h"

namespace {

constexpr int kPackages = 300;

// 300 packages below SimObjects\Airplanes of the scratch folder, which
// becomes the current folder the roots are found in.
class Fleet {
 public:
  Fleet() : m_folder("ozv-containers-bench"), m_previous(std::filesystem::current_path()) {
    for (int p = 0; p < kPackages; ++p) {
      const auto dir = m_folder.path() / "SimObjects" / "Airplanes" / ("Plane " + std::to_string(p));
      std::filesystem::create_directories(dir / "model");
      std::filesystem::create_directories(dir / "panel");
      std::ofstream(dir / "panel" / "panel.cfg") << "[Window00]\n";
      std::ofstream(dir / "aircraft.cfg") << "[General]\nCategory=Airplane\natc_type=Ozv\n"
                                          << "[Varnel.0]\nTitle=Plane " << p << " red\nui_variation=Red\n"
                                          << "[Varnel.1]\nTitle=Plane " << p << " blue\nui_variation=Blue\n";
    }
    std::filesystem::current_path(m_folder.path());
    // Per-user state folders go into the scratch folder, not the real home.
    const char* old = getenv("XDG_CONFIG_HOME");
    if (old) m_savedConfigHome = old;
    setenv("XDG_CONFIG_HOME", (m_folder.path() / "home").c_str(), 1);
    file_shell_path_cache_clear();
  }
  ~Fleet() {
    std::filesystem::current_path(m_previous);
    if (m_savedConfigHome.empty()) {
      unsetenv("XDG_CONFIG_HOME");
    } else {
      setenv("XDG_CONFIG_HOME", m_savedConfigHome.c_str(), 1);
    }
    file_shell_path_cache_clear();
  }

 private:
  ozv_bench::ScratchFolder m_folder;
  std::filesystem::path m_previous;
  std::string m_savedConfigHome;
};

void BM_ListPackagesColdReaders(benchmark::State& state) {
  Fleet fleet;
  acontain_settings().panelRequiredForUser = 1;
  TVector<CSimCategoryId> categories;
  CSimCategoryId airplane;
  airplane.SetCategory("Airplane");
  categories.PushBack(airplane);
  int listed = 0;
  double seconds = 0;
  for (auto _ : state) {
    config_deinit();
    config_keys_cache_clear();
    const auto start = std::chrono::steady_clock::now();
    TVector<AC_FILE_INFO> list;
    acontain_container_array_build(&list, categories, false);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    listed = list.GetCount();
  }
  if (listed != 2 * kPackages) state.SkipWithError("not every entry was listed");
  state.counters["ms_per_package"] = seconds * 1e3 / static_cast<double>(state.iterations() * kPackages);
}
BENCHMARK(BM_ListPackagesColdReaders)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CachedTitleLookup(benchmark::State& state) {
  Fleet fleet;
  TSmartPtr<CContainerFileInfo> info;
  container_file_info_get(&info, "Plane 150 blue", false);
  if (!info) {
    state.SkipWithError("the title was not found");
    return;
  }
  for (auto _ : state) {
    TSmartPtr<CContainerFileInfo> found;
    acontain_file_info_cache().FindFileInfo(&found, "PLANE 150 BLUE");
    benchmark::DoNotOptimize(found.Get());
  }
  acontain_file_info_cache().Clear();
  config_deinit();
}
BENCHMARK(BM_CachedTitleLookup);

}  // namespace

BENCHMARK_MAIN();
