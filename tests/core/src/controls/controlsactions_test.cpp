#include "core/src/controls/controlsactions.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/src/platform/win/message.h"
#include "core/src/platform/win/winuser.h"
#include "tests/support/report_capture.h"

namespace {

std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

// Handlers named by what they do: note their registry's other pointer (a
// name), mark processed, or not.
void note(CONTROLS_ACTION_RECORD* a) { calls().push_back(static_cast<const char*>(a->other)); }
void note_and_stop(CONTROLS_ACTION_RECORD* a) {
  note(a);
  a->event_processed = 1;
}
void note_any(CONTROLS_ACTION_RECORD* a) { calls().push_back(std::string(static_cast<const char*>(a->other)) + "*"); }

struct Registry {
  IControlsActions* r = nullptr;
  Registry(const char* name, std::uint32_t priority, CONTROLS_ACTION_HANDLER h, std::uint32_t id = 0x10001) {
    EXPECT_EQ(controls_actions_new(&r), S_OK);
    if (priority) r->SetPriorityAfter(priority);
    r->SetOtherPtr(const_cast<char*>(name));
    const CONTROLS_ACTION a = {id, h};
    r->Register(&a, 1);
  }
  ~Registry() { delete r; }
};

std::vector<std::string> walk(std::uint32_t id, std::uint32_t processed = 0) {
  calls().clear();
  const CONTROL_EVENT e = {id, CONTROL_SOURCE_KEYBOARD, processed, 0};
  IControlsActions_Process(id, &e, nullptr);
  return calls();
}

}  // namespace

TEST(ControlsActions, NewRegistriesTakeTheNextFreePriorities) {
  IControlsActions *a = nullptr, *b = nullptr;
  ASSERT_EQ(controls_actions_new(&a), S_OK);
  ASSERT_EQ(controls_actions_new(&b), S_OK);
  EXPECT_EQ(a->GetPriority(), 1900000000u);
  EXPECT_EQ(b->GetPriority(), 1900000001u);
  EXPECT_EQ(a->SetPriorityAfter(5), S_OK);
  EXPECT_EQ(b->SetPriorityAfter(5), S_OK);
  EXPECT_EQ(b->GetPriority(), 6u) << "a taken priority is passed over";
  EXPECT_EQ(a->SetPriorityAfter(0xFFFFFFFFu), S_OK);
  EXPECT_EQ(a->GetPriority(), 0xFFFFFFFFu);
  EXPECT_EQ(b->SetPriorityAfter(0xFFFFFFFFu), S_OK);
  EXPECT_EQ(b->GetPriority(), 1u) << "after the last number comes 1";
  delete a;
  delete b;
  EXPECT_FALSE(controls_actions_map_exists()) << "the map goes with its last registry";
}

TEST(ControlsActions, TheWalkAsksInPriorityOrderAndStopsOnlyFromTenMillion) {
  struct Case {
    const char* what;
    std::uint32_t processed;  // the sender's mark
    bool maskAt5, stopAt5, stopAtTenMillion, maskAtTenMillion;
    std::vector<std::string> seen;
  } cases[] = {
      {"everybody sees an unmarked event", 0, false, false, false, false, {"low", "mid", "high"}},
      {"an observer cannot stop it", 0, false, true, false, false, {"low", "mid", "high"}},
      {"an observer's maskable entry does not hide it", 0, true, false, false, false, {"low", "mid", "high"}},
      {"a processed mark at ten million ends the walk", 0, false, false, true, false, {"low", "mid"}},
      {"a maskable entry at ten million ends the walk", 0, false, false, false, true, {"low", "mid"}},
      {"an event sent marked stops at the first stopping registry", 1, false, false, false, false, {"low", "mid"}},
  };
  for (const Case& c : cases) {
    Registry low("low", 5, c.stopAt5 ? &note_and_stop : &note);
    Registry mid("mid", 10000000, c.stopAtTenMillion ? &note_and_stop : &note);
    Registry high("high", 20000000, &note);
    if (c.maskAt5) low.r->SetMaskable(0x10001, 1);
    if (c.maskAtTenMillion) mid.r->SetMaskable(0x10001, 1);
    EXPECT_EQ(walk(0x10001, c.processed), c.seen) << c.what;
  }
}

TEST(ControlsActions, AnEntryBeatsTheCatchAllAndDuplicatesAreRefused) {
  Registry r("r", 0, &note);
  const CONTROLS_ACTION any = {CONTROLS_EVENT_ANY, &note_any};
  ASSERT_EQ(r.r->Register(&any, 1), S_OK);
  EXPECT_EQ(walk(0x10001), std::vector<std::string>{"r"});
  EXPECT_EQ(walk(0x10002), std::vector<std::string>{"r*"});

  ozv_test::ReportCapture reports;
  const CONTROLS_ACTION twice[] = {{0x10003, &note}, {0x10003, &note_any}, {0x10004, &note}};
  EXPECT_EQ(r.r->Register(twice, 3), E_FAIL);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "event_id already registered!"), 1);
  EXPECT_EQ(walk(0x10003), std::vector<std::string>{"r"}) << "the first registration stays";
  EXPECT_EQ(r.r->GetActionCount(), 3u) << "nothing after the duplicate";
  EXPECT_EQ(r.r->SetMaskable(0x10009, 1), E_FAIL);

  reports.clear();
  const CONTROLS_ACTION gone[] = {{0x10009, &note}, {0x10003, &note}};
  EXPECT_EQ(r.r->Unregister(gone, 2), E_FAIL);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "event_id not found!"), 1);
  EXPECT_EQ(r.r->GetActionCount(), 2u);
}

