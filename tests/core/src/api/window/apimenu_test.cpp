#include "core/src/api/window/apimenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/api/config/cmdline.h"
#include "core/src/api/text/resstring.h"
#include "core/src/include/tservicetable.h"
#include "core/src/shell/debugmenu_iface.h"
#include "tests/support/report_capture.h"
#include "xuipc/tools/xui_mainmenu_iface.h"

namespace {

int g_host = 1;
int g_liveMenus = 0;
std::vector<std::uint32_t> g_deletedAt;

void* FakeHost() { return &g_host; }
void* FakeCreate(bool) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x1000 + ++g_liveMenus)); }
void FakeInsert(void*, std::uint32_t, const MENU_ITEM_DEF*) {}
void FakeDestroy(void*) {}
void FakeDelete(void*, std::uint32_t index, std::uint32_t) { g_deletedAt.push_back(index); }

void NoOp() {}

class MenuTest : public ::testing::Test {
  TScopedServices<XuiServices> m_xuiServices{g_XuiServices, {}};

 protected:
  void SetUp() override {
    menu_reset_for_tests();
    g_XuiServices.XuiMainMenuGetHostWindow = &FakeHost;
    g_liveMenus = 0;
    g_deletedAt.clear();
  }
  void TearDown() override { menu_reset_for_tests(); }
  static std::vector<std::string> Texts(UINT parentId) {
    std::vector<std::string> out;
    const MENU_ITEM_DEF* menu = menu_tree_find(menu_root(), parentId, nullptr, nullptr);
    for (const MENU_ITEM_DEF* p = menu ? menu->prgSubItems : nullptr; p && p->MenuID != IDM_DUMMY; ++p)
      out.push_back(p->MenuID == IDM_SEPARATOR ? "-" : (p->pString ? p->pString : "?"));
    return out;
  }
  static std::vector<UINT> Ids(UINT parentId) {
    std::vector<UINT> out;
    const MENU_ITEM_DEF* menu = menu_tree_find(menu_root(), parentId, nullptr, nullptr);
    for (const MENU_ITEM_DEF* p = menu ? menu->prgSubItems : nullptr; p && p->MenuID != IDM_DUMMY; ++p)
      out.push_back(p->MenuID);
    return out;
  }
};

TEST_F(MenuTest, DynamicIdsCountUpThenReuseTheLastReleasedThenRunOut) {
  ozv_test::ReportCapture capture;
  CDynamicId ids;
  EXPECT_EQ(ids.GetId(), 0x7801u);
  EXPECT_EQ(ids.GetId(), 0x7802u);
  EXPECT_EQ(ids.GetId(), 0x7803u);
  ids.ReleaseId(0x7801);
  ids.ReleaseId(0x7803);
  EXPECT_EQ(ids.GetId(), 0x7803u);  // most recent first
  EXPECT_EQ(ids.GetId(), 0x7801u);
  EXPECT_EQ(ids.GetId(), 0x7804u);
  std::uint32_t last = 0;
  for (std::uint32_t id = ids.GetId(); id != 0; id = ids.GetId()) last = id;
  EXPECT_EQ(last, 0x7EFEu);
  EXPECT_TRUE(capture.contains("Ran out of dynamic menu IDs"));
  EXPECT_EQ(ids.GetId(), 0u);
}

TEST_F(MenuTest, OnlyIdsHandedOutGoBackOnTheFreeList) {
  CDynamicId ids;
  ids.GetId();  // 0x7801
  ids.GetId();  // 0x7802; counter now 0x7803
  struct Case {
    std::uint32_t id;
    bool taken;
  };
  const Case cases[] = {{0x7800, false}, {0x7803, false}, {0x7F00, false}, {0x1001, false}, {0x7802, true}};
  for (const Case& c : cases) {
    ids.ReleaseId(c.id);
    EXPECT_EQ(ids.GetId(), c.taken ? c.id : 0x7803u) << std::hex << c.id;
    if (!c.taken) ids.ReleaseId(0x7803);  // put the fresh one back for the next case
  }
}

