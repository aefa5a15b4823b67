#include "core/src/scenery/frontend/filelist.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "core/src/api/files/apifile.h"
#include "core/src/api/files/filetypes.h"
#include "core/src/include/lebytes.h"
#include "core/src/platform/sys/volume.h"
#include "core/src/scenery/frontend/fileread.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/scenery/frontend/startup.h"
#include "core/src/shell/shell_services.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/core/src/scenery/frontend/scenery_data.h"
#include "tests/support/report_capture.h"

namespace {

namespace fs = std::filesystem;
using ozv_test::alert_ids;
using ozv_test::SceneryDataScope;

struct Lists : SceneryDataScope {
  // The stored list of a folder, as bytes.
  std::string stored(const std::string& folder) const {
    return ozv_test::read_all(real(std::string(filelist_index_get_path(folder.c_str())) + ".DAT"));
  }
  fs::path storedPath(const std::string& folder) const {
    return real(std::string(filelist_index_get_path(folder.c_str())) + ".DAT");
  }
  int generate(const std::string& folder, const char* label = nullptr, const char* remote = nullptr,
               FILELIST_TOTALS* totals = nullptr, int type = TYPE_BGL) {
    bool fatal = false;
    const int ok = generate_local_file_list(folder.c_str(), label, remote, type, totals, &fatal);
    EXPECT_FALSE(fatal);
    return ok;
  }
};

TEST(FileList, AnUnchangedFolderKeepsItsListAndATouchedFileRebuildsIt) {
  Lists l;
  l.scenery("A/Scenery/one.bgl", "area_new");
  l.scenery("A/Scenery/two.bgl", "area_old");
  const std::string folder = l.program("A\\Scenery");
  std::uint64_t read = filelist_headers_read();
  EXPECT_EQ(l.generate(folder), 1);
  EXPECT_EQ(filelist_headers_read() - read, 2u);
  const std::string first = l.stored(folder);
  ASSERT_FALSE(first.empty());

  read = filelist_headers_read();
  EXPECT_EQ(l.generate(folder), 1);
  EXPECT_EQ(filelist_headers_read(), read) << "an unchanged folder opens no scenery file";
  EXPECT_EQ(l.stored(folder), first);

  const fs::path two = l.root().path() / "A/Scenery/two.bgl";
  fs::last_write_time(two, fs::last_write_time(two) + std::chrono::seconds(5));
  EXPECT_EQ(l.generate(folder), 1);
  EXPECT_EQ(filelist_headers_read() - read, 2u) << "the whole list is rebuilt";
  EXPECT_TRUE(filelist_scenery_changed());
}

TEST(FileList, AnEmptyFolderWithoutALabelLosesItsList) {
  Lists l;
  l.scenery("A/Scenery/one.bgl", "area_new");
  const std::string folder = l.program("A\\Scenery");
  EXPECT_EQ(l.generate(folder), 1);
  EXPECT_TRUE(fs::exists(l.storedPath(folder)));
  fs::remove(l.root().path() / "A/Scenery/one.bgl");
  EXPECT_EQ(l.generate(folder), 0);
  EXPECT_FALSE(fs::exists(l.storedPath(folder)));
}

BOOL DiscLabel(const char* root, char* label, DWORD size) {
  if (!root || !std::strstr(root, "Disc")) return FALSE;
  std::snprintf(label, size, "%s", "DISC1");
  return TRUE;
}

TEST(FileList, AnAbsentVolumeUsesItsStoredListSilentlyOrIsAskedForOnce) {
  Lists l;
  l.scenery("Disc/World/Scenery/one.bgl", "area_new");
  l.config("[General]\nRemote_Device=" + l.program("Disc") + "\n");
  plat::sys::VolumeLabelSetHook(&DiscLabel);
  build_remote_device_list();
  const std::string cached = l.program("Cache\\Scenery");
  EXPECT_EQ(l.generate(cached, "DISC1", "World\\Scenery"), 1);
  EXPECT_TRUE(l.alerts.empty());

  // The volume leaves.
  plat::sys::VolumeLabelSetHook(nullptr);
  build_remote_device_list();
  FILELIST_TOTALS totals;
  EXPECT_EQ(l.generate(cached, "DISC1", "World\\Scenery", &totals), 1);
  EXPECT_NE(totals.list, nullptr);
  EXPECT_TRUE(l.alerts.empty()) << "a stored list is used without asking";

  // No stored list: asked once; after the cancel, not again.
  const std::string other = l.program("Other\\Scenery");
  EXPECT_EQ(l.generate(other, "DISC1", "World\\Scenery"), 0);
  EXPECT_EQ(l.generate(other, "DISC1", "World\\Scenery"), 0);
  EXPECT_EQ(alert_ids(l.alerts), std::vector<int>{FE_STRING_INSERT_VOLUME});
}

TEST(FileList, TotalsFollowTheGenerationsOfTheFiles) {
  struct Case {
    std::vector<const char*> fixtures;
    bool zeroBounds;
    std::uint32_t cells;  // 0: none; else at least one parent cell
  };
  const Case cases[] = {
      {{"area_new"}, true, 1},
      {{"area_old"}, false, 0},
      {{"area_new", "area_old"}, false, 1},
  };
  for (const Case& c : cases) {
    Lists l;
    int n = 0;
    for (const char* f : c.fixtures) l.scenery("A/Scenery/f" + std::to_string(n++) + ".bgl", f);
    FILELIST_TOTALS t;
    ASSERT_EQ(l.generate(l.program("A\\Scenery"), nullptr, nullptr, &t), 1);
    EXPECT_EQ(t.bounds == BGL_BOUNDS{}, c.zeroBounds) << c.fixtures.size();
    if (c.cells) {
      ASSERT_GE(t.cells.count, 1u);
      // The file's own level-9 cell or one of its parents.
      const QMID parent = TPACKEDQMID<std::uint32_t>::ToQmid(t.cells.cells[0]);
      EXPECT_LE(parent.GetLevel(), 9);
      EXPECT_EQ(61 >> (9 - parent.GetLevel()), parent.GetAdjU());
      EXPECT_EQ(60 >> (9 - parent.GetLevel()), parent.GetAdjV());
    } else {
      EXPECT_EQ(t.cells.count, 0u);
    }
    EXPECT_NE(t.content, 0u);
  }
}

TEST(FileList, TheStoredListHasTheFileLayout) {
  Lists l;
  l.scenery("A/Scenery/Beta.bgl", "area_old");
  l.scenery("A/Scenery/alpha.bgl", "area_new");
  const std::string folder = l.program("A\\Scenery");
  ASSERT_EQ(l.generate(folder), 1);
  const std::string bytes = l.stored(folder);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  ASSERT_GE(bytes.size(), FILELIST_HEADER_SIZE + 8u);
  EXPECT_EQ(LeLoad<std::uint32_t>(b + 0), 0x80506174u);
  EXPECT_EQ(LeLoad<std::uint32_t>(b + 4), 35u);
  EXPECT_EQ(LeLoad<std::uint32_t>(b + 24), 1u);
  EXPECT_EQ(LeLoad<std::uint32_t>(b + 28), 0u);
  EXPECT_EQ(LeLoad<std::uint32_t>(b + 32), 2u);
  const std::string lowerFolder = [&] {
    std::string s = folder;
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  }();
  const char* names[] = {"alpha", "beta"};
  for (std::uint32_t i = 0; i < 2; ++i) {
    const std::uint32_t at = LeLoad<std::uint32_t>(b + 160 + 4 * i);
    ASSERT_LT(at + 144u, bytes.size());
    const unsigned char* r = b + at;
    const std::string path = reinterpret_cast<const char*>(r + 144);
    EXPECT_EQ(path, lowerFolder + "\\" + names[i]) << "sorted, lower case, without extension";
    EXPECT_EQ(LeLoad<std::uint32_t>(r + 0), (144 + path.size() + 1 + 1 + 3) & ~3u);
    EXPECT_EQ(LeLoad<std::uint32_t>(r + 4), 0u);
    EXPECT_EQ(LeLoad<std::uint32_t>(r + 140), path.size() + 1);
    EXPECT_EQ(LeLoad<std::uint32_t>(r + 24), fs::file_size(l.root().path() / "A/Scenery" / (i ? "Beta.bgl" : "alpha.bgl")));
    EXPECT_GE(LeLoad<std::uint16_t>(r + 28), 2020);  // UTC year
  }
}

TEST(FileList, FindingAFileIgnoresCase) {
  Lists l;
  l.scenery("A/Scenery/alpha.bgl", "area_new");
  const std::string folder = l.program("A\\Scenery");
  ASSERT_EQ(l.generate(folder), 1);
  struct Case {
    std::string name;
    bool found;
  } cases[] = {{folder + "\\alpha", true}, {folder + "\\ALPHA", true}, {l.program("a\\SCENERY\\Alpha"), true},
               {folder + "\\beta", false}};
  for (const Case& c : cases) {
    FILELIST* list = nullptr;
    unsigned char* record = nullptr;
    EXPECT_EQ(find_file_in_cached_lists(c.name.c_str(), TYPE_BGL, &list, &record), c.found) << c.name;
    EXPECT_EQ(record != nullptr, c.found) << c.name;
  }
}

TEST(FileList, FilesOfARemoteFolderAreCopiedOnFirstOpen) {
  Lists l;
  l.scenery("Remote/Scenery/alpha.bgl", "area_new");
  l.scenery("Remote/Scenery/beta.bgl", "area_old");
  const std::string local = l.program("Local\\Scenery");
  ASSERT_EQ(l.generate(local, nullptr, l.program("Remote\\Scenery").c_str()), 1);
  IStream* stream = nullptr;
  EXPECT_EQ(cache_file_open(&stream, (local + "\\alpha").c_str(), TYPE_BGL, OPEN_READ), CACHE_OPEN_OK);
  ASSERT_NE(stream, nullptr);
  stream->Release();
  EXPECT_TRUE(fs::exists(l.root().path() / "Local/Scenery/alpha.BGL"));

  fs::remove(l.root().path() / "Remote/Scenery/beta.bgl");
  ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ERROR, "Filelist.dat error, file in list, but not on remote"}});
  EXPECT_EQ(cache_file_load((local + "\\beta").c_str(), TYPE_BGL), CACHE_COPY_FAILED);
  EXPECT_EQ(cache_file_load((local + "\\gamma").c_str(), TYPE_BGL), CACHE_OPEN_FAILED);
  // The missing remote file's alert goes to the main window (this thread's
  // queue here), which takes its record over.
  std::vector<std::string> alerts;
  MSG msg{};
  while (plat::win::PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    if (msg.wParam != FE_COMMAND_ALERT) continue;
    alerts.push_back(reinterpret_cast<FE_ALERT_RECORD*>(msg.lParam)->text);
    void* block = reinterpret_cast<void*>(msg.lParam);
    memory_free(&block);
  }
  EXPECT_EQ(alerts.size(), 1u);
}

