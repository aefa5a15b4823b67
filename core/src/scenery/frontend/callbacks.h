// The completion queue: finished requests wait here until the main thread
// runs their completions; and the front-end reset with its ordered callbacks.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"

using FE_CALLBACK = void (*)(void* data);
using FE_RESET_CALLBACK = void (*)(void* userData);
using FE_RESET_PRIORITY = std::int32_t;

constexpr int LIKELY_CIRCULAR_DEPENDENCY_COUNT = 20;
constexpr FE_RESET_PRIORITY FE_RESET_START_PRIORITY_TERRAIN = 80000;
constexpr FE_RESET_PRIORITY FE_RESET_COMPLETE_PRIORITY_TERRAIN = 20001;
constexpr DWORD FE_MESSAGE_RESET_BEGIN = 305;
constexpr DWORD FE_MESSAGE_RESET_END = 306;

int callback_add(FE_CALLBACK callback, void* request);
std::uint32_t callback_process(std::uint32_t requestId);
std::uint32_t fe_process_pending_callbacks();
std::uint32_t fe_wait(std::uint32_t request_id);
int fe_process_all_requests_impl(DWORD timeoutMs, int singlePass);
void fe_reset();
bool fe_reset_start_callback_add(FE_RESET_PRIORITY priority, FE_RESET_CALLBACK callback, void* userData);
bool fe_reset_complete_callback_add(FE_RESET_PRIORITY priority, FE_RESET_CALLBACK callback, void* userData);
bool fe_reset_start_callback_remove(FE_RESET_CALLBACK callback);
bool fe_reset_complete_callback_remove(FE_RESET_CALLBACK callback);
// For tests: the priority a callback holds in the start map, -1 when none.
FE_RESET_PRIORITY fe_reset_start_priority_of(FE_RESET_CALLBACK callback, int nth);

// Puts the per-frame pump on (or takes it off) the chain run before each
// frame's pre-frame step.
void fe_register_pump(bool on);

void fe_callbacks_start();
void fe_callbacks_stop();
HANDLE fe_completion_event();

// Resets of the front-end modules between the two callback maps.
void fe_reset_modules();