TEST_F(MenuTest, CallbackIdRequestsCountUpAndAreWrittenBack) {
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  for (std::uint16_t expected : {0x7F00, 0x7F01, 0x7F02}) {
    MENU_ITEM_DEF item = {IDM_DEBUG1, IDM_CALLBACK_FIRST, 0, 0, nullptr, "x", nullptr, &NoOp};
    EXPECT_EQ(menu_append_common(&item), 0u);
    EXPECT_EQ(item.MenuID, expected);
    EXPECT_TRUE(MenuStaticItemFind(expected));
  }
}

TEST_F(MenuTest, TheRequestBeyondTheCallbackRangeIsReportedAndDropped) {
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  for (std::uint32_t i = 0; i < IDM_CALLBACK_COUNT; ++i) {
    MENU_ITEM_DEF item = {IDM_DEBUG2, IDM_CALLBACK_FIRST, 0, 0, nullptr, "x", nullptr, &NoOp};
    ASSERT_EQ(menu_append_common(&item), 0u);
  }
  EXPECT_TRUE(MenuStaticItemFind(0x7FFE));
  ozv_test::ReportCapture capture;
  MENU_ITEM_DEF item = {IDM_DEBUG2, IDM_CALLBACK_FIRST, 0, 0, nullptr, "x", nullptr, &NoOp};
  EXPECT_EQ(menu_append_common(&item), MENU_FAIL);
  EXPECT_EQ(capture.assertions(), 1);
  EXPECT_FALSE(MenuStaticItemFind(0x7FFF));
  EXPECT_EQ(Ids(IDM_DEBUG2).size(), IDM_CALLBACK_COUNT);
}

TEST_F(MenuTest, ParkedDebugItemsAppearSortedWithinSeparatorRuns) {
  const char* texts[] = {"Zeta", "Alpha", "Mid", nullptr, "Reload", "Chain Fibers"};
  for (const char* t : texts) {
    if (t) {
      menu_append_text(IDM_DEBUG1, IDM_CALLBACK_FIRST, t, &NoOp);
    } else {
      MENU_ITEM_DEF sep = {IDM_DEBUG1, IDM_SEPARATOR, 0, 0, nullptr, nullptr, nullptr, nullptr};
      menu_append_common(&sep);
    }
  }
  EXPECT_EQ(menu_parked_count(IDM_DEBUG1), 6u);
  EXPECT_FALSE(MenuStaticItemFind(IDM_DEBUG1));
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  EXPECT_EQ(menu_parked_count(IDM_DEBUG1), 0u);
  EXPECT_EQ(Texts(IDM_DEBUG1), (std::vector<std::string>{"Alpha", "Mid", "Zeta", "-", "Chain Fibers", "Reload"}));
  EXPECT_TRUE(MenuStaticItemFind(IDM_DEBUG2));  // both debug menus come together
  EXPECT_EQ(Texts(0).back(), "Debug&2");
}

TEST_F(MenuTest, The255thParkedItemIsReportedAndDropped) {
  ozv_test::ReportCapture capture;
  for (int i = 0; i < 254; ++i) ASSERT_EQ(menu_append_text(IDM_DEBUG2, 0x2000 + i, "x", nullptr), 0u);
  EXPECT_EQ(capture.assertions(), 0);
  EXPECT_EQ(menu_append_text(IDM_DEBUG2, 0x3000, "x", nullptr), MENU_FAIL);
  EXPECT_EQ(capture.assertions(), 1);
  EXPECT_EQ(menu_parked_count(IDM_DEBUG2), 254u);
}

