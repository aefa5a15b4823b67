// Definition symbols: value types, properties, property sets and namespaces
// as the definition documents declare them, with the queries the sets, the
// document readers and writers and the editors ask of them.
#pragma once

#include <map>

#include "core/src/include/tvector.h"
#include "core/src/propsys/simprop.h"

struct ISimPropertyType;
class CXmlElement;
struct SymbolParseContext;

// Symbol kinds.
constexpr int SYMBOL_NAMESPACE = 1;
constexpr int SYMBOL_TYPE = 2;
constexpr int SYMBOL_PROPERTY = 3;
constexpr int SYMBOL_SET = 4;

// "xml_io".
constexpr int XMLIO_ELEMENT = 0;
constexpr int XMLIO_ATTRIBUTE = 1;
// "serialize": the low four bits are one of these, 0x10 is added.
constexpr DWORD SERIALIZE_NONE = 1;
constexpr DWORD SERIALIZE_IN = 2;
constexpr DWORD SERIALIZE_OUT = 4;
constexpr DWORD SERIALIZE_BOTH = 6;
constexpr DWORD SERIALIZE_DEFAULT = 0x10;
// "cardinality".
constexpr int CARDINALITY_SINGLE = 1;
constexpr int CARDINALITY_MULTIPLE = -1;
// "policy".
constexpr int POLICY_UNRESTRICTED = 0;
constexpr int POLICY_EXCLUSIVE = 1;
constexpr int POLICY_INCLUSIVE = 2;

// An owned {name, value} pair (attributes, enumeration values, binding
// members).
struct SymbolTextPair {
  char* first;
  char* second;
};

// The enumeration of an STID_ENUM property: {name, xml_name} pairs.
struct SymbolEnumDef {
  SymbolEnumDef() : values(16, TVector<SymbolTextPair>::GROWTH_LINEAR) {}
  ~SymbolEnumDef();
  SymbolEnumDef(const SymbolEnumDef&) = delete;
  SymbolEnumDef& operator=(const SymbolEnumDef&) = delete;
  TVector<SymbolTextPair> values;
  char* prefix = nullptr;
};

struct SymbolMember {
  int kind;
  _SIMID id;
  int cardinality;
};

// How symbols are described to callers; every text belongs to the symbols.
struct SymbolInfo {
  const _SIMID* id;
  const char* name;
  const char* description;
  const _SIMID* typeId;
  const char* typeName;
  const _SIMID* namespaceId;
  const char* namespaceName;
  int cardinality;
};

struct SymbolEnumHandler {
  int (*callback)(const SymbolInfo* info, void* user);
  void* user;
};

class CSymbol {
 public:
  CSymbol(int kind, const _SIMID& id);
  CSymbol(const CSymbol&) = delete;
  CSymbol& operator=(const CSymbol&) = delete;

  // The display name of the value type (properties and sets), or none.
  virtual const char* GetTypeDisplayName() { return nullptr; }
  virtual ~CSymbol();

  int GetKind() const { return m_kind; }
  const _SIMID* GetID() const { return &m_id; }
  const char* GetName() const { return m_pszName; }
  const char* GetDescription() const { return m_pszDescription; }
  CSymbolNamespace* GetNamespace() const { return m_pNamespace; }
  void SetNamespace(CSymbolNamespace* ns) { m_pNamespace = ns; }
  // The first attribute of the definition element of that name (names
  // compared without case); none when absent.
  const char* GetAttribute(const char* name) const;

  // Loader access.
  char*& NameSlot() { return m_pszName; }
  char*& DescriptionSlot() { return m_pszDescription; }
  TVector<SymbolTextPair>& Attributes() { return m_attributes; }

 protected:
  int m_kind;
  _SIMID m_id;
  char* m_pszName = nullptr;
  char* m_pszDescription = nullptr;
  TVector<SymbolTextPair> m_attributes;
  CSymbolNamespace* m_pNamespace = nullptr;
};

