// Dialog, control and gauge-element sets; the control table; the control
// window made from a control set.
#include "core/src/propsys/win32ctlpropset.h"

#include <new>

#include "core/src/Vorrin/placementtool_iface.h"
#include "core/src/platform/com/com.h"
#include "core/src/platform/sys/file.h"
#include "core/src/platform/win/window.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/symbolmanager.h"
#include "core/src/propsys/windowstyleids.h"
#include "core/src/propsys/xmlutil.h"

namespace {

constexpr DWORD kHasCaption = 0x1;
// The longest default caption loaded, without its terminator.
constexpr int kCaptionMax = 260;

// clang-format off
const Win32ControlInfo kControls[] = {
    {&SSID_CTL_BOOK, 0, "SysTabControl32", "bookNew", 80, 23, 164, {}},
    {&SSID_CTL_PUSHBUTTON, 1, "Button", "btnNew", 80, 23, 161, {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_BS_MULTILINE}},
    {&SSID_CTL_DEFPUSHBUTTON, 1, "Button", "btnNew", 80, 23, 161,
     {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_BS_MULTILINE}},
    {&SSID_CTL_CHECKBOX, 0, "Button", "chkNew", 80, 18, 160, {&SPID_STYLE_WS_TABSTOP}},
    {&SSID_CTL_LINK, 1, "Button", "linkNew", 80, 23, 174, {&SPID_STYLE_WS_TABSTOP}},
    {&SSID_CTL_EDIT, 0, "Edit", "editNew", 80, 27, 166,
     {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_ES_AUTOHSCROLL, &SPID_EDITTEXT}},
    {&SSID_CTL_PASSWORD, 0, "Edit", "pswdNew", 80, 27, 0,
     {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_ES_AUTOHSCROLL, &SPID_STYLE_WS_EX_CLIENTEDGE, &SPID_STYLE_ES_PASSWORD}},
    {&SSID_CTL_LISTBOX, 0, "ListBox", "lboxNew", 80, 65, 175,
     {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_LBS_NOINTEGRALHEIGHT, &SPID_STYLE_WS_EX_CLIENTEDGE}},
    {&SSID_CTL_COMBOBOX, 0, "ComboBox", "cboNew", 116, 21, 159,
     {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_CBS_DROPDOWNLIST, &SPID_STYLE_WS_VSCROLL}},
    {&SSID_CTL_GROUPBOX, 1, "Button", "grpNew", 80, 65, 168, {}},
    {&SSID_CTL_RADIOBUTTON, 1, "Button", "rbtnNew", 80, 18, 179, {&SPID_STYLE_WS_TABSTOP}},
    {&SSID_CTL_LABEL, 1, "Static", "lblNew", 80, 18, 173, {}},
    {&SSID_CTL_IMAGE, 0, "Static", "imgNew", 30, 33, 171, {}},
    {&SSID_CTL_HSCROLLBAR, 0, "ScrollBar", "hscrNew", 90, 18, 170, {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_SBS_HORZ}},
    {&SSID_CTL_VSCROLLBAR, 0, "ScrollBar", "vscrNew", 16, 80, 185, {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_SBS_VERT}},
    {&SSID_CTL_SLIDER, 0, "msctls_trackbar32", "slidNew", 150, 24, 181,
     {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_TBS_BOTH, &SPID_STYLE_TBS_NOTICKS}},
    {&SSID_CTL_SPIN, 0, "msctls_updown32", "spinNew", 19, 20, 182,
     {&SPID_STYLE_UDS_AUTOBUDDY, &SPID_STYLE_UDS_SETBUDDYINT, &SPID_STYLE_UDS_ARROWKEYS}},
    {&SSID_CTL_PROGRESS, 0, "msctls_progress32", "progNew", 120, 23, 178, {}},
    {&SSID_CTL_HOTKEY, 0, "msctls_hotkey32", "hotNew", 80, 23, 169, {&SPID_STYLE_WS_TABSTOP}},
    {&SSID_CTL_LISTVIEW, 0, "SysListView32", "lvNew", 90, 81, 176,
     {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_WS_EX_CLIENTEDGE, &SPID_STYLE_LVS_REPORT}},
    {&SSID_CTL_ICONLISTVIEW, 0, "SysListView32", "tlvNew", 90, 81, 214,
     {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_LVS_ICON}},
    {&SSID_CTL_TREEVIEW, 0, "SysTreeView32", "tvNew", 90, 81, 184,
     {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_WS_EX_CLIENTEDGE}},
    {&SSID_CTL_TAB, 0, "SysTabControl32", "tabNew", 120, 65, 183, {&SPID_STYLE_WS_TABSTOP}},
    {&SSID_CTL_ANIMATION, 0, "SysAnimate32", "aniNew", 30, 33, 163, {&SPID_STYLE_WS_TABSTOP}},
    {&SSID_CTL_RICHEDIT, 1, "RichEdit20A", "richNew", 80, 23, 180,
     {&SPID_STYLE_ES_LEFT, &SPID_STYLE_ES_READONLY, &SPID_STYLE_ES_MULTILINE, &SPID_STYLE_WS_EX_TRANSPARENT}},
    {&SSID_CTL_DATETIME, 0, "SysDateTimePick32", "dateNew", 150, 23, 165,
     {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_WS_EX_CLIENTEDGE}},
    {&SSID_CTL_MONTHCAL, 0, "SysMonthCal32", "calNew", 210, 163, 177, {&SPID_STYLE_WS_TABSTOP}},
    {&SSID_CTL_IPADDRESS, 0, "SysIPAddress32", "ipNew", 150, 24, 172,
     {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_WS_EX_CLIENTEDGE}},
    {&SSID_CTL_COMBOBOXEX, 0, "ComboBoxEx32", "cboxNew", 116, 21, 158,
     {&SPID_STYLE_WS_TABSTOP, &SPID_STYLE_CBS_DROPDOWN}},
    {&SSID_CTL_CUSTOM, 1, nullptr, "ctlNew", 48, 48, 186, {&SPID_STYLE_WS_TABSTOP}},
};
// clang-format on

void AssertSucceeded(HRESULT hr) { SIMPROP_ASSERT_MSG(SUCCEEDED(hr), "(((HRESULT)(hr)) >= 0)"); }

bool IsBoolProperty(const _SIMID* spid) {
  const _SIMID* type = SimProperty_GetTypeIDFromID(spid);
  return type && SimIdEqual(type, &STID_BOOL);
}

}  // namespace

