// Dialogs, controls and gauge elements as property sets, and the creation
// of a control window from a control set.
#pragma once

#include "core/src/propsys/simpropset.h"
#include "core/src/propsys/windowstyles.h"

class CPropertySetFactoryTable;

inline constexpr IID IID_IWin32CtlPropSet = {
    0xED3EAF54, 0x0237, 0x4E88, {0xAD, 0x65, 0x49, 0xF7, 0x2A, 0x31, 0x4A, 0xC2}};

struct IWin32CtlPropSet : IUnknown {
  virtual HWND CreateControlWindow(HWND parent, int controlId) = 0;
  // 0 when some property had a class row or changed through the general
  // tables, else 1.
  virtual int SetPropertiesFromStyles(StyleWords words) = 0;
  virtual int GetStylesFromProperties(StyleWords words) = 0;
  // The class name (owned by the table or the set); E_FAIL for a set id
  // outside the control table.
  virtual HRESULT GetWindowClass(const char** className) = 0;

 protected:
  ~IWin32CtlPropSet() = default;
};

// The sets of these classes behave as plain sets.
class CGaugeElementPropSet : public CSimPropertySet {};
class CUIDlgPropSet : public CSimPropertySet {};
class CUICtlPropSet : public CSimPropertySet {};

class CWin32CtlPropSet final : public IWin32CtlPropSet, public CUICtlPropSet {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return CUICtlPropSet::AddRef(); }
  ULONG Release() override { return CUICtlPropSet::Release(); }
  HRESULT SetSetType(const _SIMID* ssid, DWORD flags) override;

  HWND CreateControlWindow(HWND parent, int controlId) override;
  int SetPropertiesFromStyles(StyleWords words) override;
  int GetStylesFromProperties(StyleWords words) override;
  HRESULT GetWindowClass(const char** className) override;

  HWND GetHWnd() const { return m_hwnd; }

 private:
  // Not destroyed with the set: the window belongs to its parent.
  HWND m_hwnd = nullptr;
};

// One row of the control table.
struct Win32ControlInfo {
  const _SIMID* ssid;
  DWORD flags;            // bit 0: the control gets a default caption
  const char* className;  // null: taken from the set's window-class property
  const char* defaultName;
  int width;
  int height;
  UINT captionId;
  const _SIMID* defaults[5];
};
const Win32ControlInfo* Win32Control_Find(const _SIMID* ssid);
int Win32Control_Count();
const Win32ControlInfo* Win32Control_Row(int index);

HRESULT CGaugeElementPropSet_CreateInstance(const _SIMID* ssid, DWORD flags, REFIID riid, void** object);
HRESULT CUIDlgPropSet_CreateInstance(const _SIMID* ssid, DWORD flags, REFIID riid, void** object);
HRESULT CWin32CtlPropSet_CreateInstance(const _SIMID* ssid, DWORD flags, REFIID riid, void** object);

// Registers the dialog and control creators in the creator table; the count
// registered (31 when all are).
int UIPropSets_RegisterCreators(CPropertySetFactoryTable* table);
inline constexpr int UI_PROPSET_CREATOR_COUNT = 31;

// Tells an outside listener of a property that a set's class changed (the
// window class, the defaults, the name, caption and size): E_POINTER without
// a set; 1 when no listener is installed (the program installs none);
// SIMERR_PROPERTYNOTFOUND when the set has no such property; else the
// listener's answer to (set, record, 1, 0, its data).
using SimPropertyChangeListener = HRESULT (*)(ISimPropertySet* set, SimProperty* property, int reason, int reserved,
                                              void* data);
struct PropsysServices {
  HRESULT (*SimPropertyChangeListener)
  (ISimPropertySet* set, SimProperty* property, int reason, int reserved, void* data) = nullptr;
};
inline PropsysServices g_PropsysServices;
inline void* g_pSimPropertyChangeListenerData = nullptr;
HRESULT SimPropertySet_NotifyPropertyChange(ISimPropertySet* set, const _SIMID* spid);

// The control window of a control set, or null (the thread's last error
// then holds why) for a set that is not a control set.
HWND SimUI_CreateWindow(ISimPropertySet* set, HWND parent, int controlId);
