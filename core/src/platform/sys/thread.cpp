#include "core/src/platform/sys/thread.h"

#include <pthread.h>

#include <cstring>

namespace plat::sys {

void SetCurrentThreadName(const char* name) {
  if (!name) name = "";
  char cut[16];
  size_t n = std::strlen(name);
  if (n > 15) {
    n = 15;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(cut, name, n);
  cut[n] = 0;
  ::pthread_setname_np(::pthread_self(), cut);
}

void GetCurrentThreadName(char* buffer, DWORD size) {
  if (!buffer || size == 0) return;
  char name[16] = {};
  if (::pthread_getname_np(::pthread_self(), name, sizeof name) != 0) name[0] = 0;
  size_t n = std::strlen(name);
  if (n >= size) n = size - 1;
  std::memcpy(buffer, name, n);
  buffer[n] = 0;
}

namespace {

struct Start {
  THREAD_ROUTINE routine;
  void* parameter;
  DWORD result;
};

void* thread_main(void* arg) {
  auto* s = static_cast<Start*>(arg);
  s->result = s->routine(s->parameter);
  return nullptr;
}

}  // namespace

BOOL RunThreadAndWait(THREAD_ROUTINE routine, void* parameter, DWORD* exitCode) {
  if (!routine) return FALSE;
  Start s{routine, parameter, 0};
  pthread_t t;
  if (::pthread_create(&t, nullptr, &thread_main, &s) != 0) return FALSE;
  ::pthread_join(t, nullptr);
  if (exitCode) *exitCode = s.result;
  return TRUE;
}

}  // namespace plat::sys