TEST_F(MenuTest, CreateCopiesTheChosenDefinitionOnceAndDestroyFreesIt) {
  struct Case {
    const MENU_ITEM_DEF* definition;
    std::vector<UINT> topLevel;
    bool hasOptions;
  };
  const Case cases[] = {{menu_definition_full(), {0x1001, 0x1002, 0x1003, 0x1004, 0x1005}, true},
                        {menu_definition_reduced(), {0x1004, 0x1005}, false}};
  for (const Case& c : cases) {
    ASSERT_EQ(menu_create(c.definition), 0u);
    EXPECT_EQ(menu_create(c.definition), MENU_FAIL);
    EXPECT_EQ(Ids(0), c.topLevel);
    EXPECT_EQ(MenuStaticItemFind(0x1488), c.hasOptions);
    EXPECT_EQ(MenuStaticItemFind(0x1510), c.hasOptions);
    MENU_ITEM_DEF* parent = nullptr;
    std::uint32_t index = 0;
    const MENU_ITEM_DEF* map = menu_tree_find(menu_root(), 0x150D, &parent, &index);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->StringID, 151u);
    EXPECT_EQ(map->ParentID, 0x150B);
    EXPECT_EQ(parent->MenuID, 0x150B);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(menu_destroy(), 0u);
    EXPECT_EQ(menu_root()->prgSubItems, nullptr);
    EXPECT_EQ(menu_destroy(), MENU_FAIL);
  }
}

TEST_F(MenuTest, DeletedAddOnIdIsReusedByTheNextAppend) {
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  ASSERT_EQ(menu_append_id(0, IDM_ADDON, IDS_MENU_ADDON, 0), 0u);
  const UINT a = Api_Menu_Append(IDM_ADDON, 0, "A", &NoOp);
  const UINT b = Api_Menu_Append(IDM_ADDON, 0, "B", &NoOp);
  EXPECT_EQ(a, 0x7801u);
  EXPECT_EQ(b, 0x7802u);
  EXPECT_EQ(menu_delete(a), 0u);
  EXPECT_EQ(Api_Menu_Append(IDM_ADDON, 0, "C", &NoOp), a);
  EXPECT_EQ(Texts(IDM_ADDON), (std::vector<std::string>{"B", "C"}));
}

TEST_F(MenuTest, DeletingASubMenuReleasesEveryDynamicIdBelowIt) {
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  const UINT top = Api_Menu_Append(0, 0, "Top", nullptr);
  const UINT sub = Api_Menu_Append(top, 0, "Sub", nullptr);
  const UINT leaf = Api_Menu_Append(sub, 0, "Leaf", &NoOp);
  EXPECT_EQ(menu_delete(top), 0u);
  EXPECT_FALSE(MenuStaticItemFind(leaf));
  std::vector<UINT> reused = {Api_Menu_Append(0x1001, 0, "1", nullptr), Api_Menu_Append(0x1001, 0, "2", nullptr),
                              Api_Menu_Append(0x1001, 0, "3", nullptr), Api_Menu_Append(0x1001, 0, "4", nullptr)};
  std::sort(reused.begin(), reused.end());
  EXPECT_EQ(reused, (std::vector<UINT>{0x7801, 0x7802, 0x7803, 0x7804}));
}

TEST_F(MenuTest, AppendAndInsertRefuseBadArgumentsAndLeaveTheTreeAlone) {
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  struct Case {
    bool insert;
    UINT where;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {false, 0x4444, "x", "Did not find parentID"},  {false, 0x1001, nullptr, "Missing menu string"},
      {true, 0, "x", "Cannot insert before menu bar"}, {true, 0x1102, nullptr, "Missing menu string"},
      {true, 0x4444, "x", "Did not find Menu to insert before"},
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture capture;
    const auto before = Ids(0x1001);
    const auto bar = Ids(0);
    const UINT r = c.insert ? Api_Menu_Insert(c.where, 0, c.text, &NoOp) : Api_Menu_Append(c.where, 0, c.text, &NoOp);
    EXPECT_EQ(r, 0u) << c.message;
    EXPECT_TRUE(capture.contains(c.message)) << c.message;
    EXPECT_EQ(Ids(0x1001), before);
    EXPECT_EQ(Ids(0), bar);
  }
  // No id was used up by the refusals.
  EXPECT_EQ(Api_Menu_Append(0x1001, 0, "x", nullptr), 0x7801u);
}