class CTypeSymbol : public CSymbol {
 public:
  explicit CTypeSymbol(const _SIMID& id) : CSymbol(SYMBOL_TYPE, id), m_members(16, TVector<SymbolTextPair>::GROWTH_LINEAR) {}
  ~CTypeSymbol() override;
  const char* GetBindingType() const { return m_pszBindingType; }
  const TVector<SymbolTextPair>& GetBindingMembers() const { return m_members; }

  char*& BindingTypeSlot() { return m_pszBindingType; }
  TVector<SymbolTextPair>& BindingMembers() { return m_members; }

 private:
  char* m_pszBindingType = nullptr;
  TVector<SymbolTextPair> m_members;  // {type, name}
};

class CPropertySymbol : public CSymbol {
 public:
  explicit CPropertySymbol(const _SIMID& id, int kind = SYMBOL_PROPERTY);
  ~CPropertySymbol() override;
  const char* GetTypeDisplayName() override;

  const _SIMID* GetType() const { return &m_type; }
  const char* GetLocalizedDescription() const { return m_pszLocDescr; }
  int GetXmlIo() const { return m_xmlIo; }
  DWORD GetSerialize() const { return m_serialize; }
  int GetCardinality() const { return m_cardinality; }
  const SimValue* GetDefaultValue() const { return &m_default; }
  const SimValue* GetMinValue() const { return &m_min; }
  const SimValue* GetMaxValue() const { return &m_max; }
  const SymbolEnumDef* GetEnumDef() const { return m_pEnum; }

  // Binds a property record to this definition with its default value.
  HRESULT InitProperty(SimProperty* property);

  // Loader access.
  _SIMID& TypeSlot() { return m_type; }
  char*& LocalizedDescriptionSlot() { return m_pszLocDescr; }
  int& XmlIoSlot() { return m_xmlIo; }
  DWORD& SerializeSlot() { return m_serialize; }
  int& CardinalitySlot() { return m_cardinality; }
  SimValue& DefaultSlot() { return m_default; }
  SimValue& MinSlot() { return m_min; }
  SimValue& MaxSlot() { return m_max; }
  SymbolEnumDef*& EnumSlot() { return m_pEnum; }

 private:
  _SIMID m_type = SPID_UNDEFINED;
  char* m_pszLocDescr = nullptr;
  int m_xmlIo = XMLIO_ELEMENT;
  DWORD m_serialize = SERIALIZE_BOTH;
  int m_cardinality = CARDINALITY_SINGLE;
  SimValue m_default{};
  SimValue m_min{};
  SimValue m_max{};
  SymbolEnumDef* m_pEnum = nullptr;
};

class CPropertySetSymbol : public CPropertySymbol {
 public:
  explicit CPropertySetSymbol(const _SIMID& id) : CPropertySymbol(id, SYMBOL_SET) {}
  ~CPropertySetSymbol() override;

  int GetPolicy() const { return m_policy; }
  const TVector<SymbolMember>* GetMembers() const { return m_pMembers; }
  // The schema check: whether a set of this definition may hold the id.
  bool IsValidChild(const _SIMID* childId) const;
  // 1 when the record of member `index` is complete, else 0.
  int GetChildInfo(int index, SymbolInfo* info) const;

  int& PolicySlot() { return m_policy; }
  TVector<SymbolMember>*& MembersSlot() { return m_pMembers; }

 private:
  int m_policy = POLICY_UNRESTRICTED;
  TVector<SymbolMember>* m_pMembers = nullptr;
};

// Case-insensitive order of names, as the name maps keep them.
struct SymbolNameLess {
  bool operator()(const char* a, const char* b) const;
};
// Byte-wise order of ids.
struct SymbolIdLess {
  bool operator()(const _SIMID* a, const _SIMID* b) const { return SimIdCompare(a, b) < 0; }
};

struct SymbolAncestor {
  CSymbolNamespace* ns;
  int depth;
};

