// State shared by the reporter's source files.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/src/api/debugr.h"

namespace debugr_detail {

constexpr int MESSAGE_CHARS = 2047;
constexpr int BOX_CHARS = 4096;
constexpr int IGNORED_SITES = 64;
constexpr int SEARCH_PATH_CHARS = 1000;

struct KeyValue {
  std::string key;  // lower case
  int value;        // 0, 1 or 3
};

struct State {
  std::atomic<bool> initialised{false};
  DWORD primaryThread = 0;
  std::atomic<HANDLE> logFile{INVALID_HANDLE_VALUE};
  std::atomic<HANDLE> console{INVALID_HANDLE_VALUE};
  std::atomic<bool> active{false};
  std::atomic<bool> outputDebugString{true};
  bool enableAsserts = true;
  bool exitOnAssert = false;
  bool ignoreOnAssert = false;
  bool disableClipboardCopy = false;
  DEBUGR_CONTEXT_CALLBACK contextCallback = nullptr;
  char symbolSearchPath[SEARCH_PATH_CHARS] = {};
  char executableFolder[4096] = {};
  // The verbosity list is read while trace records initialise on any thread;
  // the lock keeps a second set-up from freeing it under them.
  std::mutex verbosityLock;
  std::vector<KeyValue> verbosity;
  std::atomic<const void*> ignoredSites[IGNORED_SITES] = {};
  std::atomic<unsigned> ignoredNext{0};
  std::atomic<bool> exiting{false};
};

State& state();
DBG_OBJ* global_record();

// The assertion site whose report is being handled on this thread (the code
// address the sink was called from).
const void*& current_site();

// The name GetFunctionNameOnCallStack gives the frame of a return address
// (length at least 16).
void frame_name(const void* returnAddress, char* buffer, int length);

// Writes to the open outputs among `outputs` (DEBUGR_OUTPUT_* bits).
void write_outputs(const char* text, int length, int outputs);

// The outputs that the last text written on this thread reached.
int& last_outputs();

// Set by the assertion reporter once it has written the report's text to
// the debugger output itself (with its call stack, or plainly while traces
// are silenced); the sink then leaves its own copy out there.
bool& report_shown_on_debugger();

}  // namespace debugr_detail
