// Mapping documents: the order documents are tried in, what a section
// holds, and saving.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "core/src/academy/analytics_iface.h"
#include "core/src/include/tservicetable.h"
#include "tests/core/src/controls/controlsmap_fixture.h"

namespace ozv_controls_test {
namespace {

std::string document(const std::string& sections) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SimBase.Document>\n<Type>Controls</Type>\n" + sections +
         "</SimBase.Document>\n";
}

std::string section(const char* name, const std::string& body) {
  return std::string("<SimControls.ControlsMap><SectionName>") + name + "</SectionName>" + body +
         "</SimControls.ControlsMap>\n";
}

std::string entry(const char* key, const char* down) {
  return std::string("<Entry><Key>") + key + "</Key><Down>" + down + "</Down></Entry>";
}

struct Telemetry final : IAnalyticsProvider {
  std::vector<std::string> events;
  void SendEvent(const char* name, const ANALYTICS_PAIR* pairs, int count) override {
    std::string e = name;
    for (int i = 0; i < count; ++i) e += std::string(" ") + pairs[i].key + "=" + pairs[i].value;
    events.push_back(e);
  }
};
Telemetry* g_telemetry = nullptr;

// The event key A sends in a keyboard map, 0 for none.
std::uint32_t event_of_a(IControlsMap& map) {
  KBDKEYEVT e{};
  return static_cast<CControlsMap&>(map).FindKey('A', 0, 0, &e) == S_OK ? e.down_event : 0;
}

}  // namespace

