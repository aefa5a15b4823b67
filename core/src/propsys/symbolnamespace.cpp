// Namespaces: the document root that establishes one, the ancestors that
// includes add without name collisions, and the per-namespace lookups.
#include <cstdio>

#include "core/src/Vorrin/conditionaleditor.h"
#include "core/src/api/text/apistr.h"
#include "core/src/platform/com/com.h"
#include "core/src/propsys/headergen.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/saxtree.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/symbolmanager.h"
#include "core/src/propsys/symbolparse.h"

namespace {

// The namespace whose properties the mission tool lists.
constexpr _SIMID kListedNamespace = {0xFD41421D, 0x8642, 0x44E0, {0x99, 0xFF, 0xCA, 0x28, 0xC8, 0xDD, 0x77, 0x38}};

char* s_scratchPrefix = nullptr;

template <typename M>
bool AnyNameIn(const M& names, const std::map<const char*, CPropertySymbol*, SymbolNameLess>& properties,
               const std::map<const char*, CPropertySetSymbol*, SymbolNameLess>& sets) {
  for (const auto& entry : names)
    if (properties.count(entry.first) || sets.count(entry.first)) return true;
  return false;
}

}  // namespace

CSymbolNamespace::CSymbolNamespace(const _SIMID& id, int major, int minor)
    : CSymbol(SYMBOL_NAMESPACE, id), m_major(major), m_minor(minor), m_ancestors(16, TVector<SymbolAncestor>::GROWTH_LINEAR) {}

CSymbolNamespace::~CSymbolNamespace() {
  SimFree(m_pszHeader);
  SimFree(m_pszPath);
  SimFree(m_pszTypePrefix);
  SimFree(m_pszPropertyPrefix);
  SimFree(m_pszSetPrefix);
}

HRESULT CSymbolNamespace::SetPath(const SymbolParseContext* context) {
  SimFreeString(m_pszPath);
  return CopyNarrowString(&m_pszPath, context->Path());
}

char*& CSymbolNamespace::GetPrefixSlot(int kind) {
  switch (kind) {
    case SYMBOL_TYPE:
      return m_pszTypePrefix;
    case SYMBOL_PROPERTY:
      return m_pszPropertyPrefix;
    case SYMBOL_SET:
      return m_pszSetPrefix;
    default:
      SIMPROP_DIAG("GetPrefixSlot: no prefix for this kind");
      return s_scratchPrefix;
  }
}

CSymbol* CSymbolNamespace::LookupSymbol(int kind, const char* name) const {
  if (!name) return nullptr;
  if (kind == SYMBOL_TYPE) {
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : it->second;
  }
  if (kind == SYMBOL_PROPERTY || kind == SYMBOL_SET) {
    auto s = m_sets.find(name);
    if (s != m_sets.end()) return s->second;
    if (kind == SYMBOL_SET) return nullptr;
    auto p = m_properties.find(name);
    return p == m_properties.end() ? nullptr : p->second;
  }
  return nullptr;
}

void CSymbolNamespace::AddAncestor(CSymbolNamespace* ns, int depth) {
  if (!ns) {
    SIMPROP_DIAG("AddAncestor: no namespace");
    return;
  }
  // A namespace is never its own ancestor: includes may come round again.
  if (ns == this) return;
  for (SymbolAncestor& a : m_ancestors) {
    if (a.ns == ns) {
      if (depth < a.depth) a.depth = depth;
      return;
    }
  }
  TVector<int> marked(16, TVector<int>::GROWTH_LINEAR);
  for (int i = 0; i < m_ancestors.GetCount(); ++i) {
    if (NamespacesCollide(m_ancestors[i].ns, ns)) {
      if (m_ancestors[i].depth < depth) return;
      marked.PushBack(i);
    }
  }
  for (int i = marked.GetCount() - 1; i >= 0; --i) m_ancestors.Remove(marked[i]);
  m_ancestors.PushBack({ns, depth});
  if (depth <= 0) {
    // Walk a copy: adding may reorder this namespace's own list, never N's.
    const TVector<SymbolAncestor>& theirs = ns->GetAncestors();
    for (int i = 0; i < theirs.GetCount(); ++i) AddAncestor(theirs[i].ns, theirs[i].depth + 1);
  }
}

bool CSymbolNamespace::HasAncestor(const CSymbolNamespace* other) const {
  if (!other) return false;
  if (other == this) return true;
  for (const SymbolAncestor& a : m_ancestors) {
    if (a.ns == other) {
      SIMPROP_ASSERT(SimIdEqual(a.ns->GetID(), other->GetID()));
      return true;
    }
  }
  return false;
}

