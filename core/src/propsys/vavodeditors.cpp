// The editor handlers, their registration and the page procedures.
#include "core/src/propsys/vavodeditors.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/src/Vorrin/placementtool_iface.h"
#include "core/src/api/text/textnumber.h"
#include "core/src/platform/com/com.h"
#include "core/src/platform/win/ctl/button.h"
#include "core/src/platform/win/ctl/edit.h"
#include "core/src/platform/win/ctl/listbox.h"
#include "core/src/platform/win/ctl/updown.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/symbolmanager.h"
#include "core/src/propsys/symbols.h"

namespace win = plat::win;
namespace ctl = plat::win::ctl;

namespace {

// Page state in the window's user data: which edits the user changed (bit
// id - 3012) and whether the page is filling its own controls, whose
// changes are neither the user's nor a notice for the host.
constexpr LONG_PTR kFilling = LONG_PTR{1} << 30;

LONG_PTR PageState(HWND page) { return win::GetWindowLongPtrA(page, GWLP_USERDATA); }
void SetPageState(HWND page, LONG_PTR state) { win::SetWindowLongPtrA(page, GWLP_USERDATA, state); }
bool UserChanged(HWND page, int id) { return (PageState(page) >> (id - IDC_PAGE_EDIT1)) & 1; }

const SIMPROPERTY_PAGE_DATA* PageData(HWND page) {
  return reinterpret_cast<const SIMPROPERTY_PAGE_DATA*>(win::GetWindowLongPtrA(page, win::DWLP_USER));
}

SimProperty* OnlyProperty(const SIMPROPERTY_PAGE_DATA* data) {
  return data && data->cProperties == 1 && data->ppProperties ? data->ppProperties[0] : nullptr;
}

std::string ItemText(HWND page, int id) {
  HWND item = win::GetDlgItem(page, id);
  if (!item) return {};
  const int length = win::GetWindowTextLengthA(item);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  const int got = win::GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

// The handler's text form of the value in an edit.
void ShowAsText(HWND page, int id, SimProperty* property) {
  ISimPropertyType* handler = SimProperty_GetTypeHandlerFromID(SimProperty_GetID(property));
  char* text = nullptr;
  if (handler && SUCCEEDED(handler->ToText(SimProperty_GetID(property), &property->value, &text)))
    win::SetDlgItemTextA(page, id, text ? text : "");
  SimFree(text);
}

void SetItemReal(HWND page, int id, double value) {
  char text[96];
  std::snprintf(text, sizeof text, "%.5f", value);
  win::SetDlgItemTextA(page, id, text);
}

LONG Word(const SimProperty* property, int index) {
  LONG v;
  std::memcpy(&v, property->value.bytes + 4 * index, sizeof v);
  return v;
}

// Integer fields: the up-down shows the value within its range, and the
// edit then gets the whole stored value, so a value beyond the range is
// shown as it is rather than clamped.
void ShowInteger(HWND page, int index, LONG value, int lower, int upper, bool isSigned) {
  win::SendDlgItemMessageA(page, IDC_PAGE_SPIN1 + index, ctl::UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
  win::SendDlgItemMessageA(page, IDC_PAGE_SPIN1 + index, ctl::UDM_SETPOS32, 0, value);
  win::SetDlgItemInt(page, IDC_PAGE_EDIT1 + index, static_cast<UINT>(value), isSigned);
}

void SetRanges(HWND page, int count, int upper) {
  for (int i = 0; i < count; ++i) win::SendDlgItemMessageA(page, IDC_PAGE_SPIN1 + i, ctl::UDM_SETRANGE32, 0, upper);
}

// An integer field as the user left it: the edit's number when the user
// changed it (0 when unreadable), else the property's own.
LONG ReadInteger(HWND page, int index, LONG stored, bool isSigned) {
  if (!UserChanged(page, IDC_PAGE_EDIT1 + index)) return stored;
  BOOL ok = FALSE;
  const UINT v = win::GetDlgItemInt(page, IDC_PAGE_EDIT1 + index, &ok, isSigned);
  return ok ? static_cast<LONG>(v) : 0;
}

// A value rounded to an integer that fits 48 bits, then shifted to the
// fixed-point cell; false for text that gives no such number.
bool Fixed48(double x, std::int64_t* out) {
  if (!std::isfinite(x)) return false;
  const double r = std::nearbyint(x);
  if (r >= 140737488355328.0 || r < -140737488355328.0) return false;
  *out = static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(r)) << 16);
  return true;
}

enum class Page {
  Text,
  MultiText,
  Integer,
  Byte4,
  Long2,
  Long4,
  Enum,
  Bool,
  Float,
  Double,
  FileTime,
  Guid,
  Float2,
  PBH,
  LLA
};

constexpr double kPbhUnitsPerDegree = 11930464.711111112;
constexpr double kLatUnitsPerDegree = 7283052088.888889;
constexpr double kTwo16 = 65536.0;

// Fills the controls from one property.
bool Show(Page kind, HWND page, SimProperty* p) {
  switch (kind) {
    case Page::Text:
    case Page::MultiText: {
      char* text = nullptr;
      SimProperty_GetText(p, &text);
      win::SetDlgItemTextA(page, kind == Page::Text ? IDC_PAGE_EDIT1 : IDC_PAGE_MLEDIT, text ? text : "");
      return true;
    }
    case Page::Integer:
      ShowInteger(page, 0, Word(p, 0), 0, 65535, SimProperty_IsType(p, &STID_LONG));
      return true;
    case Page::Byte4: {
      const ULONG v = static_cast<ULONG>(Word(p, 0));
      for (int i = 0; i < 4; ++i) ShowInteger(page, i, static_cast<LONG>((v >> (8 * i)) & 0xFF), 0, 255, false);
      return true;
    }
    case Page::Long2:
    case Page::Long4:
      for (int i = 0; i < (kind == Page::Long2 ? 2 : 4); ++i) ShowInteger(page, i, Word(p, i), 0, 65535, true);
      return true;
    case Page::Enum:
      return true;  // listed for every count, below
    case Page::Bool:
      win::CheckDlgButton(page, IDC_PAGE_TRUE, Word(p, 0) ? 1 : 0);
      win::CheckDlgButton(page, IDC_PAGE_FALSE, Word(p, 0) ? 0 : 1);
      return true;
    case Page::Float:
    case Page::Double:
    case Page::FileTime:
    case Page::Guid:
      ShowAsText(page, IDC_PAGE_EDIT1, p);
      return true;
    case Page::Float2: {
      float v[2];
      std::memcpy(v, p->value.bytes, sizeof v);
      SetItemReal(page, IDC_PAGE_EDIT1, v[0]);
      SetItemReal(page, IDC_PAGE_EDIT1 + 1, v[1]);
      return true;
    }
    case Page::PBH: {
      std::uint32_t u[3];
      std::memcpy(u, p->value.bytes, sizeof u);
      for (int i = 0; i < 3; ++i) SetItemReal(page, IDC_PAGE_EDIT1 + i, u[i] * (360.0 / 4294967296.0));
      return true;
    }
    case Page::LLA: {
      std::int64_t v[3];
      std::memcpy(v, p->value.bytes, sizeof v);
      const auto masked = [](std::int64_t x) { return static_cast<double>(x & ~std::int64_t{0xFFFF}) / kTwo16; };
      SetItemReal(page, IDC_PAGE_EDIT1, masked(v[0]) / kLatUnitsPerDegree);
      SetItemReal(page, IDC_PAGE_EDIT1 + 1, masked(v[1]) / (kPbhUnitsPerDegree * kTwo16));
      SetItemReal(page, IDC_PAGE_EDIT1 + 2, masked(v[2]) / kTwo16);
      return true;
    }
  }
  return true;
}

void Prepare(Page kind, HWND page, const SIMPROPERTY_PAGE_DATA* data) {
  switch (kind) {
    case Page::Integer:
      SetRanges(page, 1, 65535);
      break;
    case Page::Byte4:
      SetRanges(page, 4, 255);
      break;
    case Page::Long2:
      SetRanges(page, 2, 65535);
      break;
    case Page::Long4:
      SetRanges(page, 4, 65535);
      break;
    case Page::Enum: {
      SimProperty* p = OnlyProperty(data);
      if (!p) break;
      const int count = SimProperty_GetEnumCount(p);
      for (int i = 0; i < count; ++i) {
        const SymbolTextPair* value = SimProperty_GetEnumValueName(SimProperty_GetID(p), i);
        const char* name = !value ? "" : value->second ? value->second : value->first ? value->first : "";
        const LRESULT at =
            win::SendDlgItemMessageA(page, IDC_PAGE_EDIT1, ctl::LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (at >= 0) win::SendDlgItemMessageA(page, IDC_PAGE_EDIT1, ctl::LB_SETITEMDATA, static_cast<WPARAM>(at), i);
      }
      break;
    }
    default:
      break;
  }
}

// Every property of the page, in order, until one fails; the last result.
template <typename F>
HRESULT ForEach(const SIMPROPERTY_PAGE_DATA* data, F&& write) {
  HRESULT hr = S_OK;
  if (!data || !data->ppProperties) return hr;
  for (ULONG i = 0; i < data->cProperties; ++i) {
    hr = write(data->ppProperties[i]);
    if (FAILED(hr)) break;
  }
  return hr;
}

bool ReadReals(HWND page, int count, double* out, bool singlePrecision) {
  for (int i = 0; i < count; ++i) {
    const std::string text = ItemText(page, IDC_PAGE_EDIT1 + i);
    if (text.empty()) return false;
    const double d = text_to_double(text.c_str());
    out[i] = singlePrecision ? static_cast<double>(static_cast<float>(d)) : d;
  }
  return true;
}

HRESULT Apply(Page kind, HWND page, const SIMPROPERTY_PAGE_DATA* data) {
  switch (kind) {
    case Page::Text:
    case Page::MultiText: {
      HWND edit = win::GetDlgItem(page, kind == Page::Text ? IDC_PAGE_EDIT1 : IDC_PAGE_MLEDIT);
      if (!edit) return E_OUTOFMEMORY;
      const std::string text = ItemText(page, kind == Page::Text ? IDC_PAGE_EDIT1 : IDC_PAGE_MLEDIT);
      return ForEach(data,
                     [&](SimProperty* p) { return SimProperty_SetText(p, text.empty() ? nullptr : text.c_str()); });
    }
    case Page::Integer:
      return ForEach(data, [&](SimProperty* p) {
        return SimProperty_SetLong(p, ReadInteger(page, 0, Word(p, 0), SimProperty_IsType(p, &STID_LONG)));
      });
    case Page::Byte4:
      return ForEach(data, [&](SimProperty* p) {
        const ULONG old = static_cast<ULONG>(Word(p, 0));
        ULONG v = 0;
        for (int i = 0; i < 4; ++i) {
          const ULONG b = static_cast<ULONG>(ReadInteger(page, i, static_cast<LONG>((old >> (8 * i)) & 0xFF), false));
          v |= (b & 0xFF) << (8 * i);
        }
        return SimProperty_SetByte4(p, v);
      });
    case Page::Long2:
      return ForEach(data, [&](SimProperty* p) {
        const LONG v[2] = {ReadInteger(page, 0, Word(p, 0), true), ReadInteger(page, 1, Word(p, 1), true)};
        return SimProperty_SetLong2(p, v);
      });
    case Page::Long4:
      ForEach(data, [&](SimProperty* p) {
        SIMPROP_ASSERT(SimProperty_IsType(p, &STID_LONG4));
        LONG v[4];
        for (int i = 0; i < 4; ++i) v[i] = ReadInteger(page, i, Word(p, i), true);
        std::memcpy(p->value.bytes, v, sizeof v);
        return S_OK;
      });
      return S_OK;
    case Page::Enum: {
      const LRESULT selected = win::SendDlgItemMessageA(page, IDC_PAGE_EDIT1, ctl::LB_GETCURSEL, 0, 0);
      if (selected < 0) return E_INVALIDARG;
      const LONG index = static_cast<LONG>(
          win::SendDlgItemMessageA(page, IDC_PAGE_EDIT1, ctl::LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
      return ForEach(data, [&](SimProperty* p) { return SimProperty_SetEnum(p, index); });
    }
    case Page::Bool: {
      const LONG value = win::IsDlgButtonChecked(page, IDC_PAGE_TRUE) == 1 ? 1 : 0;
      return ForEach(data, [&](SimProperty* p) { return SimProperty_SetBool(p, value); });
    }
    case Page::Float:
    case Page::Double: {
      const std::string text = ItemText(page, IDC_PAGE_EDIT1);
      if (text.empty()) return S_OK;
      const double d = text_to_double(text.c_str());
      return ForEach(data, [&](SimProperty* p) {
        return kind == Page::Float ? SimProperty_SetFloat(p, static_cast<float>(d)) : SimProperty_SetDouble(p, d);
      });
    }
    case Page::FileTime: {
      const std::string text = ItemText(page, IDC_PAGE_EDIT1);
      if (text.empty()) return S_OK;
      return ForEach(data, [&](SimProperty* p) { return SimProperty_ReadXml(p, text.c_str()); });
    }
    case Page::Guid: {
      const std::string text = ItemText(page, IDC_PAGE_EDIT1);
      GUID guid{};
      if (!text.empty()) {
        std::u16string wide(text.begin(), text.end());
        const HRESULT hr = plat::com::CLSIDFromString(reinterpret_cast<LPCOLESTR>(wide.c_str()), &guid);
        if (FAILED(hr)) return hr;
      }
      ForEach(data, [&](SimProperty* p) {
        SIMPROP_ASSERT(SimProperty_IsType(p, &STID_GUID));
        std::memcpy(p->value.bytes, &guid, sizeof guid);
        return S_OK;
      });
      return S_OK;
    }
    case Page::Float2: {
      double d[2];
      if (!ReadReals(page, 2, d, true)) return E_OUTOFMEMORY;
      const float v[2] = {static_cast<float>(d[0]), static_cast<float>(d[1])};
      return ForEach(data, [&](SimProperty* p) { return SimProperty_SetFloat2(p, v); });
    }
    case Page::PBH: {
      double d[3];
      if (!ReadReals(page, 3, d, true)) return E_OUTOFMEMORY;
      std::uint32_t u[3];
      for (int i = 0; i < 3; ++i) {
        const double units = std::trunc(d[i] * kPbhUnitsPerDegree);
        // Out of 64 bits the conversion has no meaning: refuse the page.
        if (!std::isfinite(units) || std::fabs(units) >= 9.2e18) return E_INVALIDARG;
        u[i] = static_cast<std::uint32_t>(static_cast<std::int64_t>(units));
      }
      ForEach(data, [&](SimProperty* p) {
        SIMPROP_ASSERT(SimProperty_IsType(p, &STID_PBH));
        std::memcpy(p->value.bytes, u, sizeof u);
        return S_OK;
      });
      return S_OK;
    }
    case Page::LLA: {
      double d[3];
      if (!ReadReals(page, 3, d, false)) return E_OUTOFMEMORY;
      std::int64_t v[3];
      if (!Fixed48(d[0] * kLatUnitsPerDegree, &v[0]) || !Fixed48(d[1] * kPbhUnitsPerDegree * kTwo16, &v[1]) ||
          !Fixed48(d[2] * kTwo16, &v[2]))
        return E_INVALIDARG;
      ForEach(data, [&](SimProperty* p) {
        SIMPROP_ASSERT(SimProperty_IsType(p, &STID_LLA));
        std::memcpy(p->value.bytes, v, sizeof v);
        return S_OK;
      });
      return S_OK;
    }
  }
  return S_OK;
}

bool IsOwnChange(Page kind, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (kind) {
    case Page::Enum:
      return id == IDC_PAGE_EDIT1 && code == ctl::LBN_SELCHANGE;
    case Page::Bool:
      return (id == IDC_PAGE_TRUE || id == IDC_PAGE_FALSE) && code == ctl::BN_CLICKED;
    case Page::MultiText:
      return id == IDC_PAGE_MLEDIT && code == ctl::EN_CHANGE;
    default:
      return id >= IDC_PAGE_EDIT1 && id <= IDC_PAGE_EDIT1 + 3 && code == ctl::EN_CHANGE;
  }
}

template <Page kind>
INT_PTR PageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      win::SetWindowLongPtrA(page, win::DWLP_USER, lParam);
      SetPageState(page, kFilling);
      const auto* data = reinterpret_cast<const SIMPROPERTY_PAGE_DATA*>(lParam);
      Prepare(kind, page, data);
      bool shown = true;
      if (SimProperty* p = OnlyProperty(data)) shown = Show(kind, page, p);
      SetPageState(page, 0);
      return shown ? TRUE : FALSE;
    }
    case WM_COMMAND:
      if (IsOwnChange(kind, wParam) && !(PageState(page) & kFilling)) {
        const int id = LOWORD(wParam);
        if (id >= IDC_PAGE_EDIT1 && id <= IDC_PAGE_MLEDIT)
          SetPageState(page, PageState(page) | (LONG_PTR{1} << (id - IDC_PAGE_EDIT1)));
        NotifyPageChanged(win::GetParent(page));
      }
      return FALSE;
    case PROPERTY_PAGE_APPLY:
      win::SetWindowLongPtrA(page, win::DWLP_MSGRESULT, Apply(kind, page, PageData(page)));
      return TRUE;
    default:
      return FALSE;
  }
}

HRESULT Describe(void* descriptor, WORD templateId, win::DLGPROC proc) {
  auto* page = static_cast<win::PROPSHEETPAGEA*>(descriptor);
  if (!page) return E_POINTER;
  page->hInstance = g_placementToolEditorInstance;
  page->pszTemplate = win::MAKEINTRESOURCEA(templateId);
  page->pfnDlgProc = proc;
  page->dwFlags = PROPERTY_PAGE_FLAGS;
  return 1;
}

}  // namespace

