#include "core/src/propsys/win32ctlpropset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/Vorrin/placementtool_iface.h"
#include "core/src/include/tservicetable.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/win/ctl/button.h"
#include "core/src/platform/win/ctl/commctrl.h"
#include "core/src/platform/win/window.h"
#include "tests/core/src/propsys/uiprops_fixture.h"
#include "tests/support/headless_video.h"
#include "tests/support/report_capture.h"

namespace {

using ozv_propsys_test::UiDefsTest;

const RESOURCE_STRING kStrings[] = {{161, "Button"}, {173, "Label"}};
const RESOURCE_STRING_MODULE kModule = {kStrings, 2};

class Win32CtlPropSet : public UiDefsTest {
 protected:
  void SetUp() override {
    UiDefsTest::SetUp();
    g_placementToolModule = &kModule;
  }
  void TearDown() override {
    g_placementToolModule = nullptr;
    UiDefsTest::TearDown();
  }
  static std::string Text(ISimPropertySet* set, const _SIMID& spid) {
    char* text = nullptr;
    if (FAILED(SimPropertySet_GetText(set, &spid, nullptr, 0, &text)) || !text) return "<none>";
    return text;
  }
  static DWORD StylesOf(ISimPropertySet* set, DWORD start = 0) {
    IWin32CtlPropSet* control = nullptr;
    EXPECT_EQ(set->QueryInterface(IID_IWin32CtlPropSet, reinterpret_cast<void**>(&control)), S_OK);
    DWORD words[2] = {start, 0};
    if (control) {
      control->GetStylesFromProperties(words);
      control->Release();
    }
    return words[0];
  }
};

TEST_F(Win32CtlPropSet, ANewPushButtonHasItsDefaults) {
  ISimPropertySet* set = Make(SSID_CTL_PUSHBUTTON, 0x22);
  ASSERT_TRUE(set);
  EXPECT_EQ(Text(set, SPID_WINDOWCLASS), "Button");
  EXPECT_EQ(Text(set, SPID_NAME), "btnNew");
  EXPECT_EQ(Text(set, SPID_CAPTION), "Button");
  LONG size[2] = {};
  SimProperty* p = nullptr;
  ASSERT_EQ(set->FindProperty(&SPID_SIZE, nullptr, &p), S_OK);
  SimProperty_GetLong2(p, size);
  EXPECT_EQ(size[0], 80);
  EXPECT_EQ(size[1], 23);
  EXPECT_EQ(Bool(set, SPID_STYLE_WS_VISIBLE), 1);
  EXPECT_EQ(Bool(set, SPID_STYLE_WS_TABSTOP), 1);
  EXPECT_EQ(Bool(set, SPID_STYLE_BS_MULTILINE), 1);
  const StyleClassRow* button = WindowStyle_FindClass(&SSID_CTL_PUSHBUTTON);
  for (int i = 0; i < button->count; ++i)
    EXPECT_EQ(set->GetPropertyCount(button->table[i].id), 1) << button->table[i].name;
  EXPECT_EQ(Bool(set, SPID_STYLE_BS_FLAT), 0);
  set->Release();
}

TEST_F(Win32CtlPropSet, WithoutFillFlagsNoNameCaptionOrSize) {
  ISimPropertySet* set = Make(SSID_CTL_PUSHBUTTON, 0);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->GetPropertyCount(&SPID_NAME), 0);
  EXPECT_EQ(set->GetPropertyCount(&SPID_CAPTION), 0);
  EXPECT_EQ(set->GetPropertyCount(&SPID_SIZE), 0);
  EXPECT_EQ(Text(set, SPID_WINDOWCLASS), "Button");
  EXPECT_EQ(Bool(set, SPID_STYLE_WS_VISIBLE), 1);
  EXPECT_EQ(Bool(set, SPID_STYLE_WS_TABSTOP), 1);
  set->Release();
}

