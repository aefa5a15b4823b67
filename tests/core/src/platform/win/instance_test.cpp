// One instance per user, and WM_COPYDATA handed to it across processes
// (here: across threads, through the same socket).
#include "core/src/platform/win/instance.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/src/platform/sys/file.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "tests/support/headless_video.h"

namespace {

namespace fs = std::filesystem;

class Instance : public testing::Test {
 protected:
  void SetUp() override {
    ozv_test::use_headless_video();
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    m_oldRuntime = old ? old : "";
    m_hadRuntime = old != nullptr;
    m_dir = fs::temp_directory_path() / ("ozv_instance_" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    ::setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
  }
  void TearDown() override {
    plat::win::InstanceStopServing();
    if (m_hadRuntime)
      ::setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  fs::path m_dir;
  std::string m_oldRuntime;
  bool m_hadRuntime = false;
};

TEST_F(Instance, SecondHolderOfTheEventFindsItTaken) {
  HANDLE first = plat::win::CreateInstanceEventA("OzvTestInstance");
  ASSERT_NE(first, nullptr);
  HANDLE second = plat::win::CreateInstanceEventA("OzvTestInstance");
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(plat::sys::GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(plat::win::CloseInstanceEvent(first));
  HANDLE third = plat::win::CreateInstanceEventA("OzvTestInstance");
  EXPECT_NE(third, nullptr);
  plat::win::CloseInstanceEvent(third);
  EXPECT_EQ(plat::win::CreateInstanceEventA("bad/name"), nullptr);
}

TEST_F(Instance, WithoutARunningInstanceThereIsNoWindow) {
  EXPECT_EQ(plat::win::InstanceFindWindow("OzvTestNobody"), nullptr);
}

struct Received {
  int calls = 0;
  ULONG_PTR id = 0;
  std::string bytes;
  WPARAM sender = 1;
};
Received g_received;

LRESULT receiver_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    ++g_received.calls;
    g_received.id = data->dwData;
    g_received.bytes.assign(static_cast<const char*>(data->lpData), data->cbData);
    g_received.sender = wParam;
    return 42;
  }
  return plat::win::DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(Instance, CopyDataReachesTheServedWindowAndItsResultComesBack) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = receiver_proc;
  wc.lpszClassName = "OzvInstanceReceiver";
  ASSERT_NE(plat::win::RegisterClassA(&wc), 0);
  HWND hwnd = plat::win::CreateWindowExA(0, "OzvInstanceReceiver", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                         nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(plat::win::InstanceServeWindow("OzvTestInstance", hwnd));
  g_received = {};

  std::atomic<bool> done{false};
  LRESULT result = -1;
  LRESULT oversized = -1;
  BOOL foreground = FALSE;
  std::thread sender([&] {
    HWND remote = plat::win::InstanceFindWindow("OzvTestInstance");
    if (remote) {
      foreground = plat::win::InstanceSetForegroundWindow(remote);
      const char record[] = "hand-over";
      COPYDATASTRUCT data{0x20000000, sizeof record, const_cast<char*>(record)};
      result = plat::win::InstanceSendCopyData(remote, nullptr, &data);
      COPYDATASTRUCT big{1, 1u << 20, const_cast<char*>(record)};
      oversized = plat::win::InstanceSendCopyData(remote, nullptr, &big);
    }
    done = true;
  });
  // The window's thread answers at its message waits.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    plat::win::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (plat::win::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) plat::win::DispatchMessageA(&msg);
  }
  sender.join();
  plat::win::InstanceStopServing();
  plat::win::DestroyWindow(hwnd);
  plat::win::UnregisterClassA("OzvInstanceReceiver", nullptr);

  EXPECT_TRUE(foreground);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(oversized, 0);
  EXPECT_EQ(g_received.calls, 1);
  EXPECT_EQ(g_received.id, 0x20000000u);
  EXPECT_EQ(g_received.bytes, std::string("hand-over", 10));
  EXPECT_EQ(g_received.sender, 0u);
  // Once serving stopped, nobody is found.
  EXPECT_EQ(plat::win::InstanceFindWindow("OzvTestInstance"), nullptr);
}

}  // namespace