HRESULT CVavodString::GetEditorPage(void* d) { return Describe(d, 203, &PageProc<Page::Text>); }
HRESULT CVavodMultiString::GetEditorPage(void* d) { return Describe(d, 205, &PageProc<Page::MultiText>); }
HRESULT CVavod32bit::GetEditorPage(void* d) { return Describe(d, 206, &PageProc<Page::Integer>); }
HRESULT CVavodByte4::GetEditorPage(void* d) { return Describe(d, 208, &PageProc<Page::Byte4>); }
HRESULT CVavod64bit::GetEditorPage(void* d) { return Describe(d, 207, &PageProc<Page::Long2>); }
HRESULT CVavod128bit::GetEditorPage(void* d) { return Describe(d, 208, &PageProc<Page::Long4>); }
HRESULT CVavodEnum::GetEditorPage(void* d) { return Describe(d, 210, &PageProc<Page::Enum>); }
HRESULT CVavodBool::GetEditorPage(void* d) { return Describe(d, 209, &PageProc<Page::Bool>); }
HRESULT CVavodFloat::GetEditorPage(void* d) { return Describe(d, 203, &PageProc<Page::Float>); }
HRESULT CVavodDouble::GetEditorPage(void* d) { return Describe(d, 203, &PageProc<Page::Double>); }
HRESULT CVavodFileTime::GetEditorPage(void* d) { return Describe(d, 203, &PageProc<Page::FileTime>); }
HRESULT CVavodFloat2::GetEditorPage(void* d) { return Describe(d, 204, &PageProc<Page::Float2>); }
HRESULT CVavodPBH::GetEditorPage(void* d) { return Describe(d, 213, &PageProc<Page::PBH>); }
HRESULT CVavodLLA::GetEditorPage(void* d) { return Describe(d, 213, &PageProc<Page::LLA>); }
HRESULT CVavodGuid::GetEditorPage(void* d) { return Describe(d, 203, &PageProc<Page::Guid>); }