TEST_F(MapFileTest, DocumentsAreTriedInTheirFallBackOrder) {
  const std::string named = document(section("KEYBOARD_MAIN", entry("A", "PAUSE_TOGGLE")));
  const std::string current = document(section("KEYBOARD_MAIN", entry("A", "GEAR_TOGGLE")));
  const std::string shipped = document(section("KEYBOARD_MAIN", entry("A", "BRAKES")));
  const std::string xmlx = document(section("KEYBOARD_MAIN", entry("A", "FLAPS_INCR")));
  const std::string emptySection = document(section("KEYBOARD_MAIN", "<Entry><Key>A</Key></Entry>"));
  const std::string otherSection = document(section("KEYBOARD_SLEW", entry("A", "PAUSE_TOGGLE")));
  struct Case {
    const char* what;
    const char* name;                      // Load's argument
    const char* settings;                  // [CONTROLS] Current, Default
    std::string namedDoc, currentDoc;      // user documents "Named", "Current" ("" none)
    bool shippedDoc, xmlxDoc;              // program "Shipped.XML", user "Shipped.XMLX"
    bool defaultOnly;
    std::uint32_t event;                   // what A sends afterwards, 0 failed
    const char* keysAfter;                 // both keys, or null when unchanged
    std::vector<ozv_test::ExpectedReport> reports;
  };
  const Case cases[] = {
      {"named first", "Named", "Current|Shipped", named, current, true, true, false, KEY_PAUSE_TOGGLE, nullptr, {}},
      {"then the current one", nullptr, "Current|Shipped", named, current, true, true, false, KEY_GEAR_TOGGLE,
       nullptr, {}},
      {"a section without usable entries fails", "Named", "Current|Shipped", emptySection, current, true, true,
       false, KEY_GEAR_TOGGLE, nullptr, {}},
      {"a document without the section fails", "Named", "Current|Shipped", otherSection, "", true, true, false,
       KEY_BRAKES, "Shipped",
       {{DEBUGR_LEVEL_ASSERT, "Desired Keyboard Map not found under document"}}},
      {"a broken document is reported", "Named", "Current|Shipped", "<SimBase.Document><Entry>", current, true,
       true, false, KEY_GEAR_TOGGLE, nullptr,
       // the reader's own report of the syntax error, then ours
       {{DEBUGR_LEVEL_ERROR, ""}, {DEBUGR_LEVEL_ERROR, "cannot be read"}}},
      {"the default writes both keys", "Missing", "Gone|Shipped", "", "", true, true, false, KEY_BRAKES, "Shipped",
       {}},
      {"then the user's .XMLX", nullptr, "Gone|Shipped", "", "", false, true, false, KEY_FLAPS_INCR, nullptr, {}},
      {"last: the default name, failed", nullptr, "Gone|Shipped", "", "", false, false, false, 0, "Standard", {}},
      {"LoadDefault never reads Current", nullptr, "Current|Shipped", named, current, true, true, true,
       KEY_BRAKES, nullptr, {}},
      {"LoadDefault never writes the keys", nullptr, "Current|Shipped", "", "", false, false, true, 0, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(user());
    std::filesystem::remove(program() / "Shipped.XML");
    const std::string settings = c.settings;
    const std::size_t bar = settings.find('|');
    m_settings.reset();
    m_settings.emplace("[CONTROLS]\nControls_Current=" + settings.substr(0, bar) +
                       "\nControls_Default=" + settings.substr(bar + 1) + "\n");
    if (!c.namedDoc.empty()) write(user() / "Named.XML", c.namedDoc);
    if (!c.currentDoc.empty()) write(user() / "Current.XML", c.currentDoc);
    if (c.shippedDoc) write(program() / "Shipped.XML", shipped);
    if (c.xmlxDoc) write(user() / "Shipped.XMLX", xmlx);
    const std::string currentBefore = key("Controls_Current"), defaultBefore = key("Controls_Default");

    auto map = keyboard("KEYBOARD_MAIN");
    HRESULT result = E_FAIL;
    {
      ozv_test::ExpectReports expected(c.reports);
      result = c.defaultOnly ? map->LoadDefault() : map->Load(c.name);
    }
    EXPECT_EQ(result, c.event ? S_OK : E_FAIL);
    EXPECT_EQ(event_of_a(*map), c.event);
    EXPECT_EQ(key("Controls_Current"), c.keysAfter ? c.keysAfter : currentBefore);
    EXPECT_EQ(key("Controls_Default"), c.keysAfter ? c.keysAfter : defaultBefore);
  }
}

TEST_F(MapFileTest, TheMainMapGetsTheFixedDebugKeysWhichAreNeverWritten) {
  write(program() / "Standard.XML",
        document(section("KEYBOARD_MAIN", entry("A", "PAUSE_TOGGLE") + entry("CTRL+VK_MULTIPLY", "BRAKES")) +
                 section("KEYBOARD_SLEW", entry("A", "SLEW_TOGGLE"))));
  auto main = keyboard("KEYBOARD_MAIN");
  auto slew = keyboard("KEYBOARD_SLEW", ICONTROLSMAP_MODE_SLEW);
  ASSERT_EQ(main->Load(nullptr), S_OK);
  ASSERT_EQ(slew->Load(nullptr), S_OK);
  KBDKEYEVT e{};
  for (std::uint32_t id : {66888u, 66889u}) EXPECT_EQ(main->FindKeyForEvent(id, &e), S_OK) << id;
  EXPECT_EQ(main->FindKeyForEvent(66890, &e), E_FAIL) << "the document's own CTRL+VK_MULTIPLY stays";
  EXPECT_EQ(slew->FindKeyForEvent(66888, &e), E_FAIL) << "only the normal-mode map";
  ASSERT_EQ(main->Save(nullptr), S_OK);
  const std::string text = read(user() / "Standard.XML");
  EXPECT_EQ(text.find("VK_ADD"), std::string::npos);
  EXPECT_NE(text.find("CTRL+VK_MULTIPLY"), std::string::npos);
}

TEST_F(MapFileTest, SavingTwiceWritesTheSameBytesAndKeepsOtherSections) {
  m_settings.reset();
  m_settings.emplace("[CONTROLS]\nControls_Current=Mine\n");
  auto slew = keyboard("KEYBOARD_SLEW", ICONTROLSMAP_MODE_SLEW);
  slew->AddMaskable("Num_8", 5, KEY_SLEW_AHEAD_PLUS, 0, 0, 0);
  ASSERT_EQ(slew->Save(nullptr), S_OK);
  auto main = keyboard("KEYBOARD_MAIN");
  main->AddMaskable("E+1", 3, KEY_GEAR_TOGGLE, 5, KEY_BRAKES, 7);
  main->AddMaskable("CTRL+SHIFT+F1", 13, 0, 0, KEY_PAUSE_TOGGLE, 0);
  main->AddMaskable("F9", 2, 0x10384, 0, 0, 0);  // an event that an alias names too
  {
    ozv_test::ExpectReports bad({{DEBUGR_LEVEL_ASSERT, "Bad input string!"}});
    EXPECT_EQ(main->AddMaskable("COM_STBY", 8, KEY_BRAKES, 0, 0, 0), E_FAIL) << "not a key";
  }
  ASSERT_EQ(main->Save(nullptr), S_OK);
  const std::string first = read(user() / "Mine.XML");
  ASSERT_EQ(main->Save("Mine"), S_OK);
  EXPECT_EQ(read(user() / "Mine.XML"), first);
  EXPECT_NE(first.find("SLEW_AHEAD_PLUS"), std::string::npos);
  EXPECT_NE(first.find("<Up>PAUSE_TOGGLE</Up>"), std::string::npos) << "an up-only assignment is written";
  const std::size_t f9 = first.find("<Key>F9</Key>");
  ASSERT_NE(f9, std::string::npos);
  EXPECT_EQ(first.find("<Key>F9</Key>", f9 + 1), std::string::npos) << "written once, not again under its alias";
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    const std::string check = "xmllint --noout '" + (user() / "Mine.XML").string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0);
  }
  auto again = keyboard("KEYBOARD_MAIN");
  ASSERT_EQ(again->Load("Mine"), S_OK);
  KBDKEYEVT e{};
  ASSERT_EQ(again->FindKeyForEvent(KEY_GEAR_TOGGLE, &e), S_OK);
  EXPECT_EQ(e.key0, static_cast<std::uint32_t>('E'));
  EXPECT_EQ(e.up_event, static_cast<std::uint32_t>(KEY_BRAKES));
  EXPECT_EQ(e.up_value, 7u);
}

