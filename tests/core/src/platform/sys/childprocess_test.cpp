#include "core/src/platform/sys/childprocess.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/sync.h"

namespace ps = plat::sys;

namespace {

int give_seven(void*) { return 7; }
int spin(void*) {
  for (;;) {
  }
}

TEST(ChildProcess, TheCopysExitCodeComesBackAndACopyPastTheBoundIsStopped) {
  EXPECT_EQ(ps::RunInChildProcess(&give_seven, nullptr, 10000), 7);
  EXPECT_EQ(ps::RunInChildProcess(&spin, nullptr, 50), -1);
  EXPECT_EQ(ps::RunInChildProcess(nullptr, nullptr, 50), -1);
}

// The forking thread is the copy's main thread: its id is the copy's
// process id, whatever the parent had remembered.
int ids_are_the_copys(void*) {
  const DWORD pid = ps::GetCurrentProcessIdValue();
  return ps::GetCurrentThreadId() == pid && ps::GetCurrentProcessId() == pid ? 0 : 1;
}

int run_in_fork(int (*body)(void*)) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body(nullptr));
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ChildProcess, ACopyAsksForItsOwnThreadAndProcessIds) {
  // Remembered here first.
  ASSERT_EQ(ps::GetCurrentProcessId(), ps::GetCurrentProcessIdValue());
  ps::GetCurrentThreadId();
  EXPECT_EQ(ps::RunInChildProcess(&ids_are_the_copys, nullptr, 10000), 0);
  EXPECT_EQ(run_in_fork(&ids_are_the_copys), 0);
}

TEST(ChildProcess, EventsResetWhenAWaitTakesThem) {
  const int event = ps::CrossEventCreate();
  ASSERT_GE(event, 0);
  EXPECT_EQ(ps::CrossEventWait(event, 0), ps::WAIT_TIMEOUT);
  ASSERT_TRUE(ps::CrossEventSet(event));
  EXPECT_EQ(ps::CrossEventWait(event, 0), ps::WAIT_OBJECT_0);
  EXPECT_EQ(ps::CrossEventWait(event, 1), ps::WAIT_TIMEOUT);
  ps::CrossHandleClose(event);
}

int set_event(void* context) { return ps::CrossEventSet(*static_cast<int*>(context)) ? 0 : 1; }
int lock_and_die(void* context) { return ps::CrossMutexWait(*static_cast<int*>(context), 1000) == ps::WAIT_OBJECT_0 ? 0 : 1; }
int try_lock(void* context) { return ps::CrossMutexWait(*static_cast<int*>(context), 20) == ps::WAIT_TIMEOUT ? 0 : 1; }

TEST(ChildProcess, ObjectsAreSharedWithTheCopyAndADeadHoldersMutexIsAbandoned) {
  int event = ps::CrossEventCreate();
  ASSERT_EQ(ps::RunInChildProcess(&set_event, &event, 10000), 0);
  EXPECT_EQ(ps::CrossEventWait(event, 0), ps::WAIT_OBJECT_0);
  ps::CrossHandleClose(event);

  int mutex = ps::CrossMutexCreate();
  ASSERT_GE(mutex, 0);
  ASSERT_EQ(ps::CrossMutexWait(mutex, 0), ps::WAIT_OBJECT_0);
  EXPECT_EQ(ps::RunInChildProcess(&try_lock, &mutex, 10000), 0);  // held here: the copy times out
  ps::CrossMutexRelease(mutex);
  ASSERT_EQ(ps::RunInChildProcess(&lock_and_die, &mutex, 10000), 0);
  EXPECT_EQ(ps::CrossMutexWait(mutex, 1000), ps::WAIT_ABANDONED);
  ps::CrossMutexRelease(mutex);
  EXPECT_EQ(ps::CrossMutexWait(mutex, 0), ps::WAIT_OBJECT_0);
  ps::CrossMutexRelease(mutex);
  ps::CrossHandleClose(mutex);
}

TEST(ChildProcess, SharedMemoryIsZeroedAndSeenByTheCopy) {
  const int memory = ps::SharedMemoryCreate(4096);
  ASSERT_GE(memory, 0);
  auto* view = static_cast<unsigned char*>(ps::SharedMemoryMap(memory, 4096));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[100], 0);
  static unsigned char* s_view;
  s_view = view;
  EXPECT_EQ(ps::RunInChildProcess([](void*) { s_view[100] = 9; return 0; }, nullptr, 10000), 0);
  EXPECT_EQ(view[100], 9);
  ps::SharedMemoryUnmap(view, 4096);
  ps::CrossHandleClose(memory);
}

TEST(ChildProcess, StartedProgramsGiveTheirExitCodeAndMissingOnesDoNotStart) {
  int pid = 0;
  ASSERT_TRUE(ps::ProcessStart("sh -c \"exit 3\"", FALSE, &pid));
  DWORD code = 0;
  EXPECT_EQ(ps::ProcessWait(pid, 10000, &code), ps::WAIT_OBJECT_0);
  EXPECT_EQ(code, 3u);
  EXPECT_FALSE(ps::ProcessStart("no-such-program-of-ozv /t x", FALSE, &pid));
  EXPECT_FALSE(ps::ProcessStart("", FALSE, &pid));
  ASSERT_TRUE(ps::ProcessStart("sleep 0.3", FALSE, &pid));
  EXPECT_EQ(ps::ProcessWait(pid, 10, nullptr), ps::WAIT_TIMEOUT);
  EXPECT_EQ(ps::ProcessWait(pid, 10000, &code), ps::WAIT_OBJECT_0);
  EXPECT_EQ(code, 0u);
}

}  // namespace