class CSymbolNamespace : public CSymbol {
 public:
  CSymbolNamespace(const _SIMID& id, int major, int minor);
  ~CSymbolNamespace() override;

  int GetMajorVersion() const { return m_major; }
  int GetMinorVersion() const { return m_minor; }
  const char* GetHeaderName() const { return m_pszHeader; }
  const char* GetPath() const { return m_pszPath; }
  HRESULT SetPath(const SymbolParseContext* context);
  // The prefix field of kind 2, 3 or 4.
  char*& GetPrefixSlot(int kind);

  CSymbol* LookupSymbol(int kind, const char* name) const;
  void AddAncestor(CSymbolNamespace* ns, int depth);
  bool HasAncestor(const CSymbolNamespace* other) const;
  HRESULT EnumSymbols(int kind, const SymbolEnumHandler* handler) const;
  const TVector<SymbolAncestor>& GetAncestors() const { return m_ancestors; }

  char*& HeaderSlot() { return m_pszHeader; }
  std::map<const char*, CTypeSymbol*, SymbolNameLess>& Types() { return m_types; }
  std::map<const char*, CPropertySymbol*, SymbolNameLess>& Properties() { return m_properties; }
  std::map<const char*, CPropertySetSymbol*, SymbolNameLess>& Sets() { return m_sets; }
  const std::map<const char*, CTypeSymbol*, SymbolNameLess>& Types() const { return m_types; }
  const std::map<const char*, CPropertySymbol*, SymbolNameLess>& Properties() const { return m_properties; }
  const std::map<const char*, CPropertySetSymbol*, SymbolNameLess>& Sets() const { return m_sets; }

 private:
  int m_major;
  int m_minor;
  char* m_pszHeader = nullptr;
  char* m_pszPath = nullptr;
  char* m_pszTypePrefix = nullptr;
  char* m_pszPropertyPrefix = nullptr;
  char* m_pszSetPrefix = nullptr;
  TVector<SymbolAncestor> m_ancestors;
  std::map<const char*, CTypeSymbol*, SymbolNameLess> m_types;
  std::map<const char*, CPropertySymbol*, SymbolNameLess> m_properties;
  std::map<const char*, CPropertySetSymbol*, SymbolNameLess> m_sets;
};

// Whether two namespaces define a name twice (types with types; properties
// and sets with properties and sets). Cached per pair.
bool NamespacesCollide(CSymbolNamespace* a, CSymbolNamespace* b);

// The value handler registered for the symbol's type, or none.
ISimPropertyType* SimProperty_GetTypeHandler(const CPropertySymbol* symbol);
// The property or set definition of an id, or none.
CPropertySymbol* FindPropertySymbol(const _SIMID* id);
// Index of the value whose xml_name equals the text (no case), or -1.
int EnumValueIndexFromText(const CPropertySymbol* symbol, const char* text);
int EnumValueIndexInList(const TVector<SymbolTextPair>& values, const char* text);
// The xml_name of value `index`, or none.
const char* EnumValueText(const CPropertySymbol* symbol, int index);
// "major,minor" through the LONG2 value type; both -1 first.
HRESULT ParseVersionText(const char* text, int* major, int* minor);

// The kind handlers of the definition sections, (element, context).
HRESULT ProcessTypeDef(CXmlElement* element, SymbolParseContext* context);
HRESULT ProcessPropertyDef(CXmlElement* element, SymbolParseContext* context);
HRESULT ProcessSetDef(CXmlElement* element, SymbolParseContext* context);
// Establishes the document's namespace from its root (both passes).
HRESULT ProcessSymbolDefRoot(CXmlElement* root, SymbolParseContext* context);

// Lists the properties of the namespace {FD41421D-8642-44E0-99FF-
// CA28C8DD7738} into a list control through the conditional editor's
// name-list callback; E_FAIL when that namespace is not loaded.
HRESULT ListNamespaceProperties(void* listControl);