TEST_F(MapFileTest, SaveReportsFailedWritesAndNeverReplacesAnUnreadableDocument) {
  auto map = keyboard("KEYBOARD_MAIN");
  map->AddMaskable("A", 1, KEY_PAUSE_TOGGLE, 0, 0, 0);
  EXPECT_EQ(map->Save(nullptr), E_FAIL) << "no name and no current document";
  write(user() / "Mine.XML", "not a document");
  {
    ozv_test::ExpectReports kept({{DEBUGR_LEVEL_ERROR, ""}, {DEBUGR_LEVEL_ERROR, "kept and not saved over"}});
    EXPECT_LT(map->Save("Mine"), 0);
  }
  EXPECT_EQ(read(user() / "Mine.XML"), "not a document");

  ASSERT_EQ(map->Save("Locked"), S_OK);
  const std::string before = read(user() / "Locked.XML");
  ::chmod((user() / "Locked.XML").c_str(), 0444);
  ::chmod(user().c_str(), 0555);
  map->AddMaskable("B", 1, KEY_GEAR_TOGGLE, 0, 0, 0);
  {
    ozv_test::ReportCapture reports;
    EXPECT_LT(map->Save("Locked"), 0) << "a failed write is a failed save";
  }
  ::chmod(user().c_str(), 0755);
  EXPECT_EQ(read(user() / "Locked.XML"), before);
}

