// Property sets: typed, reference-counted tree nodes holding an ordered list
// of property records and an ordered list of child sets, bound to the set
// definition that says which ids they may hold.
#pragma once

#include <atomic>

#include "core/src/include/tvector.h"
#include "core/src/platform/com/stream.h"
#include "core/src/propsys/simprop.h"

struct ISimPropertySet;

inline constexpr IID IID_ISimPropertySet = {
    0xDFD821E6, 0xBB11, 0x41BA, {0x92, 0x7C, 0xE0, 0xE8, 0x1C, 0x00, 0x09, 0x22}};

// A text property that names an object.
inline constexpr _SIMID SPID_NAME = {0xD3A57FC5, 0xDEFF, 0x4EC9, {0xB8, 0x4F, 0xDC, 0x9B, 0x29, 0x01, 0x8A, 0xB4}};

// Insert positions (flags & 0xF0) and creation modes (flags & 0xF).
constexpr DWORD INSERT_POSITION_MASK = 0xF0;
constexpr DWORD INSERT_FIRST = 0x10;
constexpr DWORD INSERT_BEFORE = 0x30;
constexpr DWORD INSERT_AFTER = 0x40;
constexpr DWORD CREATE_MODE_MASK = 0xF;
constexpr DWORD CREATE_MODE_NEW = 2;
constexpr DWORD CREATE_MODE_FIND = 4;
constexpr DWORD CREATE_MODE_FIND_OR_NEW = 6;
// SetSetType: fill the set with the properties its class provides.
constexpr DWORD SETTYPE_FILL = 0x2;

struct ISimPropertySet : IUnknown {
  virtual const _SIMID* GetID() = 0;
  virtual const _SIMID* GetNamespaceID() = 0;
  virtual const char* GetName() = 0;
  virtual HRESULT SetName(const char* name) = 0;
  virtual const char* GetDefinitionAttribute(const char* name) = 0;
  virtual HRESULT RemoveFromParent() = 0;
  virtual HRESULT SetParent(ISimPropertySet* parent) = 0;
  virtual HRESULT GetParent(ISimPropertySet** parent) = 0;
  virtual HRESULT SetSetType(const _SIMID* ssid, DWORD flags) = 0;
  virtual HRESULT CreateChildSet(DWORD flags, const _SIMID* ssid, void* reserved1, void* reserved2,
                                 ISimPropertySet* reference, ISimPropertySet** child) = 0;
  virtual HRESULT AddChildSet(DWORD flags, ISimPropertySet* child, ISimPropertySet* reference) = 0;
  virtual int GetChildCount(const _SIMID* ssid) = 0;
  virtual HRESULT GetChild(const _SIMID* ssid, int index, ISimPropertySet** child) = 0;
  virtual HRESULT FindChildSet(const _SIMID* ssid, const char* name, ISimPropertySet** child) = 0;
  virtual HRESULT RemoveChildSet(ISimPropertySet* child) = 0;
  virtual HRESULT RemoveChildSets(const _SIMID* ssid) = 0;
  virtual HRESULT CreateProperty(DWORD flags, const _SIMID* spid, const char* qualifier, void* reserved,
                                 SimProperty** property) = 0;
  virtual HRESULT AddProperty(DWORD flags, SimProperty* property, SimProperty* reference) = 0;
  virtual int GetPropertyCount(const _SIMID* spid) = 0;
  virtual HRESULT GetProperty(const _SIMID* spid, int index, SimProperty** property) = 0;
  virtual HRESULT FindProperty(const _SIMID* spid, const char* qualifier, SimProperty** property) = 0;
  virtual HRESULT SetPropertyFromText(const _SIMID* spid, const char* qualifier, const char* text) = 0;
  virtual HRESULT RemoveProperties(SimProperty** properties, int count) = 0;
  virtual HRESULT WriteXml(ISequentialStream* stream, int level, DWORD flags, ULONG* written) = 0;
  virtual DWORD GetDocumentFlags() = 0;
  virtual HRESULT SetDocumentFlags(DWORD flags) = 0;
  virtual ~ISimPropertySet() = default;
};