TEST_F(MenuTest, InsertPutsTheItemInFrontOfTheGivenOne) {
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  EXPECT_EQ(Api_Menu_Insert(0x1103, 0x6000, "New", &NoOp), 0x6000u);
  EXPECT_EQ(Ids(0x1001), (std::vector<UINT>{0x1102, 0x6000, 0x1103, 0x1104, 1, 0x110E, 0x110A}));
  EXPECT_EQ(menu_tree_find(menu_root(), 0x6000, nullptr, nullptr)->ParentID, 0x1001);
}

TEST_F(MenuTest, AttributesAreSetReadAndRefusedForAbsentItems) {
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  struct Case {
    UINT id;
    DWORD set;
    std::uint32_t result;
    DWORD read;
  };
  const Case cases[] = {
      {0x1102, 0x3, 0, 0x3}, {0x1102, 0x1, 0, 0x1}, {0x1102, 0xFC, 0, 0x0},
      {0, 0x2, 0, 0x2},      {0, 0x1, 0, 0x0},      {0x4444, 0x1, MENU_FAIL, 0x0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menu_attribute_set(c.id, c.set), c.result) << std::hex << c.id << " " << c.set;
    DWORD flags = 0xDEAD;
    EXPECT_EQ(menu_attribute_get(c.id, &flags), c.result);
    EXPECT_EQ(flags, c.read);
  }
  menu_attribute_set(0, 2);
  EXPECT_TRUE(menu_bar_disabled());
}

TEST_F(MenuTest, DebugMenuDeleteFindsByTextInEitherMenu) {
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  std::string built = "Shadow";  // compared by content, not pointer
  menu_append_text(IDM_DEBUG1, IDM_CALLBACK_FIRST, "Reload Art Assets", &NoOp);
  menu_append_text(IDM_DEBUG2, IDM_CALLBACK_FIRST, "Shadow", &NoOp);
  EXPECT_EQ(debug_menu_delete(built.c_str()), 0u);
  EXPECT_TRUE(Texts(IDM_DEBUG2).empty());
  EXPECT_EQ(menu_tree_find(menu_root(), IDM_DEBUG2, nullptr, nullptr)->prgSubItems, nullptr);
  ozv_test::ReportCapture capture;
  EXPECT_EQ(debug_menu_delete("Shadow"), MENU_FAIL);
  EXPECT_TRUE(capture.contains("pDelete"));
  EXPECT_EQ(Texts(IDM_DEBUG1), (std::vector<std::string>{"Reload Art Assets"}));
}

// Add-ons free their texts whenever they like: every text the tree shows is
// its own copy.
TEST_F(MenuTest, TextsAreCopiedSoTheCallersBuffersMayGoAway) {
  std::string parked = "Parked early";
  menu_append_text(IDM_DEBUG1, IDM_CALLBACK_FIRST, parked.c_str(), &NoOp);
  parked.assign(parked.size(), '#');
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  ASSERT_EQ(menu_append_id(0, IDM_ADDON, IDS_MENU_ADDON, 0), 0u);
  UINT added = 0;
  UINT inserted = 0;
  {
    std::string addOn = "Add-on item";
    std::string before = "Inserted";
    added = Api_Menu_Append(IDM_ADDON, 0, addOn.c_str(), &NoOp);
    inserted = Api_Menu_Insert(added, 0, before.c_str(), &NoOp);
    addOn.assign(addOn.size(), '#');
    before.assign(before.size(), '#');
  }
  EXPECT_EQ(Texts(IDM_ADDON), (std::vector<std::string>{"Inserted", "Add-on item"}));
  EXPECT_EQ(Texts(IDM_DEBUG1), (std::vector<std::string>{"Parked early"}));

  char text[16] = "First";
  EXPECT_EQ(menu_replace_text(added, text), 0u);
  std::strcpy(text, "Later");
  const MENU_ITEM_DEF* item = menu_tree_find(menu_root(), added, nullptr, nullptr);
  EXPECT_STREQ(item->pString, "First");
  EXPECT_EQ(menu_replace_text(added, item->pString), 0u);  // its own text again
  EXPECT_STREQ(menu_tree_find(menu_root(), added, nullptr, nullptr)->pString, "First");
  EXPECT_EQ(menu_replace_text(0x1102, "Own"), 0u);
  EXPECT_EQ(menu_tree_find(menu_root(), 0x1102, nullptr, nullptr)->StringID, 0u);
  EXPECT_EQ(menu_replace_text(0x4444, text), MENU_FAIL);
  // Deleting frees the copies (the sanitizer build sees any leak or reuse).
  EXPECT_EQ(menu_delete(inserted), 0u);
  EXPECT_EQ(debug_menu_delete("Parked early"), 0u);
  EXPECT_EQ(Texts(IDM_ADDON), (std::vector<std::string>{"First"}));
}