TEST_F(MapFileTest, ControllerSectionsLoadBySectionProductOrGenericName) {
  const std::string axes =
      "<Axis><AxName>RzAxis</AxName><Index>2</Index><AxEvent>AXIS_RUDDER_SET</AxEvent><AxScale>-60</AxScale>"
      "<AxNull>3</AxNull></Axis>"
      "<Axis><AxName>Throttle</AxName><AxEvent>AXIS_THROTTLE_SET</AxEvent></Axis>"
      "<Axis><AxName>XAxis</AxName><AxEvent>PAUSE_TOGGLE</AxEvent><AxScale>99</AxScale></Axis>";
  const std::string hats =
      "<Pov><Index>0</Index><Down>PAN_VIEW</Down><DownVal>4</DownVal><Up>BRAKES</Up><PovScale>1.5</PovScale></Pov>"
      "<Pov><Index>1</Index><Down>VIEW_FORWARD</Down><DownVal>4</DownVal><Up>BRAKES</Up><UpVal>2</UpVal></Pov>"
      "<Entry><Index>31</Index><Down>GEAR_TOGGLE</Down><DownRpt>6</DownRpt></Entry>"
      "<Entry><Index>32</Index><Down>BRAKES</Down></Entry>";
  write(program() / "Standard.XML",
        document(section("Stick", axes) + section("Stick SLEW", hats) +
                 section("Generic Gamepad", "<JoyMapWord>9</JoyMapWord>") + section("Generic", "")));
  Telemetry telemetry;
  g_telemetry = &telemetry;
  TScopedServices<AcademyServices> academy{g_AcademyServices};
  g_AcademyServices.AnalyticsProviderInstance = []() -> IAnalyticsProvider* { return g_telemetry; };
  struct Case {
    const char* what;
    std::uint32_t axisMask, gamepad, mode;
    const char* instance;
    std::uint32_t mapWord;
    int axis;  // where AXIS_RUDDER_SET lands, -1 nowhere
  };
  const Case cases[] = {
      {"by name when the device has the axis", 0xFF, 0, ICONTROLSMAP_MODE_NORMAL, "Stick", 0, 5},
      {"by index when it lacks it", 0x07, 0, ICONTROLSMAP_MODE_NORMAL, "Stick", 0, 2},
      {"product name with SLEW", 0xFF, 0, ICONTROLSMAP_MODE_SLEW, "Stick", 0, -1},
      {"generic gamepad", 0xFF, 1, ICONTROLSMAP_MODE_NORMAL, "Pad", 9, -1},
      {"generic", 0xFF, 0, ICONTROLSMAP_MODE_NORMAL, "Pad", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JOYMAP record{};
    record.axis_mask = c.axisMask;
    record.map_word = 77;
    IControlsMap* made = nullptr;
    ASSERT_EQ(IControlsMap_New(&made), S_OK);
    std::unique_ptr<IControlsMap> map(made);
    ASSERT_EQ(map->InitJoystick("Device-1", c.instance, &record, c.gamepad, c.mode), S_OK);
    {
      ozv_test::ExpectReports reports(
          c.axis >= 0 ? std::vector<ozv_test::ExpectedReport>{{DEBUGR_LEVEL_ASSERT, "SPID_INDEX"}}
                      : std::vector<ozv_test::ExpectedReport>{});
      EXPECT_EQ(map->LoadDefault(), S_OK);
    }
    EXPECT_EQ(record.map_word, c.mapWord) << "read, or 0 when absent";
    const std::vector<std::string> reported =
        c.mode == ICONTROLSMAP_MODE_NORMAL ? std::vector<std::string>{std::string("DeviceName device=") + c.instance}
                                           : std::vector<std::string>{};
    EXPECT_EQ(telemetry.events, reported) << "a default loaded for a normal-mode controller is told";
    telemetry.events.clear();
    for (int a = 0; a < 8; ++a)
      EXPECT_EQ(record.axis_event[a], a == c.axis ? static_cast<std::uint32_t>(KEY_AXIS_RUDDER_SET) : 0u) << a;
    if (c.axis >= 0) {
      EXPECT_EQ(record.axis_scale[c.axis], -60);
      EXPECT_EQ(record.axis_scale[0], 0) << "PAUSE_TOGGLE is no axis event: its scale is not read";
    }
    if (c.mode == ICONTROLSMAP_MODE_SLEW) {
      EXPECT_EQ(record.pov_continuous[0], 1u);
      EXPECT_EQ(record.pov_move_event_subcode[0], 0) << "a continuous hat has no subcode";
      EXPECT_EQ(record.pov_release_event[0], 0u);
      EXPECT_FLOAT_EQ(record.pov_move_event_scale[0], 1.5f);
      EXPECT_EQ(record.pov_continuous[1], 0u);
      EXPECT_EQ(record.pov_move_event_subcode[1], 4);
      EXPECT_EQ(record.pov_release_event_subcode[1], 2);
      EXPECT_EQ(record.button_down_event[31], static_cast<std::uint32_t>(KEY_GEAR_TOGGLE));
      EXPECT_EQ(record.button_down_repeat[31], 6);
    }
  }
}

TEST_F(MapFileTest, AControllerRecordSavesAndLoadsBack) {
  m_settings.reset();
  m_settings.emplace("[CONTROLS]\nControls_Current=Mine\n");
  JOYMAP saved{};
  saved.map_word = 3;
  saved.axis_event[6] = KEY_AXIS_THROTTLE_SET;
  saved.axis_scale[6] = -127;
  saved.axis_null_zone[6] = 4;
  saved.button_down_event[0] = KEY_BRAKES;
  saved.button_down_repeat[0] = 6;
  saved.button_up_event[0] = KEY_GEAR_TOGGLE;
  saved.button_up_event_subcode[0] = 8;
  saved.pov_move_event[2] = KEY_PAN_VIEW;
  saved.pov_continuous[2] = 1;
  saved.pov_move_event_scale[2] = 0.5f;
  saved.pov_release_event[3] = KEY_BRAKES;
  saved.pov_release_event_subcode[3] = 1;
  IControlsMap* made = nullptr;
  ASSERT_EQ(IControlsMap_New(&made), S_OK);
  std::unique_ptr<IControlsMap> map(made);
  ASSERT_EQ(map->InitJoystick("  Device-1 ", "Stick", &saved, 0, ICONTROLSMAP_MODE_NORMAL), S_OK);
  ASSERT_EQ(map->Save(nullptr), S_OK);
  const std::string text = read(user() / "Mine.XML");
  EXPECT_NE(text.find("<SectionName>Device-1</SectionName>"), std::string::npos) << "spaces trimmed";
  const std::size_t pov = text.find("<Index>2</Index>");
  ASSERT_NE(pov, std::string::npos);
  const std::string hat = text.substr(pov, text.find("</Pov>", pov) - pov);
  EXPECT_EQ(hat.find("DownVal"), std::string::npos) << "a continuous hat saves no subcode";
  EXPECT_EQ(hat.find("<Up"), std::string::npos) << "nor a release";

  JOYMAP other{};
  EXPECT_EQ(map->LoadDefaultInto(&other), E_FAIL) << "no shipped document here";
  EXPECT_EQ(map->LoadDefaultInto(nullptr), E_FAIL);

  // The map's own record, cleared and read back.
  JOYMAP expected = saved;
  std::memset(&saved, 0, sizeof saved);
  saved.axis_mask = expected.axis_mask = 0xFF;
  ASSERT_EQ(map->Load(nullptr), S_OK);
  EXPECT_EQ(std::memcmp(&expected, &saved, sizeof saved), 0) << "every field back as it was";
}

TEST_F(MapFileTest, TheShippedDocumentHoldsTheKeyboardAndGenericSections) {
  std::filesystem::copy_file(std::filesystem::path(OZV_SOURCE_DIR) / "content" / "Standard.XML",
                             program() / "Standard.XML");
  auto main = keyboard("KEYBOARD_MAIN");
  auto slew = keyboard("KEYBOARD_SLEW", ICONTROLSMAP_MODE_SLEW);
  EXPECT_EQ(main->LoadDefault(), S_OK);
  EXPECT_EQ(slew->LoadDefault(), S_OK);
  KBDKEYEVT e{};
  ASSERT_EQ(main->FindKeyForEvent(KEY_PAUSE_TOGGLE, &e), S_OK);
  for (const char* device : {"Generic", "Generic SLEW", "Generic Gamepad", "Generic Gamepad SLEW"}) {
    JOYMAP record{};
    record.axis_mask = 0xFF;
    IControlsMap* made = nullptr;
    ASSERT_EQ(IControlsMap_New(&made), S_OK);
    std::unique_ptr<IControlsMap> map(made);
    const bool gamepad = std::strstr(device, "Gamepad") != nullptr;
    const bool isSlew = std::strstr(device, "SLEW") != nullptr;
    map->InitJoystick("Unknown-1", "Unknown", &record, gamepad, isSlew ? ICONTROLSMAP_MODE_SLEW : 1);
    EXPECT_EQ(map->LoadDefault(), S_OK) << device;
    EXPECT_NE(record.axis_event[0], 0u) << device;
  }
}

}  // namespace ozv_controls_test