TEST_F(Win32CtlPropSet, CaptionsOnlyForKindsThatHaveOneAndEmptyWithoutTheModule) {
  ISimPropertySet* check = Make(SSID_CTL_CHECKBOX, 0x22);
  EXPECT_EQ(check->GetPropertyCount(&SPID_CAPTION), 0);
  EXPECT_EQ(Text(check, SPID_NAME), "chkNew");
  check->Release();
  g_placementToolModule = nullptr;
  ISimPropertySet* label = Make(SSID_CTL_LABEL, 0x22);
  EXPECT_EQ(label->GetPropertyCount(&SPID_CAPTION), 1);
  char* caption = nullptr;
  SimPropertySet_GetText(label, &SPID_CAPTION, nullptr, 0, &caption);
  EXPECT_TRUE(!caption || !*caption);
  label->Release();
}

TEST_F(Win32CtlPropSet, TheCustomControlTakesItsClassFromItsProperty) {
  ISimPropertySet* set = Make(SSID_CTL_CUSTOM, 0x22);
  ASSERT_TRUE(set);
  IWin32CtlPropSet* control = nullptr;
  ASSERT_EQ(set->QueryInterface(IID_IWin32CtlPropSet, reinterpret_cast<void**>(&control)), S_OK);
  const char* name = "x";
  SimProperty* windowClass = nullptr;
  ASSERT_EQ(set->FindProperty(&SPID_WINDOWCLASS, nullptr, &windowClass), S_OK);
  ASSERT_EQ(set->RemoveProperties(&windowClass, 1), S_OK);
  EXPECT_EQ(control->GetWindowClass(&name), SIMERR_PROPERTYNOTFOUND);
  EXPECT_EQ(name, nullptr);
  SimPropertySet_SetText(set, &SPID_WINDOWCLASS, nullptr, "MyClass");
  EXPECT_EQ(control->GetWindowClass(&name), S_OK);
  EXPECT_STREQ(name, "MyClass");
  control->Release();
  set->Release();
}

TEST_F(Win32CtlPropSet, AListenerHearsOfEachDefaultThatWasSet) {
  TScopedServices<PropsysServices> propsys(g_PropsysServices);
  static std::vector<std::string> heard;
  heard.clear();
  g_PropsysServices.SimPropertyChangeListener = [](ISimPropertySet*, SimProperty* p, int reason, int,
                                                   void*) -> HRESULT {
    EXPECT_EQ(reason, 1);
    heard.push_back(SimProperty_GetName(p));
    return S_OK;
  };
  ISimPropertySet* filled = Make(SSID_CTL_PUSHBUTTON, 0x22);
  EXPECT_EQ(heard, (std::vector<std::string>{"WindowClass", "WS_TABSTOP", "BS_MULTILINE", "WS_VISIBLE", "Name",
                                             "Caption", "Size"}));
  heard.clear();
  ISimPropertySet* bare = Make(SSID_CTL_EDIT, 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"WindowClass", "WS_TABSTOP", "ES_AUTOHSCROLL", "WS_VISIBLE"}));
  EXPECT_EQ(SimPropertySet_NotifyPropertyChange(bare, &SPID_CAPTION), SIMERR_PROPERTYNOTFOUND);
  g_PropsysServices.SimPropertyChangeListener = nullptr;
  EXPECT_EQ(SimPropertySet_NotifyPropertyChange(bare, &SPID_CAPTION), 1);
  EXPECT_EQ(SimPropertySet_NotifyPropertyChange(nullptr, &SPID_CAPTION), E_POINTER);
  filled->Release();
  bare->Release();
}

