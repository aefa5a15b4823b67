// The type, property and set symbols and the loader's kind handlers for
// their definition elements.
#include "core/src/propsys/symbols.h"

#include "core/src/api/text/apistr.h"
#include "core/src/propsys/headergen.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/saxtree.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/symbolmanager.h"
#include "core/src/propsys/symbolparse.h"

namespace {

void FreePairs(TVector<SymbolTextPair>& pairs) {
  for (SymbolTextPair& p : pairs) {
    SimFree(p.first);
    SimFree(p.second);
  }
  pairs.Clear();
}

// A value slot freed through the type's handler; left as it is without one.
void FreeValue(const CPropertySymbol* symbol, SimValue& value) {
  ISimPropertyType* handler = SimProperty_GetTypeHandler(symbol);
  if (handler && SUCCEEDED(handler->Free(symbol->GetID(), &value))) std::memset(&value, 0, sizeof value);
}

struct WordValue {
  const char* word;
  int value;
};

bool LookupWord(const WordValue* table, int count, const char* word, int* value) {
  for (int i = 0; i < count; ++i) {
    if (string_compare_ignore_case(table[i].word, word) == 0) {
      *value = table[i].value;
      return true;
    }
  }
  return false;
}

constexpr WordValue kXmlIo[] = {{"attribute", XMLIO_ATTRIBUTE}, {"element", XMLIO_ELEMENT}};
constexpr WordValue kSerialize[] = {{"both", SERIALIZE_BOTH},
                                    {"in", SERIALIZE_IN},
                                    {"out", SERIALIZE_OUT},
                                    {"none", SERIALIZE_NONE},
                                    {"default", SERIALIZE_DEFAULT}};
constexpr WordValue kPolicy[] = {
    {"unrestricted", POLICY_UNRESTRICTED}, {"exclusive", POLICY_EXCLUSIVE}, {"inclusive", POLICY_INCLUSIVE}};

const char* Prefix(CSymbolNamespace* ns, int kind, const char* fallback) {
  if (!ns) return fallback;
  char* prefix = ns->GetPrefixSlot(kind);
  return (prefix && *prefix) ? prefix : fallback;
}

// Reads "id" and "name" and finds or makes the symbol. disposition: 1 made,
// 2 found.
HRESULT FindOrCreateSymbol(int kind, CXmlElement* element, SymbolParseContext* context, CSymbol** out,
                           int* disposition) {
  *out = nullptr;
  *disposition = 0;
  _SIMID id{};
  if (!ReadGuidAttribute(element, "id", &id))
    return context->ReportError(kSymbolParserError, element, SIMERR_INVALID_ID);
  CSymbolManager* manager = CSymbolManager::Instance();
  if (CSymbol* found = manager->LookupSymbolById(kind, &id, nullptr)) {
    // A kind-3 lookup also finds sets; a property definition must not
    // take a set's symbol for its own.
    if (kind != SYMBOL_PROPERTY || found->GetKind() == SYMBOL_PROPERTY) {
      *out = found;
      *disposition = 2;
      if (!found->GetNamespace()) found->SetNamespace(context->pNamespace);
      return S_OK;
    }
    return context->ReportError(kSymbolParserError, element, SIMERR_DUPLICATE_ID);
  }
  CSymbol* symbol = nullptr;
  if (kind == SYMBOL_TYPE)
    symbol = new CTypeSymbol(id);
  else if (kind == SYMBOL_SET)
    symbol = new CPropertySetSymbol(id);
  else
    symbol = new CPropertySymbol(id);
  *disposition = 1;
  HRESULT hr = ReadAnsiAttribute(element, "name", &symbol->NameSlot());
  if (SUCCEEDED(hr)) hr = ReadAnsiAttribute(element, "descr", &symbol->DescriptionSlot());
  if (FAILED(hr)) {
    delete symbol;
    *disposition = 0;
    return context->ReportError(kSymbolParserError, element, hr);
  }
  for (CXmlItem* a = element->GetFirstAttribute(); a; a = a->GetNext()) {
    SymbolTextPair pair{nullptr, nullptr};
    hr = WideToAnsi(&pair.first, a->GetName());
    if (SUCCEEDED(hr)) hr = WideToAnsi(&pair.second, a->GetValue());
    if (FAILED(hr) || !symbol->Attributes().PushBack(pair)) {
      SimFree(pair.first);
      SimFree(pair.second);
      *out = symbol;
      return context->ReportError(kSymbolParserError, element, FAILED(hr) ? hr : E_OUTOFMEMORY);
    }
  }
  *out = symbol;
  return S_OK;
}

// Pass 2 must find what pass 1 made.
HRESULT FindExisting(int kind, CXmlElement* element, SymbolParseContext* context, CSymbol** out) {
  int disposition = 0;
  HRESULT hr = FindOrCreateSymbol(kind, element, context, out, &disposition);
  if (FAILED(hr)) return E_FAIL;
  if (disposition != 2) {
    SIMPROP_DIAG("pass 2 found no symbol made in pass 1");
    delete *out;
    *out = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT ResolveTypeAttribute(CXmlElement* element, CSymbolNamespace* ns, _SIMID* typeId,
                             SymbolParseContext* context) {
  const WCHAR* name = element->GetAttributeValue("type");
  if (name && *name) {
    if (CSymbol* type = CSymbolManager::Instance()->LookupSymbolByNameW(SYMBOL_TYPE, name, ns)) {
      *typeId = *type->GetID();
      return S_OK;
    }
  }
  CXmlItem* node = element->FindAttribute("type");
  context->ReportError(kSymbolParserError, node ? node : element, SIMERR_UNDEFINED_TYPE);
  return SIMERR_UNDEFINED_TYPE;
}

HRESULT ReadPropertyAttributes(CPropertySymbol* symbol, CXmlElement* element, const _SIMID* defaultType,
                               SymbolParseContext* context) {
  CSymbolManager* manager = CSymbolManager::Instance();
  HRESULT hr = S_OK;
  if (defaultType && manager->LookupSymbolById(SYMBOL_TYPE, defaultType, nullptr)) {
    symbol->TypeSlot() = *defaultType;
  } else {
    if (defaultType) context->ReportError(kSymbolParserError, element, SIMERR_UNDEFINED_TYPE);
    hr = ResolveTypeAttribute(element, symbol->GetNamespace(), &symbol->TypeSlot(), context);
  }
  if (SUCCEEDED(hr)) {
    SimFreeString(symbol->LocalizedDescriptionSlot());
    hr = ReadAnsiAttribute(element, "locdescr", &symbol->LocalizedDescriptionSlot());
  }
  if (SUCCEEDED(hr)) {
    char* word = nullptr;
    hr = ReadAnsiAttribute(element, "xml_io", &word);
    int value = 0;
    if (SUCCEEDED(hr) && word) {
      if (LookupWord(kXmlIo, 2, word, &value))
        symbol->XmlIoSlot() = value;
      else
        hr = context->ReportError(kSymbolParserError, element->FindAttribute("xml_io"), SIMERR_BAD_ATTRIBUTE_VALUE);
    }
    SimFree(word);
  }
  symbol->SerializeSlot() = SERIALIZE_BOTH;
  if (SUCCEEDED(hr)) {
    char* list = nullptr;
    hr = ReadAnsiAttribute(element, "serialize", &list);
    for (const char* p = list; SUCCEEDED(hr) && p && *p;) {
      while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
      const char* comma = std::strchr(p, ',');
      const std::string item(p, comma ? static_cast<std::size_t>(comma - p) : std::strlen(p));
      int value = 0;
      if (!LookupWord(kSerialize, 5, item.c_str(), &value)) {
        hr = context->ReportError(kSymbolParserError, element->FindAttribute("serialize"),
                                  SIMERR_BAD_ATTRIBUTE_VALUE);
        break;
      }
      DWORD& flags = symbol->SerializeSlot();
      if (value == static_cast<int>(SERIALIZE_DEFAULT))
        flags |= SERIALIZE_DEFAULT;
      else
        flags = (flags & ~0xFu) | static_cast<DWORD>(value);
      if (!comma) break;
      p = comma + 1;
    }
    SimFree(list);
  }
  return hr;
}

HRESULT ProcessEnumDef(SymbolEnumDef* enumeration, CXmlElement* enumDef, const char* propertyName,
                       SymbolParseContext* context) {
  SimFreeString(enumeration->prefix);
  HRESULT hr = ReadAnsiAttribute(enumDef, "symbolprefix", &enumeration->prefix);
  if (FAILED(hr)) return context->ReportError(kSymbolParserError, enumDef, hr), E_FAIL;
  if (!enumeration->prefix && (!propertyName || !*propertyName)) {
    context->ReportError(kSymbolParserError, enumDef, SIMERR_MISSING_ATTRIBUTE);
    return E_FAIL;
  }
  for (CXmlElement* child = enumDef->GetFirstChild(); child; child = static_cast<CXmlElement*>(child->GetNext())) {
    if (!context->pHeaderGen->FilterElement(child)) continue;
    if (!XmlItemNameIs(child, "EnumVal")) {
      context->ReportError(kSymbolParserError, enumDef, SIMERR_MISSING_ATTRIBUTE);
      return E_FAIL;
    }
    SymbolTextPair pair{nullptr, nullptr};
    hr = ReadAnsiAttribute(child, "name", &pair.first);
    if (SUCCEEDED(hr) && !pair.first) hr = SIMERR_MISSING_ATTRIBUTE;
    if (SUCCEEDED(hr)) hr = ReadAnsiAttribute(child, "xml_name", &pair.second);
    if (SUCCEEDED(hr) && !pair.second) hr = CopyNarrowString(&pair.second, pair.first);
    if (SUCCEEDED(hr) && !enumeration->values.PushBack(pair)) hr = E_OUTOFMEMORY;
    if (FAILED(hr)) {
      SimFree(pair.first);
      SimFree(pair.second);
      context->ReportError(kSymbolParserError, child, hr);
      return E_FAIL;
    }
  }
  context->pHeaderGen->OnEnumeration(enumeration, propertyName);
  return S_OK;
}

HRESULT ParseValueAttribute(const _SIMID* propertyId, const _SIMID* typeId, CXmlElement* element, const char* name,
                            SimValue* slot) {
  std::memset(slot, 0, sizeof *slot);
  ISimPropertyType* handler = nullptr;
  CSymbolManager::Instance()->FindTypeHandler(typeId, &handler, nullptr);
  if (!handler) return SIMERR_NO_TYPE_HANDLER;
  const WCHAR* text = element->GetAttributeValue(name);
  if (!text || !*text) return 1;
  char* narrow = nullptr;
  HRESULT hr = WideToAnsi(&narrow, text);
  if (SUCCEEDED(hr)) hr = handler->FromText(propertyId, narrow, slot);
  SimFree(narrow);
  return hr;
}

}  // namespace

// --- Symbols ------------------------------------------------------------

bool SymbolNameLess::operator()(const char* a, const char* b) const {
  return string_compare_ignore_case(a ? a : "", b ? b : "") < 0;
}

CSymbol::CSymbol(int kind, const _SIMID& id)
    : m_kind(kind), m_id(id), m_attributes(16, TVector<SymbolTextPair>::GROWTH_LINEAR) {}

CSymbol::~CSymbol() {
  SimFree(m_pszName);
  SimFree(m_pszDescription);
  FreePairs(m_attributes);
}

const char* CSymbol::GetAttribute(const char* name) const {
  if (!name) return nullptr;
  for (const SymbolTextPair& p : m_attributes)
    if (p.first && string_compare_ignore_case(p.first, name) == 0) return p.second;
  return nullptr;
}

CTypeSymbol::~CTypeSymbol() {
  SimFree(m_pszBindingType);
  FreePairs(m_members);
}

SymbolEnumDef::~SymbolEnumDef() {
  SimFree(prefix);
  FreePairs(values);
}

CPropertySymbol::CPropertySymbol(const _SIMID& id, int kind) : CSymbol(kind, id) {}

CPropertySymbol::~CPropertySymbol() {
  FreeValue(this, m_default);
  FreeValue(this, m_min);
  FreeValue(this, m_max);
  SimFree(m_pszLocDescr);
  delete m_pEnum;
}

const char* CPropertySymbol::GetTypeDisplayName() {
  ISimPropertyType* handler = SimProperty_GetTypeHandler(this);
  return handler ? handler->GetTypeName() : nullptr;
}

HRESULT CPropertySymbol::InitProperty(SimProperty* property) {
  property->hSymbol = this;
  SimFreeString(property->pszQualifier);
  ISimPropertyType* handler = SimProperty_GetTypeHandler(this);
  if (!handler) return E_FAIL;
  return handler->Copy(GetID(), &m_default, &property->value);
}

CPropertySetSymbol::~CPropertySetSymbol() { delete m_pMembers; }

bool CPropertySetSymbol::IsValidChild(const _SIMID* childId) const {
  if (m_policy == POLICY_UNRESTRICTED) return true;
  bool found = false;
  if (m_pMembers && childId) {
    for (const SymbolMember& m : *m_pMembers)
      if (SimIdEqual(&m.id, childId)) found = true;
  }
  return m_policy == POLICY_INCLUSIVE ? found : !found;
}

int CPropertySetSymbol::GetChildInfo(int index, SymbolInfo* info) const {
  if (!m_pMembers || index < 0 || index >= m_pMembers->GetCount()) return 0;
  const SymbolMember& member = (*m_pMembers)[index];
  CSymbolManager* manager = CSymbolManager::Instance();
  CSymbol* symbol = manager->LookupSymbolById(member.kind, &member.id, GetNamespace());
  if (!symbol) return 0;
  info->id = symbol->GetID();
  info->name = symbol->GetName();
  info->description = symbol->GetDescription();
  CSymbolNamespace* ns = symbol->GetNamespace();
  info->namespaceId = ns ? ns->GetID() : nullptr;
  info->namespaceName = ns ? ns->GetName() : nullptr;
  info->cardinality = member.cardinality;
  info->typeId = nullptr;
  info->typeName = nullptr;
  if (symbol->GetKind() != SYMBOL_PROPERTY && symbol->GetKind() != SYMBOL_SET) return 0;
  CSymbol* type = manager->LookupSymbolById(SYMBOL_TYPE, static_cast<CPropertySymbol*>(symbol)->GetType(), nullptr);
  if (!type) return 0;
  info->typeId = type->GetID();
  info->typeName = type->GetName();
  return 1;
}

ISimPropertyType* SimProperty_GetTypeHandler(const CPropertySymbol* symbol) {
  CSymbolManager* manager = CSymbolManager::Current();
  if (!symbol || !manager) return nullptr;
  ISimPropertyType* handler = nullptr;
  manager->FindTypeHandler(symbol->GetType(), &handler, nullptr);
  return handler;
}

CPropertySymbol* FindPropertySymbol(const _SIMID* id) {
  CSymbolManager* manager = CSymbolManager::Current();
  if (!manager || SimIdIsNull(id)) return nullptr;
  return static_cast<CPropertySymbol*>(manager->LookupSymbolById(SYMBOL_PROPERTY, id, nullptr));
}

int EnumValueIndexInList(const TVector<SymbolTextPair>& values, const char* text) {
  if (!text || !*text) return -1;
  for (int i = 0; i < values.GetCount(); ++i)
    if (values[i].second && string_compare_ignore_case(values[i].second, text) == 0) return i;
  return -1;
}

int EnumValueIndexFromText(const CPropertySymbol* symbol, const char* text) {
  if (!symbol || !SimIdEqual(symbol->GetType(), &STID_ENUM) || !symbol->GetEnumDef()) return -1;
  return EnumValueIndexInList(symbol->GetEnumDef()->values, text);
}

const char* EnumValueText(const CPropertySymbol* symbol, int index) {
  if (!symbol || !SimIdEqual(symbol->GetType(), &STID_ENUM) || !symbol->GetEnumDef()) return nullptr;
  const TVector<SymbolTextPair>& values = symbol->GetEnumDef()->values;
  if (index < 0 || index >= values.GetCount()) return nullptr;
  return values[index].second;
}

HRESULT ParseVersionText(const char* text, int* major, int* minor) {
  *major = -1;
  *minor = -1;
  ISimPropertyType* handler = nullptr;
  CSymbolManager* manager = CSymbolManager::Current();
  if (manager) manager->FindTypeHandler(&STID_LONG2, &handler, nullptr);
  if (!handler) return SIMERR_NO_VERSION_HANDLER;
  SimValue value{};
  const HRESULT hr = handler->FromText(&SPID_UNDEFINED, text, &value);
  if (SUCCEEDED(hr)) {
    std::int32_t parts[2];
    std::memcpy(parts, value.bytes, sizeof parts);
    *major = parts[0];
    *minor = parts[1];
  }
  handler->Free(&SPID_UNDEFINED, &value);
  return hr;
}

// --- The kind handlers --------------------------------------------------

HRESULT ProcessTypeDef(CXmlElement* element, SymbolParseContext* context) {
  CSymbol* symbol = nullptr;
  if (context->InPass(PASS2_RESOLVE)) {
    if (FAILED(FindExisting(SYMBOL_TYPE, element, context, &symbol))) return E_FAIL;
    CSymbolNamespace* ns = context->pNamespace;
    context->pHeaderGen->OnSymbolId(Prefix(ns, SYMBOL_TYPE, "STID_"), symbol->GetName(), symbol->GetID());
    return S_OK;
  }
  int disposition = 0;
  HRESULT hr = FindOrCreateSymbol(SYMBOL_TYPE, element, context, &symbol, &disposition);
  if (FAILED(hr)) {
    if (disposition == 1) delete symbol;
    return hr == SIMERR_DUPLICATE_ID ? hr : E_FAIL;
  }
  if (disposition == 2) return context->ReportError(kSymbolParserError, element, SIMERR_DUPLICATE_ID);
  auto* type = static_cast<CTypeSymbol*>(symbol);
  if (CXmlElement* binding = element->FindChild("binding")) {
    hr = ReadAnsiAttribute(binding, "type", &type->BindingTypeSlot());
    if (SUCCEEDED(hr) && type->GetBindingType()) {
      const char* kind = type->GetBindingType();
      if (binding->HasChildren() && string_compare_ignore_case(kind, "union") != 0 &&
          string_compare_ignore_case(kind, "struct") != 0 && string_compare_ignore_case(kind, "enum") != 0)
        hr = context->ReportError(kSymbolParserError, binding, SIMERR_BAD_BINDING_TYPE);
      for (CXmlElement* m = binding->GetFirstChild(); m && SUCCEEDED(hr); m = static_cast<CXmlElement*>(m->GetNext())) {
        if (!context->pHeaderGen->FilterElement(m)) continue;
        SymbolTextPair pair{nullptr, nullptr};
        hr = ReadAnsiAttribute(m, "type", &pair.first);
        if (SUCCEEDED(hr)) hr = ReadAnsiAttribute(m, "name", &pair.second);
        if (SUCCEEDED(hr) && !type->BindingMembers().PushBack(pair)) hr = E_OUTOFMEMORY;
        if (FAILED(hr)) {
          SimFree(pair.first);
          SimFree(pair.second);
          context->ReportError(kSymbolParserError, m, hr);
        }
      }
      if (SUCCEEDED(hr)) context->pHeaderGen->OnTypeBinding(type);
    }
  }
  if (FAILED(hr)) {
    delete type;
    return E_FAIL;
  }
  CSymbolNamespace* ns = context->pNamespace;
  if (ns) ns->Types()[type->GetName() ? type->GetName() : ""] = type;
  CSymbolManager::Instance()->RegisterType(type);
  return S_OK;
}

HRESULT ProcessPropertyDef(CXmlElement* element, SymbolParseContext* context) {
  CSymbol* symbol = nullptr;
  int disposition = 0;
  HRESULT hr = FindOrCreateSymbol(SYMBOL_PROPERTY, element, context, &symbol, &disposition);
  if (FAILED(hr)) {
    if (disposition == 1) delete symbol;
    return hr == SIMERR_DUPLICATE_ID ? hr : E_FAIL;
  }
  CSymbolNamespace* ns = context->pNamespace;
  auto* property = static_cast<CPropertySymbol*>(symbol);
  if (SimIdIsNull(symbol->GetID())) {
    // A declaration only: the generator hears of it, nothing is kept.
    context->pHeaderGen->OnSymbolId(Prefix(ns, SYMBOL_PROPERTY, "SPID_"), symbol->GetName(), symbol->GetID());
    if (disposition == 1) delete symbol;
    return S_OK;
  }
  if (context->InPass(PASS2_RESOLVE)) {
    if (disposition != 2) {
      SIMPROP_DIAG("pass 2 found no symbol made in pass 1");
      delete symbol;
      return E_FAIL;
    }
    const struct {
      const char* name;
      SimValue* slot;
    } values[] = {{"default", &property->DefaultSlot()}, {"min", &property->MinSlot()}, {"max", &property->MaxSlot()}};
    for (const auto& v : values) {
      // A second pass over the same definition would leak the old value.
      FreeValue(property, *v.slot);
      hr = ParseValueAttribute(property->GetID(), property->GetType(), element, v.name, v.slot);
      if (FAILED(hr)) {
        context->ReportError(kSymbolParserError, element, hr);
        return E_FAIL;
      }
    }
    context->pHeaderGen->OnSymbolId(Prefix(ns, SYMBOL_PROPERTY, "SPID_"), symbol->GetName(), symbol->GetID());
    return S_OK;
  }
  if (disposition == 2) return context->ReportError(kSymbolParserError, element, SIMERR_DUPLICATE_ID);
  hr = ReadPropertyAttributes(property, element, nullptr, context);
  if (SUCCEEDED(hr) && element->FindAttribute("cardinality")) {
    const WCHAR* word = element->GetAttributeValue("cardinality");
    if (WideEqualsNoCase(word, "single") && word && *word)
      property->CardinalitySlot() = CARDINALITY_SINGLE;
    else if (WideEqualsNoCase(word, "multiple") && word && *word)
      property->CardinalitySlot() = CARDINALITY_MULTIPLE;
    else
      context->ReportError(kSymbolParserError, element->FindAttribute("cardinality"), SIMERR_BAD_CARDINALITY);
  }
  if (SUCCEEDED(hr)) {
    if (CXmlElement* enumDef = element->FindChild("EnumDef")) {
      if (!SimIdEqual(property->GetType(), &STID_ENUM)) {
        hr = context->ReportError(kSymbolParserError, element, SIMERR_ENUMDEF_NOT_ENUM);
      } else {
        if (!property->GetEnumDef()) property->EnumSlot() = new SymbolEnumDef();
        hr = ProcessEnumDef(property->EnumSlot(), enumDef, property->GetName(), context);
      }
    }
  }
  if (FAILED(hr)) {
    delete property;
    return E_FAIL;
  }
  if (ns) ns->Properties()[property->GetName() ? property->GetName() : ""] = property;
  CSymbolManager::Instance()->RegisterProperty(property);
  return S_OK;
}

HRESULT ProcessSetDef(CXmlElement* element, SymbolParseContext* context) {
  CSymbol* symbol = nullptr;
  CSymbolNamespace* ns = context->pNamespace;
  if (context->InPass(PASS2_RESOLVE)) {
    if (FAILED(FindExisting(SYMBOL_SET, element, context, &symbol))) return E_FAIL;
    auto* set = static_cast<CPropertySetSymbol*>(symbol);
    context->pHeaderGen->OnSymbolId(Prefix(ns, SYMBOL_SET, "SSID_"), set->GetName(), set->GetID());
    // Members are made afresh, so a second pass over the same definition
    // does not list them twice.
    delete set->MembersSlot();
    set->MembersSlot() = nullptr;
    for (CXmlElement* child = element->GetFirstChild(); child; child = static_cast<CXmlElement*>(child->GetNext())) {
      if (!context->pHeaderGen->FilterElement(child)) continue;
      if (!XmlItemNameIs(child, "Property")) {
        context->ReportError(kSymbolParserError, child, SIMERR_UNEXPECTED_ELEMENT);
        return E_FAIL;
      }
      CSymbol* member = CSymbolManager::Instance()->LookupSymbolByNameW(
          SYMBOL_PROPERTY, child->GetAttributeValue("name"), set->GetNamespace());
      if (!member) {
        context->ReportError(kSymbolParserError, child, SIMERR_UNDEFINED_MEMBER);
        return E_FAIL;
      }
      if (!set->MembersSlot()) set->MembersSlot() = new TVector<SymbolMember>(16, TVector<SymbolMember>::GROWTH_LINEAR);
      const SymbolMember entry{SYMBOL_PROPERTY, *member->GetID(),
                               static_cast<CPropertySymbol*>(member)->GetCardinality()};
      if (!set->MembersSlot()->PushBack(entry)) return E_FAIL;
    }
    return S_OK;
  }
  int disposition = 0;
  HRESULT hr = FindOrCreateSymbol(SYMBOL_SET, element, context, &symbol, &disposition);
  if (FAILED(hr)) {
    if (disposition == 1) delete symbol;
    return hr == SIMERR_DUPLICATE_ID ? hr : E_FAIL;
  }
  // A set id must not be any other definition's id either.
  if (disposition == 2 || CSymbolManager::Instance()->LookupSymbolById(SYMBOL_PROPERTY, symbol->GetID(), nullptr) ||
      CSymbolManager::Instance()->LookupSymbolById(SYMBOL_TYPE, symbol->GetID(), nullptr)) {
    if (disposition == 1) delete symbol;
    return context->ReportError(kSymbolParserError, element, SIMERR_DUPLICATE_ID);
  }
  auto* set = static_cast<CPropertySetSymbol*>(symbol);
  hr = ReadPropertyAttributes(set, element, &STID_SET, context);
  if (SUCCEEDED(hr)) {
    char* word = nullptr;
    hr = ReadAnsiAttribute(element, "policy", &word);
    int value = 0;
    if (SUCCEEDED(hr) && word) {
      if (LookupWord(kPolicy, 3, word, &value))
        set->PolicySlot() = value;
      else
        hr = context->ReportError(kSymbolParserError, element->FindAttribute("policy"), SIMERR_BAD_ATTRIBUTE_VALUE);
    }
    SimFree(word);
  }
  if (FAILED(hr)) {
    delete set;
    return E_FAIL;
  }
  if (ns) ns->Sets()[set->GetName() ? set->GetName() : ""] = set;
  CSymbolManager::Instance()->RegisterSet(set);
  context->pHeaderGen->OnSymbolId(Prefix(ns, SYMBOL_SET, "SSID_"), set->GetName(), set->GetID());
  return S_OK;
}