TEST(ControlsActions, ARangeThatCallsNoHandlerFails) {
  const CONTROL_EVENT e = {0x10001, 0, 0, 0};
  EXPECT_EQ(IControlsActions_ProcessRange(&e, 1, 100), CONTROLS_NOT_PROCESSED) << "no priority map";
  Registry r("r", 50, &note);
  EXPECT_EQ(IControlsActions_ProcessRange(&e, 1, 100), 0u);
  EXPECT_EQ(IControlsActions_ProcessRange(&e, 0, 100), CONTROLS_NOT_PROCESSED);
  EXPECT_EQ(IControlsActions_ProcessRange(&e, 100, 1), CONTROLS_NOT_PROCESSED);
  EXPECT_EQ(IControlsActions_ProcessRange(&e, 51, 100), CONTROLS_NOT_PROCESSED);
  const CONTROL_EVENT other = {0x10002, 0, 0, 0};
  EXPECT_EQ(IControlsActions_Process(0x10002, &other, r.r), 0) << "one registry without the entry";
  EXPECT_EQ(IControlsActions_Process(0x10001, &e, r.r), 1);
}

TEST(ControlsActions, TheCentringCheckTurnsThreeKeysIntoAxisCommands) {
  namespace win = plat::win;
  struct Case {
    std::uint32_t key;
    WPARAM posted;  // 0: the key is dispatched
  } cases[] = {{KEY_ENGINE, KEY_AXIS_ELEVATOR_SET}, {KEY_SIM_RATE, KEY_AXIS_RUDDER_SET},
               {KEY_ADF, KEY_AXIS_AILERONS_SET}, {KEY_XPNDR, 0}};
  for (const Case& c : cases) {
    Registry r("r", 0, &note, c.key);
    controls_centring_check_arm();
    calls().clear();
    const CONTROL_EVENT e = {c.key, 1, 0, 0};
    EXPECT_EQ(IControlsActions_Process(c.key, &e, nullptr), 1);
    MSG msg{};
    const bool posted = win::PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE);
    EXPECT_EQ(posted, c.posted != 0) << std::hex << c.key;
    if (posted) {
      EXPECT_EQ(msg.wParam, c.posted);
      EXPECT_EQ(msg.lParam, 0);
      EXPECT_TRUE(calls().empty()) << "the key itself is not dispatched";
    } else {
      EXPECT_EQ(calls(), std::vector<std::string>{"r"});
    }
    EXPECT_EQ(walk(c.key), std::vector<std::string>{"r"}) << "the check is spent";
  }
}

// Handlers that create, move and delete registries while the walk runs:
// every registry is asked at most once per event, nothing dangles.
namespace {

struct Chaos {
  std::mt19937 rng{1234};
  std::vector<IControlsActions*> live;
  std::map<IControlsActions*, int> asked;
};
Chaos* g_chaos = nullptr;

void chaotic(CONTROLS_ACTION_RECORD* a) {
  Chaos& c = *g_chaos;
  ++c.asked[a->registry];
  switch (c.rng() % 5) {
    case 0: {
      IControlsActions* r = nullptr;
      if (controls_actions_new(&r) == S_OK) {
        r->SetPriorityAfter(c.rng() % 30000000 + 1);
        const CONTROLS_ACTION any = {CONTROLS_EVENT_ANY, &chaotic};
        r->Register(&any, 1);
        c.live.push_back(r);
      }
      break;
    }
    case 1:
      if (!c.live.empty()) {
        const std::size_t i = c.rng() % c.live.size();
        delete c.live[i];
        c.live.erase(c.live.begin() + static_cast<long>(i));
      }
      break;
    case 2:
      if (!c.live.empty()) c.live[c.rng() % c.live.size()]->SetPriorityAfter(c.rng() % 30000000 + 1);
      break;
    case 3: {
      if (c.live.empty()) break;
      const CONTROLS_ACTION extra = {a->event_code, &chaotic};
      IControlsActions* r = c.live[c.rng() % c.live.size()];
      if (r->Unregister(&extra, 1) != S_OK) r->Register(&extra, 1);
      break;
    }
    default:
      break;
  }
}

}  // namespace

TEST(ControlsActions, RegistriesChangedFromInsideHandlersAreAskedAtMostOnce) {
  Chaos chaos;
  g_chaos = &chaos;
  ozv_test::ReportCapture reports;  // unregistering an absent entry reports
  for (int i = 0; i < 8; ++i) {
    IControlsActions* r = nullptr;
    ASSERT_EQ(controls_actions_new(&r), S_OK);
    r->SetPriorityAfter(chaos.rng() % 30000000 + 1);
    const CONTROLS_ACTION any = {CONTROLS_EVENT_ANY, &chaotic};
    r->Register(&any, 1);
    chaos.live.push_back(r);
  }
  for (int event = 0; event < 2000; ++event) {
    chaos.asked.clear();
    const CONTROL_EVENT e = {0x10001u + static_cast<std::uint32_t>(event % 3), 1, 0, 0};
    IControlsActions_Process(e.event_code, &e, nullptr);
    for (const auto& [r, n] : chaos.asked) ASSERT_EQ(n, 1) << "event " << event;
  }
  for (IControlsActions* r : chaos.live) delete r;
  EXPECT_FALSE(controls_actions_map_exists());
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Shouldn't be getting here!"), 0);
  g_chaos = nullptr;
}