TEST_F(Win32CtlPropSet, SetIdsOutsideTheTableAndWithoutDefinition) {
  ISimPropertySet* set = Make(SSID_CTL_PUSHBUTTON, 0);
  EXPECT_EQ(set->SetSetType(&SSID_DIALOG, 0), E_FAIL);
  static constexpr _SIMID kUnknown = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(set->SetSetType(&kUnknown, 0), E_INVALIDARG);
  set->Release();
  ISimPropertySet* none = nullptr;
  EXPECT_EQ(SimPropertySet_Create(&kUnknown, 0x22, nullptr, &none), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
}

TEST_F(Win32CtlPropSet, StylesStartFromTheClassAndTakeTheDefaults) {
  ISimPropertySet* combo = Make(SSID_CTL_COMBOBOX, 0x22);
  EXPECT_EQ(StylesOf(combo), 0x3u | 0x00010000u | 0x00200000u | 0x10000000u);
  combo->Release();
  ISimPropertySet* radio = Make(SSID_CTL_RADIOBUTTON, 0x22);
  SimPropertySet_SetBool(radio, &SPID_STYLE_BS_CENTER, nullptr, 1);
  EXPECT_EQ(StylesOf(radio, 0x9) & 0xFFFF, 0x309u);
  radio->Release();
}

TEST_F(Win32CtlPropSet, PropertiesFollowStyleWords) {
  ISimPropertySet* label = Make(SSID_CTL_LABEL, 0x22);
  IWin32CtlPropSet* control = nullptr;
  ASSERT_EQ(label->QueryInterface(IID_IWin32CtlPropSet, reinterpret_cast<void**>(&control)), S_OK);
  DWORD words[2] = {0x1 | 0x00800000, 0x200};
  EXPECT_EQ(control->SetPropertiesFromStyles(words), 0);
  EXPECT_EQ(Bool(label, SPID_STYLE_SS_CENTER), 1);
  EXPECT_EQ(Bool(label, SPID_STYLE_SS_ICON), 0);
  EXPECT_EQ(Bool(label, SPID_STYLE_WS_VISIBLE), 0);
  control->Release();
  label->Release();
}

TEST_F(Win32CtlPropSet, DialogSetsAreNoControls) {
  ISimPropertySet* dialog = Make(SSID_DIALOG, 0x22);
  ASSERT_TRUE(dialog);
  ozv_test::ReportCapture capture;
  plat::sys::SetLastError(0);
  EXPECT_EQ(SimUI_CreateWindow(dialog, nullptr, 1), nullptr);
  EXPECT_EQ(plat::sys::GetLastError(), static_cast<DWORD>(E_NOINTERFACE));
  dialog->Release();
}

TEST_F(Win32CtlPropSet, CreatesTheControlAsAChildWindow) {
  ozv_test::use_headless_video();
  ASSERT_TRUE(plat::win::ctl::InitCommonControls());
  HWND parent = plat::win::CreateWindowExA(0, plat::win::ctl::WC_BUTTONA, "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(parent);
  ISimPropertySet* set = Make(SSID_CTL_PUSHBUTTON, 0x22);
  const LONG position[2] = {10, 20};
  SimProperty* p = nullptr;
  ASSERT_EQ(set->CreateProperty(0x26, &SPID_POSITION, nullptr, nullptr, &p), S_OK);
  SimProperty_SetLong2(p, position);
  HWND button = SimUI_CreateWindow(set, parent, 42);
  ASSERT_TRUE(button);
  EXPECT_EQ(plat::win::GetParent(button), parent);
  EXPECT_EQ(plat::win::GetWindowLongPtrA(button, GWLP_ID), 42);
  const DWORD style = static_cast<DWORD>(plat::win::GetWindowLongA(button, GWL_STYLE));
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x2000u), WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x2000u);
  char text[32] = {};
  plat::win::GetWindowTextA(button, text, sizeof text);
  EXPECT_STREQ(text, "Button");
  RECT r{};
  plat::win::GetWindowRect(button, &r);
  POINT origin = {r.left, r.top};
  plat::win::ScreenToClient(parent, &origin);
  EXPECT_EQ(origin.x, 10);
  EXPECT_EQ(origin.y, 20);
  EXPECT_EQ(r.right - r.left, 80);
  EXPECT_EQ(r.bottom - r.top, 23);
  // A second window from the same set is reported; the new one replaces it.
  {
    ozv_test::ReportCapture capture;
    HWND again = SimUI_CreateWindow(set, parent, 43);
    EXPECT_TRUE(again);
    EXPECT_GE(capture.count(DEBUGR_LEVEL_ASSERT), 1);
  }
  set->Release();
  EXPECT_TRUE(plat::win::IsWindow(button));  // the set does not own its window

  ISimPropertySet* combo = Make(SSID_CTL_COMBOBOX, 0x22);
  HWND box = SimUI_CreateWindow(combo, parent, 44);
  ASSERT_TRUE(box);
  const DWORD comboStyle = static_cast<DWORD>(plat::win::GetWindowLongA(box, GWL_STYLE));
  const DWORD wanted = 0x3u | WS_TABSTOP | WS_VSCROLL | WS_VISIBLE | WS_CHILD;
  EXPECT_EQ(comboStyle & wanted, wanted);
  combo->Release();
  plat::win::DestroyWindow(parent);
}

}  // namespace