TEST(FileList, CleanOnExitEmptiesTheCacheFolder) {
  struct Case {
    const char* value;
    bool emptied;
  } cases[] = {{"TRUE", true}, {"FALSE", false}};
  for (const Case& c : cases) {
    Lists l;
    const std::string cache = fe_scenery_cache_folder();
    l.config(std::string("[General]\nClean_on_Exit=") + c.value + "\n");
    std::ofstream(l.real(cache) / "top.txt") << "x";
    fs::create_directories(l.real(cache) / "DISC1_World/Scenery");
    std::ofstream(l.real(cache) / "DISC1_World/Scenery/a.bgl") << "x";
    cache_clean_on_exit();
    EXPECT_TRUE(fs::is_directory(l.real(cache)));
    EXPECT_EQ(fs::is_empty(l.real(cache)), c.emptied) << c.value;
  }
}

TEST(FileList, StoredListsThatDoNotFitTheirLengthAreDropped) {
  Lists l;
  l.scenery("A/Scenery/alpha.bgl", "area_new");
  const std::string folder = l.program("A\\Scenery");
  ASSERT_EQ(l.generate(folder), 1);
  const std::string good = l.stored(folder);
  const std::uint32_t at = LeLoad<std::uint32_t>(good.data() + 160);
  struct Case {
    const char* what;
    std::uint32_t offset;
    std::uint32_t value;
    std::size_t cut;  // bytes kept, 0 for all
    bool loads = false;  // the loader would take it, yet it is rebuilt
  } cases[] = {
      {"valid", 0, 0, 0},
      {"record offset past the end", 160, 0x00FFFFF0, 0},
      {"record offset inside the table", 160, 160, 0},
      {"record size past the end", at, 0x10000, 0},
      {"source start past the record", at + 140, 600, 0},
      {"count that wraps 32 bits", 32, 0x40000001, 0},
      {"paths without terminators", 0, 0, 1},
      {"cut header", 0, 0, 100},
      {"wrong version", 4, 34, 0},
      // Records that still match the folder, but a list the loader refuses.
      {"no contents", 36, 0, 0},
      // A list the loader takes, made for another kind of listing (found by
      // fuzzing: its records matched, lookups by type then failed).
      {"another kind of list", 24, 0, 0, true},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    if (c.offset) LeStore<std::uint32_t>(bytes.data() + c.offset, c.value);
    if (c.cut == 1)
      for (std::size_t i = at + 144; i < bytes.size(); ++i) bytes[i] = 'x';
    else if (c.cut)
      bytes.resize(c.cut);
    const bool valid = std::string(c.what) == "valid";
    EXPECT_EQ(quick_verify_filelist(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
              valid || c.loads)
        << c.what;
    // Stored over the folder's list: a list that fails is rebuilt.
    std::ofstream(l.storedPath(folder), std::ios::binary) << bytes;
    directory_file_list_close_all();
    const std::uint64_t read = filelist_headers_read();
    EXPECT_EQ(l.generate(folder), 1) << c.what;
    EXPECT_EQ(filelist_headers_read() - read, valid ? 0u : 1u) << c.what;
    EXPECT_EQ(l.stored(folder), good) << c.what;
  }
}

}  // namespace

