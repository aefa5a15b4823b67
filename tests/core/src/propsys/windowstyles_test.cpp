#include "core/src/propsys/windowstyles.h"

#include <gtest/gtest.h>

#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"
#include "tests/core/src/propsys/uiprops_fixture.h"

namespace {

using ozv_propsys_test::UiDefsTest;

// A heap record of the id holding a boolean.
struct Record {
  explicit Record(const _SIMID* spid, LONG value = 0) : p(SimProperty_New()) {
    EXPECT_EQ(SimProperty_Create(spid, p), S_OK);
    if (SimProperty_IsType(p, &STID_BOOL)) SimProperty_SetBool(p, value);
  }
  ~Record() { SimProperty_Delete(p); }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  LONG value() const {
    LONG v = -1;
    SimProperty_GetBool(p, &v);
    return v;
  }
  SimProperty* p;
};

class WindowStyles : public UiDefsTest {};

TEST_F(WindowStyles, EveryStylePropertyIsDefinedAsABoolean) {
  for (int i = 0; i < WindowStyle_RowCount(); ++i) {
    const StyleRow* row = WindowStyle_Row(i);
    const _SIMID* type = SimProperty_GetTypeIDFromID(row->id);
    ASSERT_TRUE(type) << row->name;
    EXPECT_TRUE(SimIdEqual(type, &STID_BOOL)) << row->name;
    EXPECT_STREQ(SimProperty_GetNameFromID(row->id), row->name);
  }
  EXPECT_EQ(WindowStyle_RowCount(), 173);
}

// Each style of a class table, alone and true, makes style words from which
// it reads back true; false reads back false from words without it. Flags
// without bits (ES_LEFT, BS_TEXT...) only mean "none of the others" and are
// kept as they are.
TEST_F(WindowStyles, ClassStylesRoundTrip) {
  const _SIMID* kinds[] = {&SSID_DIALOG,       &SSID_CTL_PUSHBUTTON, &SSID_CTL_EDIT,       &SSID_CTL_LISTBOX,
                           &SSID_CTL_COMBOBOX, &SSID_CTL_LABEL,      &SSID_CTL_HSCROLLBAR, &SSID_CTL_LISTVIEW,
                           &SSID_CTL_SLIDER,   &SSID_CTL_SPIN};
  for (const _SIMID* kind : kinds) {
    const StyleClassRow* cls = WindowStyle_FindClass(kind);
    ASSERT_TRUE(cls);
    for (int i = 0; i < cls->count; ++i) {
      const StyleRow& row = cls->table[i];
      DWORD words[2] = {0, 0};
      Record on(row.id, 1);
      EXPECT_EQ(ApplyPropertyToStyles(kind, on.p, words), 0) << row.name;
      Record back(row.id, row.bits || row.mask ? 0 : 1);
      ApplyClassStylesToProperty(WindowStyle_FindClassRow(kind, row.id), words, back.p);
      EXPECT_EQ(back.value(), 1) << row.name;
      if (!row.bits) continue;
      Record off(row.id, 0);
      DWORD cleared[2] = {row.mask ? 0u : ~row.bits, 0};
      ApplyPropertyToStyles(kind, off.p, cleared);
      Record backOff(row.id, 1);
      ApplyClassStylesToProperty(WindowStyle_FindClassRow(kind, row.id), cleared, backOff.p);
      EXPECT_EQ(backOff.value(), 0) << row.name;
    }
  }
}

TEST_F(WindowStyles, GeneralStylesRoundTrip) {
  for (int i = 0; i < WindowStyle_RowCount(); ++i) {
    const StyleRow* row = WindowStyle_Row(i);
    if (WindowStyle_FindGeneralRow(row->id) != row || !row->bits) continue;
    DWORD words[2] = {0, 0};
    Record on(row->id, 1);
    EXPECT_EQ(ApplyPropertyToStyles(&SSID_CTL_HOTKEY, on.p, words), 0) << row->name;
    EXPECT_EQ(words[row->word], row->bits) << row->name;
    Record back(row->id, 0);
    EXPECT_EQ(ApplyStylesToProperty(words, back.p), 0) << row->name;
    EXPECT_EQ(back.value(), 1) << row->name;
    EXPECT_EQ(ApplyStylesToProperty(words, back.p), 1) << row->name;  // unchanged now
  }
}

TEST_F(WindowStyles, AFalseChoiceLeavesAnotherChoiceOfItsGroup) {
  DWORD words[2] = {0x9 | 0x300, 0};
  Record left(&SPID_STYLE_BS_LEFT, 0);
  EXPECT_EQ(ApplyPropertyToStyles(&SSID_CTL_RADIOBUTTON, left.p, words), 0);
  EXPECT_EQ(words[0], 0x309u);
  Record center(&SPID_STYLE_BS_CENTER, 0);
  ApplyPropertyToStyles(&SSID_CTL_RADIOBUTTON, center.p, words);
  EXPECT_EQ(words[0], 0x9u);
}

TEST_F(WindowStyles, CaptionAndSharedBits) {
  {
    DWORD words[2] = {0x00C00000, 0};
    Record caption(&SPID_STYLE_WS_CAPTION, 0);
    EXPECT_EQ(ApplyPropertyToStyles(&SSID_CTL_HOTKEY, caption.p, words), 0);
    EXPECT_EQ(words[0], 0x00800000u);  // the border stays
  }
  const _SIMID* orders[2][2] = {{&SPID_STYLE_WS_GROUP, &SPID_STYLE_WS_MINIMIZEBOX},
                                {&SPID_STYLE_WS_MINIMIZEBOX, &SPID_STYLE_WS_GROUP}};
  for (auto& order : orders) {
    DWORD words[2] = {0, 0};
    Record first(order[0], SimIdEqual(order[0], &SPID_STYLE_WS_GROUP));
    Record second(order[1], SimIdEqual(order[1], &SPID_STYLE_WS_GROUP));
    ApplyPropertyToStyles(&SSID_CTL_HOTKEY, first.p, words);
    ApplyPropertyToStyles(&SSID_CTL_HOTKEY, second.p, words);
    EXPECT_EQ(words[0], 0x20000u);
  }
  const DWORD borderOnly[2] = {0x00800000, 0};
  Record caption(&SPID_STYLE_WS_CAPTION, 1);
  Record border(&SPID_STYLE_WS_BORDER, 0);
  ApplyStylesToProperty(borderOnly, caption.p);
  ApplyStylesToProperty(borderOnly, border.p);
  EXPECT_EQ(caption.value(), 0);
  EXPECT_EQ(border.value(), 1);
}

TEST_F(WindowStyles, APropertyOutsideTheTablesChangesNothing) {
  DWORD words[2] = {0x1234, 0x5678};
  Record name(&SPID_WINDOWCLASS);
  EXPECT_EQ(ApplyPropertyToStyles(&SSID_CTL_PUSHBUTTON, name.p, words), 1);
  EXPECT_EQ(ApplyStylesToProperty(words, name.p), 1);
  EXPECT_EQ(words[0], 0x1234u);
  EXPECT_EQ(words[1], 0x5678u);
}

// A field's choice reads as on only when the field holds exactly its value:
// a centred label is not an icon, a report list view with single selection
// is still a report view.
TEST_F(WindowStyles, FieldChoicesReadBackExactly) {
  struct Case {
    const _SIMID* kind;
    DWORD style;
    const _SIMID* spid;
    LONG expected;
  } cases[] = {
      {&SSID_CTL_LABEL, 0x1, &SPID_STYLE_SS_CENTER, 1},         {&SSID_CTL_LABEL, 0x1, &SPID_STYLE_SS_ICON, 0},
      {&SSID_CTL_LABEL, 0x1, &SPID_STYLE_SS_LEFT, 0},           {&SSID_CTL_LABEL, 0x3, &SPID_STYLE_SS_RIGHT, 0},
      {&SSID_CTL_LISTVIEW, 0x5, &SPID_STYLE_LVS_REPORT, 1},     {&SSID_CTL_LISTVIEW, 0x5, &SPID_STYLE_LVS_SINGLESEL, 1},
      {&SSID_CTL_LISTVIEW, 0x3, &SPID_STYLE_LVS_REPORT, 0},     {&SSID_CTL_COMBOBOX, 0x3, &SPID_STYLE_CBS_SIMPLE, 0},
      {&SSID_CTL_PUSHBUTTON, 0x400, &SPID_STYLE_BS_VCENTER, 0}, {&SSID_CTL_PUSHBUTTON, 0xC00, &SPID_STYLE_BS_TOP, 1},
  };
  for (const Case& c : cases) {
    const DWORD words[2] = {c.style, 0};
    Record p(c.spid, 1 - c.expected);
    ApplyClassStylesToProperty(WindowStyle_FindClassRow(c.kind, c.spid), words, p.p);
    EXPECT_EQ(p.value(), c.expected) << SimProperty_GetName(p.p) << " from " << c.style;
  }
  // The list-view field is two bits wide: the class table agrees.
  EXPECT_EQ(WindowStyle_FindClassRow(&SSID_CTL_LISTVIEW, &SPID_STYLE_LVS_LIST)->mask, 0x3u);
}

TEST_F(WindowStyles, ClassStylePropertiesOnlyForKindsWithATable) {
  ISimPropertySet* hotkey = Make(SSID_CTL_HOTKEY, 0);
  ASSERT_TRUE(hotkey);
  const int before = hotkey->GetPropertyCount(&SPID_UNDEFINED);
  EXPECT_EQ(CreateClassStyleProperties(&SSID_CTL_HOTKEY, hotkey), S_OK);
  EXPECT_EQ(hotkey->GetPropertyCount(&SPID_UNDEFINED), before);
  EXPECT_EQ(CreateClassStyleProperties(&SSID_CTL_SPIN, hotkey), S_OK);
  EXPECT_EQ(hotkey->GetPropertyCount(&SPID_UNDEFINED), before + 9);
  hotkey->Release();
}

}  // namespace