namespace ozv_controls_test {

TEST_F(MapFileTest, StartUpLoadsTheKeyboardMapsAndShutdownSavesThemForTheUser) {
  std::filesystem::copy_file(std::filesystem::path(OZV_SOURCE_DIR) / "content" / "Standard.XML",
                             program() / "Standard.XML");
  char text[64] = "x";
  EXPECT_EQ(controls_get_event_key_text(KEY_PAUSE_TOGGLE, text, 0), -1);
  EXPECT_STREQ(text, "x");
  EXPECT_EQ(controls_get_event_key_text(KEY_SELECT_STARTED, text, sizeof text), -1) << "no token";
  EXPECT_EQ(controls_get_event_key_text(KEY_PAUSE_TOGGLE, text, sizeof text), 0);
  EXPECT_STREQ(text, "") << "no maps before start-up";

  g_ControlsServices.ControlsStartup();
  ASSERT_NE(controls_main_keyboard_map(), nullptr);
  EXPECT_TRUE(controls_main_keyboard_map()->IsEnabled());
  EXPECT_FALSE(controls_slew_keyboard_map()->IsEnabled());
  EXPECT_EQ(controls_main_keyboard_map()->GetPriority(), CONTROLS_MAP_PRIORITY_MAIN);
  EXPECT_EQ(controls_slew_keyboard_map()->GetPriority(), CONTROLS_MAP_PRIORITY_SLEW);
  EXPECT_EQ(key("Controls_Current"), "Standard");
  EXPECT_EQ(controls_get_event_key_text(KEY_PAUSE_TOGGLE, text, sizeof text), 0);
  EXPECT_STREQ(text, "P");

  // The main window's key messages reach the maps through the shell's slot.
  ASSERT_NE(g_ControlsServices.KeyMapDispatch, nullptr);
  EXPECT_EQ(shell().pause, 0);
  EXPECT_EQ(g_ControlsServices.KeyMapDispatch(WM_KEYDOWN, 'P', 0), 0);
  EXPECT_NE(shell().pause, 0) << "the pause key paused";
  EXPECT_LT(g_ControlsServices.KeyMapDispatch(WM_KEYDOWN, 'J', 0), 0) << "an unassigned key goes on to the window";
  g_ControlsServices.ControlsMapSetSlew(1);
  EXPECT_TRUE(controls_slew_keyboard_map()->IsEnabled());
  g_ControlsServices.ControlsMapSetSlew(0);
  EXPECT_FALSE(controls_slew_keyboard_map()->IsEnabled());

  g_ControlsServices.ControlsShutdown();
  EXPECT_EQ(controls_main_keyboard_map(), nullptr);
  EXPECT_EQ(controls_map_registry(), nullptr);
  const std::string saved = read(user() / "Standard.XML");
  EXPECT_NE(saved.find("<SectionName>KEYBOARD_MAIN</SectionName>"), std::string::npos);
  EXPECT_NE(saved.find("<SectionName>KEYBOARD_SLEW</SectionName>"), std::string::npos);
}

}  // namespace ozv_controls_test