TEST_F(MenuTest, LastItemDeletedInLiveStateDropsTheSubMenuAndANewItemMakesANewOne) {
  g_XuiServices.XuiMenuCreate = &FakeCreate;
  g_XuiServices.XuiMenuInsertItem = &FakeInsert;
  g_XuiServices.XuiMenuDestroy = &FakeDestroy;
  g_XuiServices.XuiMenuDeleteItem = &FakeDelete;
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  menu_state_set(MENU_STATE_LIVE);
  const UINT top = Api_Menu_Append(0, 0, "Top", nullptr);
  const UINT only = Api_Menu_Append(top, 0, "Only", &NoOp);
  MENU_ITEM_DEF* record = menu_tree_find(menu_root(), top, nullptr, nullptr);
  void* firstLive = record->hMenu;
  ASSERT_NE(firstLive, nullptr);
  EXPECT_EQ(menu_delete(only), 0u);
  EXPECT_EQ(g_deletedAt, (std::vector<std::uint32_t>{0}));
  record = menu_tree_find(menu_root(), top, nullptr, nullptr);
  EXPECT_EQ(record->prgSubItems, nullptr);
  EXPECT_EQ(record->hMenu, nullptr);
  Api_Menu_Append(top, 0, "Again", &NoOp);
  record = menu_tree_find(menu_root(), top, nullptr, nullptr);
  EXPECT_NE(record->hMenu, nullptr);
  EXPECT_NE(record->hMenu, firstLive);
}

TEST_F(MenuTest, ChangesInTheUnbuiltStateDropLiveMenusAndMoveToBuilt) {
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  menu_state_set(MENU_STATE_UNBUILT);
  Api_Menu_Append(0x1001, 0, "x", nullptr);
  EXPECT_EQ(menu_state_get(), MENU_STATE_BUILT);
}

class FakeParamEdit : public IParamEdit {
 public:
  void AddParam(DWORD kind, const char* label, void* callback, DWORD, double, double, double, double,
                void* userData) override {
    kinds.push_back(kind);
    labels.push_back(label);
    reinterpret_cast<PARAM_CALLBACK>(callback)(userData, 1, nullptr);  // press it
  }
  std::vector<DWORD> kinds;
  std::vector<std::string> labels;
};
FakeParamEdit g_paramEdit;
std::string g_paramTitle;
IParamEdit* FakeParamEditCreate(const char* title, int) {
  g_paramTitle = title;
  return &g_paramEdit;
}
int g_pressed = 0;
void Pressed() { ++g_pressed; }

TEST_F(MenuTest, WithDebugUiCallbackItemsAlsoBecomeButtonsOfTheDebugWindow) {
  TScopedServices<ShellServices> shell(g_ShellServices);
  const char* args[] = {"ozv", "/DEBUG_UI"};
  ASSERT_EQ(CrackArgument(2, args), 0);
  g_ShellServices.ParamEditCreate = &FakeParamEditCreate;
  menu_append_text(IDM_DEBUG1, IDM_CALLBACK_FIRST, "Parked", &Pressed);
  menu_append_text(IDM_DEBUG1, 0x2222, "Fixed", &Pressed);  // not a callback id: no button
  ASSERT_EQ(menu_create(menu_definition_full()), 0u);
  menu_append_text(IDM_DEBUG2, IDM_CALLBACK_FIRST, "Later", &Pressed);
  menu_append_text(IDM_DEBUG2, IDM_CALLBACK_FIRST, "No callback", nullptr);
  EXPECT_EQ(g_paramTitle, "Debug");
  EXPECT_EQ(g_paramEdit.labels, (std::vector<std::string>{"Parked", "Later"}));
  EXPECT_EQ(g_paramEdit.kinds, (std::vector<DWORD>{PARAM_KIND_BUTTON, PARAM_KIND_BUTTON}));
  EXPECT_EQ(g_pressed, 2);
  CrackArgument(1, args);
}

