// Action registries: each holds {event id -> handler} entries of one module
// at a priority; all sit in one ordered map, and a walk hands an event to
// them in ascending priority. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "core/src/controls/controls_iface.h"

class CControlsActions final : public IControlsActions {
 public:
  struct Action {
    CONTROLS_ACTION_HANDLER handler;
    std::uint32_t flags;  // bit 0: maskable
  };

  ~CControlsActions() override;
  HRESULT Register(const CONTROLS_ACTION* list, std::uint32_t count) override;
  HRESULT Unregister(const CONTROLS_ACTION* list, std::uint32_t count) override;
  void* SetObjectPtr(void* object) override;
  void* SetOtherPtr(void* other) override;
  HRESULT SetPriorityAfter(std::uint32_t priority) override;
  std::uint32_t GetActionCount() override { return static_cast<std::uint32_t>(m_actions.size()); }
  HRESULT SetMaskable(std::uint32_t event_id, int maskable) override;
  std::uint32_t GetPriority() override { return m_priority; }

  // A registry deleted from inside a walk keeps its memory until the
  // outermost walk ends, so nothing the walk or a handler still holds
  // points at freed memory.
  static void operator delete(void* block);

 private:
  friend HRESULT controls_actions_new(IControlsActions** out);
  friend std::uint32_t controls_actions_walk(std::uint32_t, const CONTROL_EVENT*, std::uint32_t, std::uint32_t, bool*);
  CControlsActions() = default;

  std::uint32_t m_priority = 0;
  void* m_object = nullptr;
  void* m_other = nullptr;
  std::map<std::uint32_t, Action> m_actions;
  std::uint64_t m_walkStamp = 0;  // the last walk that asked this registry
};

// IControlsActions_New.
HRESULT controls_actions_new(IControlsActions** out);
// IControlsActions_Process: 1 when a handler was called.
int IControlsActions_Process(std::uint32_t event_id, const CONTROL_EVENT* event, IControlsActions* registry);
// IControlsActions_ProcessRange: 0 when a handler was called, else
// CONTROLS_NOT_PROCESSED.
std::uint32_t IControlsActions_ProcessRange(const CONTROL_EVENT* event, std::uint32_t lowest, std::uint32_t highest);

// The centring check armed by the built-in CENTER_NT361_CHECK.
void controls_centring_check_arm();
// Tests: whether the priority map exists, and how many registries it holds.
bool controls_actions_map_exists();
std::size_t controls_actions_count();