namespace {

std::vector<std::string> g_boxes;
int CancelBox(void*, const char* text, const char*, UINT type) {
  g_boxes.push_back(text);
  // Cancel is the box's default: what a headless run answers.
  return plat::win::MessageBoxDefaultAnswer(type);
}
std::vector<int> g_pause;
void RecordPause(int on) { g_pause.push_back(on); }

TEST(FileList, AMissingVolumeIsAskedForOncePerDeclineWhileTheSimulationPauses) {
  Lists l;
  l.scenery("Disc/World/Scenery/alpha.bgl", "area_new");
  l.config("[General]\nRemote_Device=" + l.program("Disc") + "\n");
  plat::sys::VolumeLabelSetHook(&DiscLabel);
  build_remote_device_list();
  const std::string cached = l.program("Cache\\Scenery");
  ASSERT_EQ(l.generate(cached, "DISC1", "World\\Scenery"), 1);
  plat::sys::VolumeLabelSetHook(nullptr);
  build_remote_device_list();

  g_boxes.clear();
  g_pause.clear();
  plat::win::MessageBoxSetHook(&CancelBox, nullptr);
  TScopedServices<ShellServices> shell(g_ShellServices);
  shell->WindowPauseSet = &RecordPause;
  const std::string name = cached + "\\alpha";
  IStream* stream = nullptr;
  EXPECT_EQ(cache_file_open(&stream, name.c_str(), TYPE_BGL, OPEN_READ), CACHE_COPY_FAILED);
  EXPECT_EQ(cache_file_open(&stream, name.c_str(), TYPE_BGL, OPEN_READ), CACHE_COPY_FAILED);
  ASSERT_EQ(g_boxes.size(), 1u) << "a declined volume is not asked for again";
  EXPECT_NE(g_boxes[0].find("#2964 DISC1"), std::string::npos) << g_boxes[0];
  EXPECT_EQ(g_pause, (std::vector<int>{1, 0}));
  // The main window's modal interface begins: the user may be asked again.
  fe_message_handler(68, nullptr);
  EXPECT_EQ(cache_file_load(name.c_str(), TYPE_BGL), CACHE_COPY_FAILED);
  EXPECT_EQ(g_boxes.size(), 2u);
  plat::win::MessageBoxSetHook(nullptr, nullptr);
}

}  // namespace