// The property list of a set.
class CPropertyTable {
 public:
  CPropertyTable() : m_records(16, TVector<SimProperty*>::GROWTH_LINEAR) {}
  virtual ~CPropertyTable() = default;
  CPropertyTable(const CPropertyTable&) = delete;
  CPropertyTable& operator=(const CPropertyTable&) = delete;

  // Whether the XML writer writes the record: "out" in its serialize flags
  // and a set, or "default", or a value other than the default.
  virtual int ShouldWrite(const SimProperty* property);

  // The first record of the id whose qualifier matches (any qualifier when
  // none is given), and its index (-1 when absent).
  SimProperty* FindProperty(const _SIMID* spid, const char* qualifier, int* index);

  TVector<SimProperty*> m_records;
};

class CPropertySetSymbol;

class CSimPropertySet : public ISimPropertySet {
 public:
  CSimPropertySet();
  ~CSimPropertySet() override;
  CSimPropertySet(const CSimPropertySet&) = delete;
  CSimPropertySet& operator=(const CSimPropertySet&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  const _SIMID* GetID() override { return m_pSetId; }
  const _SIMID* GetNamespaceID() override;
  const char* GetName() override;
  HRESULT SetName(const char* name) override;
  const char* GetDefinitionAttribute(const char* name) override;
  HRESULT RemoveFromParent() override;
  HRESULT SetParent(ISimPropertySet* parent) override;
  HRESULT GetParent(ISimPropertySet** parent) override;
  HRESULT SetSetType(const _SIMID* ssid, DWORD flags) override;
  HRESULT CreateChildSet(DWORD flags, const _SIMID* ssid, void* reserved1, void* reserved2,
                         ISimPropertySet* reference, ISimPropertySet** child) override;
  HRESULT AddChildSet(DWORD flags, ISimPropertySet* child, ISimPropertySet* reference) override;
  int GetChildCount(const _SIMID* ssid) override;
  HRESULT GetChild(const _SIMID* ssid, int index, ISimPropertySet** child) override;
  HRESULT FindChildSet(const _SIMID* ssid, const char* name, ISimPropertySet** child) override;
  HRESULT RemoveChildSet(ISimPropertySet* child) override;
  HRESULT RemoveChildSets(const _SIMID* ssid) override;
  HRESULT CreateProperty(DWORD flags, const _SIMID* spid, const char* qualifier, void* reserved,
                         SimProperty** property) override;
  HRESULT AddProperty(DWORD flags, SimProperty* property, SimProperty* reference) override;
  int GetPropertyCount(const _SIMID* spid) override;
  HRESULT GetProperty(const _SIMID* spid, int index, SimProperty** property) override;
  HRESULT FindProperty(const _SIMID* spid, const char* qualifier, SimProperty** property) override;
  HRESULT SetPropertyFromText(const _SIMID* spid, const char* qualifier, const char* text) override;
  HRESULT RemoveProperties(SimProperty** properties, int count) override;
  HRESULT WriteXml(ISequentialStream* stream, int level, DWORD flags, ULONG* written) override;
  DWORD GetDocumentFlags() override;
  HRESULT SetDocumentFlags(DWORD flags) override;

  CPropertySetSymbol* GetSymbol() const { return m_pSymbol; }
  CPropertyTable& Properties() { return m_properties; }

 protected:
  // Removes and destroys every property record.
  void ClearProperties();
  // Binds the set to the definition of the id; E_INVALIDARG without one.
  HRESULT Bind(const _SIMID* ssid);

 private:
  CPropertyTable m_properties;
  std::atomic<LONG> m_refs{1};
  const _SIMID* m_pSetId;
  ISimPropertySet* m_pParent = nullptr;
  DWORD m_dwDocumentFlags = 0;
  CPropertySetSymbol* m_pSymbol = nullptr;
  char* m_pszName = nullptr;
  TVector<ISimPropertySet*> m_children;
};

// The schema check: whether the set's definition allows the id.
bool SimPropertySet_Allows(ISimPropertySet* set, const _SIMID* id);

// A new heap record (cleared) and its destruction with the memory.
SimProperty* SimProperty_New();
void SimProperty_Delete(SimProperty* property);
