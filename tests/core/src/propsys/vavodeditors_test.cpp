#include "core/src/propsys/vavodeditors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/src/Vorrin/placementtool_iface.h"
#include "core/src/platform/win/ctl/button.h"
#include "core/src/platform/win/ctl/commctrl.h"
#include "core/src/platform/win/ctl/listbox.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/propsys/simpropaccess.h"
#include "tests/core/src/propsys/propsys_fixture.h"
#include "tests/support/headless_video.h"
#include "tests/support/report_capture.h"

namespace {

namespace win = plat::win;
using namespace ozv_propsys_test;

constexpr _SIMID SPID_E_PBH = {0xA9100001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
constexpr _SIMID SPID_E_PAIR = {0xA9100001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};
constexpr _SIMID SPID_E_BYTES = {0xA9100001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x03}};

int s_changed = 0;
LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == PROPERTY_PAGE_CHANGED && wParam == 1 && lParam == 0) ++s_changed;
  return win::DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A record of the id, freed with the test.
struct Record {
  explicit Record(const _SIMID& spid) : p(SimProperty_New()) { EXPECT_EQ(SimProperty_Create(&spid, p), S_OK); }
  ~Record() { SimProperty_Delete(p); }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  SimProperty* p;
};

class EditorPages : public testing::Test {
 protected:
  void SetUp() override {
    ozv_test::use_headless_video();
    ASSERT_TRUE(win::ctl::InitCommonControls());
    defs.Write("editors.xml",
               "<SymbolDef id=\"{A9100000-0000-4000-8000-000000000001}\" version=\"1,0\" name=\"Editors\">"
               "<SymbolInclude id=\"" +
                   std::string(kBaseNamespaceId) +
                   "\" filename=\"base.xml\" version=\"1,0\"/>"
                   "<PropertyDefs>"
                   "<PropertyDef id=\"{A9100001-0000-4000-8000-000000000001}\" name=\"Angles\" type=\"PBH\"/>"
                   "<PropertyDef id=\"{A9100001-0000-4000-8000-000000000002}\" name=\"Pair\" type=\"FLOAT2\"/>"
                   "<PropertyDef id=\"{A9100001-0000-4000-8000-000000000003}\" name=\"Bytes\" type=\"BYTE4\"/>"
                   "</PropertyDefs></SymbolDef>");
    ASSERT_EQ(defs.Load("base.xml"), S_OK);
    ASSERT_EQ(defs.Load("editors.xml"), S_OK);
    ASSERT_EQ(RegisterPropertyTypeEditors(), S_OK);
    g_placementToolEditorInstance = win::DialogModuleHandle(PropertyEditorTemplates());
    static const bool registered = [] {
      WNDCLASSEXA wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &HostProc;
      wc.lpszClassName = "OzvPageHost";
      return win::RegisterClassExA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    host = win::CreateWindowExA(0, "OzvPageHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(host);
    win::SetPropA(host, PROPERTY_PAGE_HOST_PROP, &hostRecord);
    s_changed = 0;
  }
  void TearDown() override {
    if (page) win::DestroyWindow(page);
    win::RemovePropA(host, PROPERTY_PAGE_HOST_PROP);
    win::DestroyWindow(host);
    g_placementToolEditorInstance = nullptr;
  }

  // The page of the type for the records.
  HWND Open(const _SIMID& type, std::vector<SimProperty*> records) {
    props = std::move(records);
    data = {props.data(), static_cast<ULONG>(props.size())};
    ISimPropertyType* handler = SimProperty_GetTypeHandlerFromTypeID(&type);
    win::PROPSHEETPAGEA d{};
    EXPECT_EQ(handler->GetEditorPage(&d), 1);
    page = win::CreateDialogParamA(d.hInstance, d.pszTemplate, host, d.pfnDlgProc, reinterpret_cast<LPARAM>(&data));
    EXPECT_TRUE(page);
    return page;
  }
  HRESULT ApplyPage() {
    win::SendMessageA(page, PROPERTY_PAGE_APPLY, 0, 0);
    return static_cast<HRESULT>(win::GetWindowLongPtrA(page, win::DWLP_MSGRESULT));
  }
  std::string Item(int id) {
    char text[128] = {};
    win::GetDlgItemTextA(page, id, text, sizeof text);
    return text;
  }
  void Type(int id, const char* text) { win::SetDlgItemTextA(page, id, text); }

  DefsScope defs;
  HWND host = nullptr;
  HWND page = nullptr;
  PROPERTY_PAGE_HOST hostRecord{0};
  std::vector<SimProperty*> props;
  SIMPROPERTY_PAGE_DATA data{};
};

TEST_F(EditorPages, EditorsDescribeTheirPagesAndReplaceThePlainHandlers) {
  struct Case {
    const _SIMID* type;
    std::uintptr_t templateId;
  } cases[] = {{&STID_TEXT, 203},   {&STID_MLTEXT, 205}, {&STID_LONG, 206},   {&STID_ULONG, 206},
               {&STID_BYTE4, 208},  {&STID_LONG2, 207},  {&STID_LONG4, 208},  {&STID_ENUM, 210},
               {&STID_BOOL, 209},   {&STID_FLOAT, 203},  {&STID_DOUBLE, 203}, {&STID_FILETIME, 203},
               {&STID_FLOAT2, 204}, {&STID_PBH, 213},    {&STID_LLA, 213},    {&STID_GUID, 203}};
  for (const Case& c : cases) {
    win::PROPSHEETPAGEA d{};
    EXPECT_EQ(SimProperty_GetTypeHandlerFromTypeID(c.type)->GetEditorPage(&d), 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(d.pszTemplate), c.templateId);
    EXPECT_EQ(d.hInstance, g_placementToolEditorInstance);
    EXPECT_EQ(d.dwFlags, PROPERTY_PAGE_FLAGS);
    EXPECT_TRUE(d.pfnDlgProc);
  }
  win::PROPSHEETPAGEA plain{};
  SimProperty_GetTypeHandlerFromTypeID(&STID_FLOAT4)->GetEditorPage(&plain);
  EXPECT_FALSE(plain.pfnDlgProc);
  ISimPropertyType* first = SimProperty_GetTypeHandlerFromTypeID(&STID_TEXT);
  ASSERT_EQ(RegisterPropertyTypeEditors(), S_OK);
  EXPECT_NE(SimProperty_GetTypeHandlerFromTypeID(&STID_TEXT), first);
}

TEST_F(EditorPages, SeveralPropertiesShowNothingButAllTakeTheNewValue) {
  Record a(SPID_T_COUNT), b(SPID_T_COUNT);
  SimProperty_SetLong(a.p, 3);
  SimProperty_SetLong(b.p, 4);
  Open(STID_LONG, {a.p, b.p});
  EXPECT_EQ(Item(3012), "");
  Type(3012, "7");
  EXPECT_EQ(ApplyPage(), S_OK);
  LONG va = 0, vb = 0;
  SimProperty_GetLong(a.p, &va);
  SimProperty_GetLong(b.p, &vb);
  EXPECT_EQ(va, 7);
  EXPECT_EQ(vb, 7);
}

TEST_F(EditorPages, AFailureStopsBeforeTheNextProperty) {
  Record text(SPID_T_TITLE), ratio(SPID_T_RATIO);
  SimProperty_SetFloat(ratio.p, 0.25f);
  Open(STID_FLOAT, {text.p, ratio.p});
  Type(3012, "2.5");
  ozv_test::ReportCapture capture;
  EXPECT_TRUE(FAILED(ApplyPage()));
  float v = 0;
  std::memcpy(&v, ratio.p->value.bytes, sizeof v);
  EXPECT_EQ(v, 0.25f);
}

// Values beyond the up-down ranges are shown whole and kept unless the user
// changes them.
TEST_F(EditorPages, IntegerFieldsKeepValuesBeyondTheRanges) {
  Record big(SPID_T_COUNT);
  SimProperty_SetLong(big.p, 100000);
  Open(STID_LONG, {big.p});
  EXPECT_EQ(Item(3012), "100000");
  EXPECT_EQ(ApplyPage(), S_OK);
  LONG v = 0;
  SimProperty_GetLong(big.p, &v);
  EXPECT_EQ(v, 100000);
  Type(3012, "70000");
  EXPECT_EQ(ApplyPage(), S_OK);
  SimProperty_GetLong(big.p, &v);
  EXPECT_EQ(v, 70000);

  win::DestroyWindow(page);
  Record version(SPID_VERSION_T);
  const LONG pair[2] = {-5, 200000};
  SimProperty_SetLong2(version.p, pair);
  Open(STID_LONG2, {version.p});
  Type(3013, "9");
  EXPECT_EQ(ApplyPage(), S_OK);
  LONG got[2] = {};
  SimProperty_GetLong2(version.p, got);
  EXPECT_EQ(got[0], -5);
  EXPECT_EQ(got[1], 9);
}

TEST_F(EditorPages, ByteFieldsBecomeTheBytesOfTheValue) {
  Record bytes(SPID_E_BYTES);
  SimProperty_SetByte4(bytes.p, 0x04030201);
  Open(STID_BYTE4, {bytes.p});
  EXPECT_EQ(Item(3012), "1");
  EXPECT_EQ(Item(3015), "4");
  Type(3013, "511");  // only the low 8 bits count
  EXPECT_EQ(ApplyPage(), S_OK);
  ULONG v = 0;
  SimProperty_GetByte4(bytes.p, &v);
  EXPECT_EQ(v, 0x0403FF01u);
}

TEST_F(EditorPages, EnumPageListsTheValuesAndNeedsASelection) {
  Record color(SPID_T_COLOR);
  SimProperty_SetEnum(color.p, 1);
  Open(STID_ENUM, {color.p});
  HWND list = win::GetDlgItem(page, 3012);
  ASSERT_EQ(win::SendMessageA(list, win::ctl::LB_GETCOUNT, 0, 0), 3);
  char text[16] = {};
  win::SendMessageA(list, win::ctl::LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "red");
  EXPECT_EQ(win::SendMessageA(list, win::ctl::LB_GETCURSEL, 0, 0), win::ctl::LB_ERR);
  EXPECT_EQ(ApplyPage(), E_INVALIDARG);
  LONG v = -1;
  SimProperty_GetEnum(color.p, &v);
  EXPECT_EQ(v, 1);
  win::SendMessageA(list, win::ctl::LB_SETCURSEL, 2, 0);
  EXPECT_EQ(ApplyPage(), S_OK);
  SimProperty_GetEnum(color.p, &v);
  EXPECT_EQ(v, 2);
}

TEST_F(EditorPages, BoolPageUsesItsRadioButtons) {
  Record flag(SPID_T_FLAG);
  SimProperty_SetBool(flag.p, 1);
  Open(STID_BOOL, {flag.p});
  EXPECT_EQ(win::IsDlgButtonChecked(page, 3020), 1u);
  EXPECT_EQ(win::IsDlgButtonChecked(page, 3021), 0u);
  win::SendDlgItemMessageA(page, 3021, win::ctl::BM_CLICK, 0, 0);
  EXPECT_EQ(ApplyPage(), S_OK);
  LONG v = -1;
  SimProperty_GetBool(flag.p, &v);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(s_changed, 1);
}

TEST_F(EditorPages, RealPairNeedsBothFields) {
  Record pair(SPID_E_PAIR);
  const float v[2] = {1.5f, -2.0f};
  SimProperty_SetFloat2(pair.p, v);
  Open(STID_FLOAT2, {pair.p});
  EXPECT_EQ(Item(3012), "1.50000");
  Type(3013, "");
  EXPECT_EQ(ApplyPage(), E_OUTOFMEMORY);
  float got[2];
  std::memcpy(got, pair.p->value.bytes, sizeof got);
  EXPECT_EQ(got[1], -2.0f);
}

TEST_F(EditorPages, AnglesAndPositionsInDegreesAndMetres) {
  Record angles(SPID_E_PBH);
  ASSERT_EQ(SimProperty_ReadXml(angles.p, "0,-10,90"), S_OK);
  Open(STID_PBH, {angles.p});
  EXPECT_EQ(Item(3013), "350.00000");
  EXPECT_EQ(Item(3014), "90.00000");
  Type(3012, "-1");
  EXPECT_EQ(ApplyPage(), S_OK);
  std::uint32_t u[3];
  std::memcpy(u, angles.p->value.bytes, sizeof u);
  EXPECT_EQ(u[0], static_cast<std::uint32_t>(-11930464));
  Type(3012, "1e300");
  EXPECT_EQ(ApplyPage(), E_INVALIDARG);

  win::DestroyWindow(page);
  Record pos(SPID_T_POS);
  std::int64_t lla[3] = {0, 0, std::int64_t{1000} << 32};
  std::memcpy(pos.p->value.bytes, lla, sizeof lla);
  Open(STID_LLA, {pos.p});
  EXPECT_EQ(Item(3014), "1000.00000");
  Type(3012, "45");
  EXPECT_EQ(ApplyPage(), S_OK);
  std::memcpy(lla, pos.p->value.bytes, sizeof lla);
  EXPECT_NEAR(static_cast<double>(lla[0] >> 16) / 7283052088.888889, 45.0, 1e-9);
  EXPECT_EQ(lla[2], std::int64_t{1000} << 32);
}

TEST_F(EditorPages, GuidPageRefusesMalformedText) {
  Record ref(SPID_T_GUID);
  Open(STID_GUID, {ref.p});
  Type(3012, "{not a guid}");
  EXPECT_EQ(ApplyPage(), static_cast<HRESULT>(0x800401F3u));
  Type(3012, "{12345678-1234-1234-1234-123456789ABC}");
  EXPECT_EQ(ApplyPage(), S_OK);
  GUID g{};
  std::memcpy(&g, ref.p->value.bytes, sizeof g);
  EXPECT_EQ(g.Data1, 0x12345678u);
}

TEST_F(EditorPages, ChangesAreToldToTheHostUnlessItSaysNot) {
  Record title(SPID_T_TITLE);
  SimProperty_SetText(title.p, "old");
  Open(STID_TEXT, {title.p});
  EXPECT_EQ(Item(3012), "old");
  EXPECT_EQ(s_changed, 0);  // filling the page is no change
  Type(3012, "new");
  EXPECT_EQ(s_changed, 1);
  hostRecord.fNoChangeNotify = 1;
  Type(3012, "newer");
  EXPECT_EQ(s_changed, 1);
  hostRecord.fNoChangeNotify = 0;
  win::RemovePropA(host, PROPERTY_PAGE_HOST_PROP);
  Type(3012, "newest");
  EXPECT_EQ(s_changed, 1);
  EXPECT_EQ(NotifyPageChanged(host), E_INVALIDARG);
  EXPECT_EQ(ApplyPage(), S_OK);
  char* text = nullptr;
  SimProperty_GetText(title.p, &text);
  EXPECT_STREQ(text, "newest");
}

}  // namespace