namespace {

TEST(FileList, AFileThatMustOpenEndsTheProgramWhenItCannot) {
  Lists l;
  l.scenery("A/Scenery/alpha.bgl", "area_new");
  const std::string folder = l.program("A\\Scenery");
  IStream* stream = nullptr;
  EXPECT_EQ(cache_file_open_abort(&stream, (folder + "\\alpha").c_str()), CACHE_OPEN_OK);
  ASSERT_NE(stream, nullptr);
  stream->Release();
  plat::win::MessageBoxSetHook([](void*, const char*, const char*, UINT) { return plat::win::IDOK; }, nullptr);
  EXPECT_EXIT(cache_file_open_abort(&stream, (folder + "\\missing").c_str()), ::testing::ExitedWithCode(1), "");
  plat::win::MessageBoxSetHook(nullptr, nullptr);
}

}  // namespace

namespace {

TEST(FileList, AListThatCannotBeWrittenIsFatalForTheArea) {
  Lists l;
  l.scenery("A/Scenery/alpha.bgl", "area_new");
  const std::string folder = l.program("A\\Scenery");
  // A file where the index folder goes: no list can be written into it.
  const fs::path indexes = l.storedPath(folder).parent_path();
  fs::remove_all(indexes);
  std::ofstream(indexes) << "in the way";
  ozv_test::ExpectReports expected({{DEBUGR_LEVEL_ERROR, "Do not have access to write scenery.dat"}});
  bool fatal = false;
  EXPECT_EQ(generate_local_file_list(folder.c_str(), nullptr, nullptr, TYPE_BGL, nullptr, &fatal), 0);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(alert_ids(l.alerts), std::vector<int>{FE_STRING_LIST_WRITE_FAILED});
  EXPECT_TRUE(fs::is_regular_file(indexes));
}

}  // namespace