HRESULT RegisterPropertyTypeEditors() {
  CSymbolManager* manager = CSymbolManager::Current();
  if (!manager) return E_FAIL;
  static const PropertyTypeRow kRows[] = {
      {&STID_ENUM, [] { return NewPropertyType<CVavodEnum>(); }},
      {&STID_BOOL, [] { return NewPropertyType<CVavodBool>(); }},
      {&STID_LONG, [] { return NewPropertyType<CVavod32bit>(true); }},
      {&STID_ULONG, [] { return NewPropertyType<CVavod32bit>(false); }},
      {&STID_BYTE4, [] { return NewPropertyType<CVavodByte4>(); }},
      {&STID_FLOAT, [] { return NewPropertyType<CVavodFloat>(); }},
      {&STID_FLOAT2, [] { return NewPropertyType<CVavodFloat2>(); }},
      {&STID_LONG2, [] { return NewPropertyType<CVavod64bit>(); }},
      {&STID_DOUBLE, [] { return NewPropertyType<CVavodDouble>(); }},
      {&STID_FILETIME, [] { return NewPropertyType<CVavodFileTime>(); }},
      {&STID_LONG4, [] { return NewPropertyType<CVavod128bit>(); }},
      {&STID_GUID, [] { return NewPropertyType<CVavodGuid>(); }},
      {&STID_TEXT, [] { return NewPropertyType<CVavodString>(); }},
      {&STID_MLTEXT, [] { return NewPropertyType<CVavodMultiString>(); }},
      {&STID_PBH, [] { return NewPropertyType<CVavodPBH>(); }},
      {&STID_LLA, [] { return NewPropertyType<CVavodLLA>(); }},
  };
  return RegisterPropertyTypeHandlers(manager, kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]));
}

HRESULT NotifyPageChanged(HWND parent) {
  const auto* host = static_cast<const PROPERTY_PAGE_HOST*>(win::GetPropA(parent, PROPERTY_PAGE_HOST_PROP));
  if (!host) return E_INVALIDARG;
  if (host->fNoChangeNotify) return 1;
  win::SendMessageA(parent, PROPERTY_PAGE_CHANGED, 1, 0);
  return 0;
}