const Win32ControlInfo* Win32Control_Find(const _SIMID* ssid) {
  for (const Win32ControlInfo& row : kControls)
    if (SimIdEqual(row.ssid, ssid)) return &row;
  return nullptr;
}

int Win32Control_Count() { return static_cast<int>(sizeof kControls / sizeof kControls[0]); }

const Win32ControlInfo* Win32Control_Row(int index) {
  return index >= 0 && index < Win32Control_Count() ? &kControls[index] : nullptr;
}

HRESULT CWin32CtlPropSet::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (plat::com::IsEqualIID(riid, IID_ISimPropertySet) || plat::com::IsEqualIID(riid, IID_IUnknown)) {
    *object = static_cast<ISimPropertySet*>(this);
  } else if (plat::com::IsEqualIID(riid, IID_IWin32CtlPropSet)) {
    *object = static_cast<IWin32CtlPropSet*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT CWin32CtlPropSet::SetSetType(const _SIMID* ssid, DWORD flags) {
  ClearProperties();
  if (FAILED(Bind(ssid))) return E_INVALIDARG;
  const Win32ControlInfo* row = Win32Control_Find(ssid);
  if (!row) return E_FAIL;

  SimProperty* windowClass = nullptr;
  AssertSucceeded(CreateProperty(CREATE_MODE_FIND_OR_NEW, &SPID_WINDOWCLASS, nullptr, nullptr, &windowClass));
  SimPropertySet_SetText(this, &SPID_WINDOWCLASS, nullptr, row->className);
  SimPropertySet_NotifyPropertyChange(this, &SPID_WINDOWCLASS);

  HRESULT hr = CreateClassStyleProperties(ssid, this);
  for (const _SIMID* spid : row->defaults) {
    if (SimIdIsNull(spid)) continue;
    if (IsBoolProperty(spid)) {
      hr = SimPropertySet_SetBool(this, spid, nullptr, 1);
      SimPropertySet_NotifyPropertyChange(this, spid);
    } else {
      SimProperty* property = nullptr;
      hr = CreateProperty(CREATE_MODE_FIND_OR_NEW, spid, nullptr, nullptr, &property);
    }
    AssertSucceeded(hr);
  }
  SimPropertySet_SetBool(this, &SPID_STYLE_WS_VISIBLE, nullptr, 1);
  SimPropertySet_NotifyPropertyChange(this, &SPID_STYLE_WS_VISIBLE);

  if (flags & SETTYPE_FILL) {
    SimPropertySet_SetText(this, &SPID_NAME, nullptr, row->defaultName);
    SimPropertySet_NotifyPropertyChange(this, &SPID_NAME);
    if (row->flags & kHasCaption) {
      // Without the tool's module the caption is empty.
      char caption[kCaptionMax + 1] = "";
      if (g_placementToolModule)
        resource_module_string_load(g_placementToolModule, row->captionId, caption, sizeof caption);
      AssertSucceeded(SimPropertySet_SetText(this, &SPID_CAPTION, nullptr, caption));
      SimPropertySet_NotifyPropertyChange(this, &SPID_CAPTION);
    }
    const LONG size[2] = {row->width, row->height};
    SimProperty* property = nullptr;
    hr = CreateProperty(0x26, &SPID_SIZE, nullptr, nullptr, &property);
    if (SUCCEEDED(hr)) hr = SimProperty_SetLong2(property, size);
    AssertSucceeded(hr);
    SimPropertySet_NotifyPropertyChange(this, &SPID_SIZE);
  }
  return hr;
}

HRESULT CWin32CtlPropSet::GetWindowClass(const char** className) {
  if (!className) return E_POINTER;
  *className = nullptr;
  const Win32ControlInfo* row = Win32Control_Find(GetID());
  if (!row) return E_FAIL;
  if (row->className && *row->className) {
    *className = row->className;
    return S_OK;
  }
  char* text = nullptr;
  const HRESULT hr = SimPropertySet_GetText(this, &SPID_WINDOWCLASS, nullptr, 0, &text);
  *className = text;
  return hr;
}

int CWin32CtlPropSet::GetStylesFromProperties(StyleWords words) {
  int result = 1;
  for (SimProperty* property : Properties().m_records)
    if (ApplyPropertyToStyles(GetID(), property, words) == 0) result = 0;
  return result;
}

int CWin32CtlPropSet::SetPropertiesFromStyles(StyleWords words) {
  int result = 1;
  for (SimProperty* property : Properties().m_records) {
    if (const StyleRow* row = WindowStyle_FindClassRow(GetID(), SimProperty_GetID(property))) {
      ApplyClassStylesToProperty(row, words, property);
      result = 0;
    } else if (ApplyStylesToProperty(words, property) == 0) {
      result = 0;
    }
  }
  return result;
}

HWND CWin32CtlPropSet::CreateControlWindow(HWND parent, int controlId) {
  SIMPROP_ASSERT_MSG(!m_hwnd, "0 == _hwnd");
  const char* className = nullptr;
  GetWindowClass(&className);
  SIMPROP_ASSERT_MSG(className && *className, "pszClass && *pszClass");
  if (!className || !*className) return nullptr;

  const char* text = nullptr;
  LONG size[2] = {0, 0};
  LONG position[2] = {0, 0};
  SimProperty* property = nullptr;
  if (SUCCEEDED(FindProperty(&SPID_CAPTION, nullptr, &property)) && property) {
    char* caption = nullptr;
    if (SUCCEEDED(SimProperty_GetText(property, &caption))) text = caption;
  }
  if (SUCCEEDED(FindProperty(&SPID_SIZE, nullptr, &property)) && property) SimProperty_GetLong2(property, size);
  if (SUCCEEDED(FindProperty(&SPID_POSITION, nullptr, &property)) && property) SimProperty_GetLong2(property, position);

  DWORD words[2] = {0, 0};
  if (const StyleClassRow* cls = WindowStyle_FindClass(GetID()); cls && cls->mask)
    words[0] = (words[0] & ~cls->mask) | cls->value;
  GetStylesFromProperties(words);

  ISimPropertySet* self = static_cast<ISimPropertySet*>(this);
  self->AddRef();
  m_hwnd = plat::win::CreateWindowExA(words[1], className, text, words[0] | WS_CHILD, position[0], position[1], size[0],
                                      size[1], parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(controlId)),
                                      nullptr, self);
  self->Release();
  return m_hwnd;
}