HRESULT CSymbolNamespace::EnumSymbols(int kind, const SymbolEnumHandler* handler) const {
  if (!handler || !handler->callback) return S_OK;
  auto visit = [&](CSymbol* symbol) -> bool {
    CSymbolNamespace* ns = symbol->GetNamespace();
    if (!ns) return false;
    SymbolInfo info{};
    info.id = symbol->GetID();
    info.name = symbol->GetName();
    info.description = symbol->GetDescription();
    info.namespaceId = ns->GetID();
    info.namespaceName = ns->GetName();
    info.cardinality = -1;
    if (symbol->GetKind() == SYMBOL_PROPERTY) {
      auto* property = static_cast<CPropertySymbol*>(symbol);
      info.typeId = property->GetType();
      info.typeName = property->GetTypeDisplayName();
      info.cardinality = property->GetCardinality();
    }
    handler->callback(&info, handler->user);
    return true;
  };
  if (kind == SYMBOL_TYPE) {
    for (auto& e : m_types)
      if (!visit(e.second)) break;
  } else if (kind == SYMBOL_PROPERTY) {
    for (auto& e : m_properties)
      if (!visit(e.second)) break;
  } else if (kind == SYMBOL_SET) {
    for (auto& e : m_sets)
      if (!visit(e.second)) break;
  }
  return S_OK;
}

bool NamespacesCollide(CSymbolNamespace* a, CSymbolNamespace* b) {
  if (!a || !b) return false;
  std::pair<_SIMID, _SIMID> key(*a->GetID(), *b->GetID());
  if (SimIdCompare(&key.second, &key.first) < 0) std::swap(key.first, key.second);
  CSymbolManager* manager = CSymbolManager::Instance();
  auto& cache = manager->CollisionCache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  bool collide = false;
  for (const auto& t : a->Types())
    if (b->Types().count(t.first)) collide = true;
  if (!collide) collide = AnyNameIn(a->Properties(), b->Properties(), b->Sets());
  if (!collide) collide = AnyNameIn(a->Sets(), b->Properties(), b->Sets());
  cache[key] = collide;
  return collide;
}

HRESULT ProcessSymbolDefRoot(CXmlElement* root, SymbolParseContext* context) {
  CSymbolManager* manager = CSymbolManager::Instance();
  if (context->InPass(PASS2_RESOLVE)) {
    CSymbolNamespace* ns = context->pNamespace;
    if (ns) context->pHeaderGen->OnSymbolId("SNSID_", ns->GetName(), ns->GetID());
    return S_OK;
  }
  _SIMID id{};
  if (!ReadGuidAttribute(root, "id", &id)) {
    context->ReportError(kSymbolParserError, root, SIMERR_INVALID_ID);
    return E_FAIL;
  }
  char* version = nullptr;
  WideToAnsi(&version, root->GetAttributeValue("version"));
  int major = -1, minor = -1;
  const HRESULT hrVersion = version ? ParseVersionText(version, &major, &minor) : E_FAIL;
  SimFree(version);
  if (CSymbolNamespace* existing = manager->FindNamespaceById(&id)) {
    context->pNamespace = existing;
    if (FAILED(hrVersion) || existing->GetMajorVersion() != major || existing->GetMinorVersion() != minor) {
      context->pNamespace = nullptr;
      context->ReportError(kSymbolParserError, root, SIMERR_VERSION_MISMATCH);
      return E_FAIL;
    }
    return S_OK;
  }
  if (FAILED(hrVersion)) major = minor = -1;
  auto* ns = new CSymbolNamespace(id, major, minor);
  HRESULT hr = ns->SetPath(context);
  if (SUCCEEDED(hr)) hr = ReadAnsiAttribute(root, "name", &ns->NameSlot());
  if (SUCCEEDED(hr)) hr = ReadAnsiAttribute(root, "descr", &ns->DescriptionSlot());
  if (SUCCEEDED(hr)) hr = ReadAnsiAttribute(root, "chdr", &ns->HeaderSlot());
  if (SUCCEEDED(hr) && !ns->GetHeaderName()) {
    char header[MAX_PATH];
    if (ns->GetName()) {
      std::snprintf(header, sizeof header, "%s.h", ns->GetName());
    } else {
      WCHAR braced[40];
      plat::com::StringFromGUID2(id, braced, 40);
      char* narrow = nullptr;
      WideToAnsi(&narrow, braced);
      std::snprintf(header, sizeof header, "%s.h", narrow ? narrow : "");
      SimFree(narrow);
    }
    hr = CopyNarrowString(&ns->HeaderSlot(), header);
  }
  if (FAILED(hr)) {
    delete ns;
    context->pNamespace = nullptr;
    return E_FAIL;
  }
  // Two namespaces of one name would leave the first unreachable by name
  // and the name lookups ambiguous: the second is refused.
  if (manager->FindNamespaceByName(ns->GetName())) {
    delete ns;
    context->pNamespace = nullptr;
    CXmlItem* name = root->FindAttribute("name");
    context->ReportError(kSymbolParserError, name ? name : static_cast<CXmlItem*>(root), SIMERR_DUPLICATE_ID);
    return E_FAIL;
  }
  manager->RegisterNamespace(ns);
  context->pNamespace = ns;
  context->pHeaderGen->OnNamespace(ns->GetName());
  return S_OK;
}

HRESULT ListNamespaceProperties(void* listControl) {
  CSymbolManager* manager = CSymbolManager::Current();
  CSymbolNamespace* ns = manager ? manager->FindNamespaceById(&kListedNamespace) : nullptr;
  if (!ns) return E_FAIL;
  if (!g_VorrinServices.ConditionalNameListCallback) return S_OK;
  const SymbolEnumHandler handler{g_VorrinServices.ConditionalNameListCallback, listControl};
  return ns->EnumSymbols(SYMBOL_PROPERTY, &handler);
}