TEST_F(MenuTest, ItemsAppendedTogetherToALiveMenuEachAppearOnce) {
  static int inserts = 0;
  inserts = 0;
  g_XuiServices.XuiMenuCreate = &FakeCreate;
  g_XuiServices.XuiMenuInsertItem = [](void*, std::uint32_t, const MENU_ITEM_DEF*) { ++inserts; };
  ASSERT_EQ(menu_create(menu_definition_reduced()), 0u);
  menu_state_set(MENU_STATE_LIVE);
  const UINT top = Api_Menu_Append(0, 0x6100, "Top", nullptr);
  inserts = 0;
  MENU_ITEM_DEF items[] = {{0, 0x6101, 0, 0, nullptr, "a", nullptr, nullptr},
                           {0, 0x6102, 0, 0, nullptr, "b", nullptr, nullptr},
                           {0, IDM_DUMMY, 0, 0, nullptr, nullptr, nullptr, nullptr}};
  EXPECT_EQ(menu_append_items(top, items), 0u);
  EXPECT_EQ(inserts, 2);
  EXPECT_EQ(Ids(top), (std::vector<UINT>{0x6101, 0x6102}));
}

TEST_F(MenuTest, ItemTextsComeFromTheStringIdOrThePointerAndFitTheLiveItem) {
  static const RESOURCE_STRING strings[] = {{IDS_MENU_FILE, "&File"}};
  static const RESOURCE_STRING_MODULE module = {strings, 1};
  resource_string_table_add(&module);
  const std::string longText(300, 'x');
  struct Case {
    MENU_ITEM_DEF item;
    std::u16string expected;
  };
  const Case cases[] = {
      {{0, 0x1001, IDS_MENU_FILE, 0, nullptr, "ignored", nullptr, nullptr}, u"&File"},
      {{0, 0x2001, 0, 0, nullptr, "Caf\xc3\xa9 \xf0\x9f\x98\x80", nullptr, nullptr}, u"Caf\u00e9 \U0001F600"},
      {{0, IDM_SEPARATOR, 0, 0, nullptr, "sep", nullptr, nullptr}, u""},
      {{0, 0x2002, 0, 0, nullptr, nullptr, nullptr, nullptr}, u""},
      {{0, 0x2003, 0, 0, nullptr, longText.c_str(), nullptr, nullptr}, std::u16string(259, u'x')},
  };
  for (const Case& c : cases) {
    char16_t text[MENU_TEXT_MAX];
    EXPECT_EQ(menu_item_text(&c.item, text), static_cast<int>(c.expected.size()));
    EXPECT_EQ(std::u16string(text), c.expected) << std::hex << c.item.MenuID;
  }
  resource_string_table_remove(&module);
}

TEST_F(MenuTest, TheBarStartsVisibleByTheWindowModeAndTheHideSettings) {
  struct Case {
    MENU_BAR_START start;
    bool visible;
  };
  const Case cases[] = {
      {{false, 0, 1, 1}, true},  {{false, 1, 0, 0}, false}, {{true, 0, 0, 0}, true},
      {{true, 0, 1, 0}, false},  {{true, 0, 0, 1}, false},  {{true, 1, 0, 0}, true},
  };
  static int shown = -1;
  g_XuiServices.XuiMainMenuInitialStateSet = [](bool visible) { shown = visible ? 1 : 0; };
  for (const Case& c : cases) {
    menu_reset_for_tests();
    shown = -1;
    menu_bar_start_set(c.start);
    ASSERT_EQ(menu_create(menu_definition_reduced()), 0u);
    EXPECT_EQ(shown, c.visible ? 1 : 0);
  }
}

}  // namespace