HRESULT CGaugeElementPropSet_CreateInstance(const _SIMID* ssid, DWORD flags, REFIID riid, void** object) {
  return CreatePropertySetAs<CGaugeElementPropSet>(ssid, flags, riid, object);
}

HRESULT CUIDlgPropSet_CreateInstance(const _SIMID* ssid, DWORD flags, REFIID riid, void** object) {
  return CreatePropertySetAs<CUIDlgPropSet>(ssid, flags, riid, object);
}

HRESULT CWin32CtlPropSet_CreateInstance(const _SIMID* ssid, DWORD flags, REFIID riid, void** object) {
  return CreatePropertySetAs<CWin32CtlPropSet>(ssid, flags, riid, object);
}

int UIPropSets_RegisterCreators(CPropertySetFactoryTable* table) {
  if (!table) return 0;
  int registered = 0;
  if (SUCCEEDED(table->Register(&SSID_DIALOG, CUIDlgPropSet_CreateInstance))) ++registered;
  for (const Win32ControlInfo& row : kControls)
    if (SUCCEEDED(table->Register(row.ssid, CWin32CtlPropSet_CreateInstance))) ++registered;
  // The gauge-element creators join here once the gauge definitions name
  // their set ids.
  return registered;
}

HRESULT SimPropertySet_NotifyPropertyChange(ISimPropertySet* set, const _SIMID* spid) {
  if (!set) return E_POINTER;
  if (!g_PropsysServices.SimPropertyChangeListener) return 1;
  SimProperty* property = nullptr;
  if (FAILED(set->FindProperty(spid, nullptr, &property)) || !property) return SIMERR_PROPERTYNOTFOUND;
  return g_PropsysServices.SimPropertyChangeListener(set, property, 1, 0, g_pSimPropertyChangeListenerData);
}

HWND SimUI_CreateWindow(ISimPropertySet* set, HWND parent, int controlId) {
  IWin32CtlPropSet* control = nullptr;
  const HRESULT hr = set ? set->QueryInterface(IID_IWin32CtlPropSet, reinterpret_cast<void**>(&control)) : E_POINTER;
  if (FAILED(hr) || !control) {
    PropTrace(0xFFFFFFFFu, "SimUI_CreateWindow failed: object is not a valid window or control property set.\n");
    plat::sys::SetLastError(static_cast<DWORD>(hr));
    return nullptr;
  }
  HWND window = control->CreateControlWindow(parent, controlId);
  control->Release();
  return window;
}
