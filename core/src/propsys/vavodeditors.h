// Editor handlers of the value types: each behaves as its plain handler and
// also describes a dialog page that shows and changes values of its type.
// A host creates the page from the description, passes the property
// records to edit as the page's creation parameter and sends it
// PROPERTY_PAGE_APPLY to write the user's input back.
#pragma once

#include "core/src/platform/win/ctl/dialog.h"
#include "core/src/propsys/proptypeclasses.h"

// Host to page: write the controls into every property; the result is in
// DWLP_MSGRESULT.
constexpr UINT PROPERTY_PAGE_APPLY = 0x81EF;
// Page to host (wParam 1, lParam 0): the user changed the page.
constexpr UINT PROPERTY_PAGE_CHANGED = 0x8501;
// The window property under which a host keeps its PROPERTY_PAGE_HOST.
inline constexpr char PROPERTY_PAGE_HOST_PROP[] = "WindowPropAtom23981";

struct PROPERTY_PAGE_HOST {
  // Set while the host fills its pages itself: no change notices then.
  LONG fNoChangeNotify;
};

// The page's creation parameter; the host keeps it alive with the page.
struct SIMPROPERTY_PAGE_DATA {
  SimProperty** ppProperties;
  ULONG cProperties;
};

// The descriptor's field that the editors set to this value (dwFlags).
constexpr DWORD PROPERTY_PAGE_FLAGS = 16;

// Control ids of the page templates.
constexpr int IDC_PAGE_EDIT1 = 3012;  // edits 3012-3015 (the list box of the ENUM page)
constexpr int IDC_PAGE_SPIN1 = 3016;  // up-downs 3016-3019, buddies of 3012-3015
constexpr int IDC_PAGE_TRUE = 3020;
constexpr int IDC_PAGE_FALSE = 3021;
constexpr int IDC_PAGE_MLEDIT = 3026;

#define VAVOD_EDITOR(name, base, ...)                 \
  class name : public base {                          \
   public:                                            \
    name() : base(__VA_ARGS__) {}                     \
    HRESULT GetEditorPage(void* descriptor) override; \
  };
VAVOD_EDITOR(CVavodString, CTypeString)
VAVOD_EDITOR(CVavodMultiString, CVavodString)
VAVOD_EDITOR(CVavodByte4, CTypeByte4)
VAVOD_EDITOR(CVavod64bit, CType64bit)
VAVOD_EDITOR(CVavod128bit, CType128bit)
VAVOD_EDITOR(CVavodEnum, CTypeEnum)
VAVOD_EDITOR(CVavodBool, CTypeBool)
VAVOD_EDITOR(CVavodFloat, CTypeFloat)
VAVOD_EDITOR(CVavodDouble, CTypeDouble)
VAVOD_EDITOR(CVavodFileTime, CTypeFileTime)
VAVOD_EDITOR(CVavodFloat2, CTypeFloat2)
VAVOD_EDITOR(CVavodPBH, CTypePBH)
VAVOD_EDITOR(CVavodLLA, CTypeLLA)
VAVOD_EDITOR(CVavodGuid, CTypeGuid)
#undef VAVOD_EDITOR

// LONG (signed) and ULONG share one page.
class CVavod32bit : public CType32bit {
 public:
  explicit CVavod32bit(bool isSigned) : CType32bit(isSigned) {}
  HRESULT GetEditorPage(void* descriptor) override;
};

// Replaces the plain handlers of 16 types in the current symbol manager;
// the first failure ends the sequence and is returned.
HRESULT RegisterPropertyTypeEditors();

// E_INVALIDARG when the parent has no host record; 1 when the host asked
// for no notices; otherwise PROPERTY_PAGE_CHANGED goes to the parent and 0.
HRESULT NotifyPageChanged(HWND parent);

// The page templates (ids 203-210 and 213), for the module that holds the
// editors' templates.
const plat::win::DIALOG_RESOURCE_MODULE* PropertyEditorTemplates();
