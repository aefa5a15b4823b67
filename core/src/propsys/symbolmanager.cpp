// The symbol manager: its registries, the lookups by id and by name, and
// the loading of one definition document with its includes.
#include "core/src/propsys/symbolmanager.h"

#include <cstdio>
#include <new>

#include "core/src/api/text/apistr.h"
#include "core/src/platform/com/com.h"
#include "core/src/propsys/headergen.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/saxtree.h"
#include "core/src/propsys/simpropfiles.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/symbolparse.h"

namespace {

CSymbolManager* s_pThis = nullptr;

constexpr char kDefaultNamespace[] = "SimBase";
constexpr int kMaxIncludes = 256;

bool HasFolderPart(const char* name) { return std::strpbrk(name, "\\/:") != nullptr; }

}  // namespace

// --- The manager --------------------------------------------------------

CSymbolManager::CSymbolManager()
    : m_folders(16, TVector<char*>::GROWTH_LINEAR), m_handlers(16, TVector<TypeHandlerEntry>::GROWTH_LINEAR) {}

CSymbolManager::~CSymbolManager() {
  // Symbols free their values through the handlers, so handlers go last.
  for (auto& entry : m_namespaces) delete entry.second;
  m_namespaces.clear();
  for (auto& entry : m_types) delete entry.second;
  m_types.clear();
  for (auto& entry : m_properties) delete entry.second;
  m_properties.clear();
  for (auto& entry : m_sets) delete entry.second;
  m_sets.clear();
  ReleaseTypeHandlers();
  for (char* folder : m_folders) SimFree(folder);
  m_folders.Clear();
  m_collisions.clear();
}

bool CSymbolManager::PairLess(const std::pair<_SIMID, _SIMID>& a, const std::pair<_SIMID, _SIMID>& b) {
  const int c = SimIdCompare(&a.first, &b.first);
  if (c != 0) return c < 0;
  return SimIdCompare(&a.second, &b.second) < 0;
}

CSymbolManager* CSymbolManager::Instance() {
  if (!s_pThis) {
    s_pThis = new (std::nothrow) CSymbolManager();
    SIMPROP_ASSERT(s_pThis != 0);
  }
  return s_pThis;
}

CSymbolManager* CSymbolManager::Current() { return s_pThis; }

void CSymbolManager::DestroyInstance() {
  delete s_pThis;
  s_pThis = nullptr;
}

HRESULT CSymbolManager::RegisterTypeHandler(const _SIMID* typeId, ISimPropertyType* handler) {
  if (!handler || !typeId) return E_POINTER;
  m_lastHandler = -1;
  for (int i = 0; i < m_handlers.GetCount(); ++i) {
    if (SimIdEqual(m_handlers[i].id, typeId)) {
      m_handlers[i].handler->Release();
      m_handlers.Remove(i);
      break;
    }
  }
  if (!m_handlers.PushBack({typeId, handler})) return E_OUTOFMEMORY;
  return S_OK;
}

HRESULT CSymbolManager::FindTypeHandler(const _SIMID* typeId, ISimPropertyType** handler, int* index) {
  if (handler) *handler = nullptr;
  if (index) *index = -1;
  if (m_lastHandler >= 0 && m_lastHandler < m_handlers.GetCount() && SimIdEqual(m_handlers[m_lastHandler].id, typeId)) {
    if (handler) *handler = m_handlers[m_lastHandler].handler;
    if (index) *index = m_lastHandler;
    return S_OK;
  }
  for (int i = 0; i < m_handlers.GetCount(); ++i) {
    if (SimIdEqual(m_handlers[i].id, typeId)) {
      m_lastHandler = i;
      if (handler) *handler = m_handlers[i].handler;
      if (index) *index = i;
      return S_OK;
    }
  }
  return E_FAIL;
}

void CSymbolManager::ReleaseTypeHandlers() {
  for (TypeHandlerEntry& entry : m_handlers) entry.handler->Release();
  m_handlers.Clear();
  m_lastHandler = -1;
}

HRESULT CSymbolManager::AddDefinitionFolder(const char* path) {
  if (!path || !*path) return E_INVALIDARG;
  std::string stripped = path;
  while (!stripped.empty() && (stripped.back() == '\\' || stripped.back() == ' ')) stripped.pop_back();
  if (std::strlen(path) > MAX_PATH || !SimFolderExists(path)) return SIMERR_PATH_NOT_FOUND;
  // Compared as the caller wrote it, so a trailing backslash makes another
  // entry.
  for (char* folder : m_folders)
    if (string_compare_ignore_case(folder, path) == 0) return S_OK;
  char* copy = nullptr;
  if (stripped.empty()) stripped = "\\";
  HRESULT hr = CopyNarrowString(&copy, stripped.c_str());
  if (FAILED(hr)) return hr;
  if (!m_folders.PushBack(copy)) {
    SimFree(copy);
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

void CSymbolManager::RegisterNamespace(CSymbolNamespace* ns) {
  const char* name = ns->GetName() ? ns->GetName() : "";
  m_namespaces[name] = ns;
}

void CSymbolManager::RegisterType(CTypeSymbol* symbol) { m_types[symbol->GetID()] = symbol; }
void CSymbolManager::RegisterProperty(CPropertySymbol* symbol) { m_properties[symbol->GetID()] = symbol; }
void CSymbolManager::RegisterSet(CPropertySetSymbol* symbol) { m_sets[symbol->GetID()] = symbol; }

CSymbolNamespace* CSymbolManager::FindNamespaceByName(const char* name) {
  auto it = m_namespaces.find(name ? name : "");
  return it == m_namespaces.end() ? nullptr : it->second;
}

CSymbolNamespace* CSymbolManager::FindNamespaceById(const _SIMID* id) {
  if (!id) return nullptr;
  for (auto& entry : m_namespaces)
    if (SimIdEqual(entry.second->GetID(), id)) return entry.second;
  return nullptr;
}

CSymbol* CSymbolManager::LookupSymbolById(int kind, const _SIMID* id, CSymbolNamespace*) {
  if (!id) return nullptr;
  switch (kind) {
    case SYMBOL_NAMESPACE:
      return FindNamespaceById(id);
    case SYMBOL_TYPE: {
      auto it = m_types.find(id);
      return it == m_types.end() ? nullptr : it->second;
    }
    case SYMBOL_PROPERTY: {
      auto s = m_sets.find(id);
      if (s != m_sets.end()) return s->second;
      auto p = m_properties.find(id);
      return p == m_properties.end() ? nullptr : p->second;
    }
    case SYMBOL_SET: {
      auto s = m_sets.find(id);
      return s == m_sets.end() ? nullptr : s->second;
    }
    default:
      return nullptr;
  }
}

namespace {

CSymbol* SearchScope(CSymbolNamespace* ns, int kind, const char* name) {
  if (!ns) return nullptr;
  if (CSymbol* s = ns->LookupSymbol(kind, name)) return s;
  for (const SymbolAncestor& a : ns->GetAncestors())
    if (CSymbol* s = a.ns->LookupSymbol(kind, name)) return s;
  return nullptr;
}

}  // namespace

CSymbol* CSymbolManager::LookupSymbolByName(int kind, const char* name, CSymbolNamespace* ns) {
  if (!name) return nullptr;
  if (kind == SYMBOL_NAMESPACE) return FindNamespaceByName(name);
  if (kind < SYMBOL_TYPE || kind > SYMBOL_SET) return nullptr;
  const char* dot = std::strchr(name, '.');
  if (dot && dot[1] && dot[1] != '.') {
    const std::size_t n = static_cast<std::size_t>(dot - name);
    if (n <= MAX_PATH - 1) {
      const std::string prefix(name, n);
      if (CSymbolNamespace* qualified = FindNamespaceByName(prefix.c_str()))
        return SearchScope(qualified, kind, dot + 1);
      return SearchScope(FindNamespaceByName(kDefaultNamespace), kind, name);
    }
  }
  return SearchScope(ns ? ns : FindNamespaceByName(kDefaultNamespace), kind, name);
}

CSymbol* CSymbolManager::LookupSymbolByNameW(int kind, const WCHAR* name, CSymbolNamespace* ns) {
  char* narrow = nullptr;
  if (!name || FAILED(WideToAnsi(&narrow, name))) return nullptr;
  CSymbol* s = LookupSymbolByName(kind, narrow ? narrow : "", ns);
  SimFree(narrow);
  return s;
}

HRESULT CSymbolManager::EnumSymbols(int kind, const SymbolEnumHandler* handler) {
  for (auto& entry : m_namespaces) entry.second->EnumSymbols(kind, handler);
  return S_OK;
}

// --- Loading ------------------------------------------------------------

HRESULT CSymbolManager::ResolveDefinitionPath(const char* name, char* buffer, int size, SymbolParseContext* context) {
  if (!name || !*name || !buffer || size <= 0) return E_INVALIDARG;
  buffer[0] = 0;
  if (!HasFolderPart(name)) {
    for (char* folder : m_folders) {
      std::string path = folder;
      if (path != "\\") path += '\\';
      path += name;
      if (SimFileExists(path.c_str()) && static_cast<int>(path.size()) < size) {
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return S_OK;
      }
    }
  }
  if (static_cast<int>(std::strlen(name)) >= size) return E_INVALIDARG;
  std::memcpy(buffer, name, std::strlen(name) + 1);
  if (!SimFileExists(name)) {
    if (context) return context->ReportError(kSymbolParserError, nullptr, SIMERR_FILE_NOT_FOUND);
    return SIMERR_FILE_NOT_FOUND;
  }
  return S_OK;
}

HRESULT CSymbolManager::FindLoadedNamespace(const SymbolExpectedDocument* expected, SymbolParseContext* context,
                                            CSymbolNamespace** out) {
  if (out) *out = nullptr;
  for (auto& entry : m_namespaces) {
    CSymbolNamespace* ns = entry.second;
    if (!ns->GetPath() || string_compare_ignore_case(ns->GetPath(), context->Path()) != 0) continue;
    if (expected) {
      if (!SimIdEqual(ns->GetID(), &expected->id)) return SIMERR_ID_MISMATCH;
      if (ns->GetMajorVersion() != expected->major || ns->GetMinorVersion() != expected->minor)
        return SIMERR_VERSION_MISMATCH;
    }
    if (out) *out = ns;
    return S_OK;
  }
  return 1;
}

HRESULT CSymbolManager::LoadDefinitionFile(const char* fileName, const SymbolExpectedDocument* expected, HWND owner,
                                           CSymbolNamespace** out) {
  if (out) *out = nullptr;
  SymbolParseContext context("", owner);
  if (!fileName || !*fileName) return E_INVALIDARG;
  // A file that cannot be found is reported under the name asked for.
  context.path = fileName;
  char resolved[MAX_PATH * 3];
  const HRESULT hrPath = ResolveDefinitionPath(fileName, resolved, sizeof resolved, &context);
  if (FAILED(hrPath)) return hrPath;
  context.path = resolved;

  CSymbolNamespace* loaded = nullptr;
  const HRESULT found = FindLoadedNamespace(expected, &context, &loaded);
  if (found == S_OK) {
    if (out) *out = loaded;
    return S_OK;
  }
  if (found != 1) return S_OK;
  if (expected) {
    for (auto& entry : m_namespaces) {
      CSymbolNamespace* ns = entry.second;
      if (SimIdEqual(ns->GetID(), &expected->id) && ns->GetMajorVersion() == expected->major &&
          ns->GetMinorVersion() == expected->minor) {
        if (out) *out = ns;
        return S_OK;
      }
    }
  }

  ISAXContent* content = nullptr;
  ISAXError* error = nullptr;
  HRESULT hr = XmlParseFileToElementTree(context.Path(), owner, &content, &error);
  if (FAILED(hr)) {
    if (error) {
      context.ReportParserError(error);
      error->Release();
    }
    // The document did not load: success still, but not S_OK.
    return S_FALSE;
  }
  CXmlElement* root = nullptr;
  content->GetRootElement(&root);
  if (expected && FAILED(CheckIncludedDocumentRoot(root, expected))) {
    content->Release();
    return S_FALSE;
  }
  context.pHeaderGen->OnDocumentStart();
  context.pass = PASS1_BIND;
  hr = ProcessSymbolDocument(root, &context);
  if (SUCCEEDED(hr)) {
    context.pass = PASS2_RESOLVE;
    hr = ProcessSymbolDocument(root, &context);
    if (SUCCEEDED(hr) && out) *out = context.pNamespace;
  }
  context.pHeaderGen->OnDocumentEnd();
  content->Release();
  return SUCCEEDED(hr) && context.hrReported == 0 ? S_OK : S_FALSE;
}

HRESULT ProcessSymbolDocument(CXmlElement* root, SymbolParseContext* context) {
  if (!root) return E_FAIL;
  if (context->InPass(PASS1_BIND) && !XmlItemNameIs(root, "SymbolDef")) return E_FAIL;
  HRESULT hr = S_OK;
  bool first = true;
  for (CXmlElement* child = root->GetFirstChild(); child && SUCCEEDED(hr);
       child = static_cast<CXmlElement*>(child->GetNext())) {
    if (!context->pHeaderGen->FilterElement(child)) continue;
    if (first) {
      first = false;
      hr = ProcessSymbolDefRoot(root, context);
      if (FAILED(hr)) {
        context->ReportError(kSymbolParserError, root, hr);
        break;
      }
    }
    CSymbolNamespace* ns = context->pNamespace;
    int section = SECTION_NONE;
    if (XmlItemNameIs(child, "TypeDefs")) {
      section = SECTION_TYPEDEFS;
      hr = ProcessSymbolSection(child, context, ProcessTypeDef, ns->GetPrefixSlot(SYMBOL_TYPE));
    } else if (XmlItemNameIs(child, "PropertyDefs")) {
      section = SECTION_PROPERTYDEFS;
      hr = ProcessSymbolSection(child, context, ProcessPropertyDef, ns->GetPrefixSlot(SYMBOL_PROPERTY));
    } else if (XmlItemNameIs(child, "SetDefs")) {
      section = SECTION_SETDEFS;
      hr = ProcessSymbolSection(child, context, ProcessSetDef, ns->GetPrefixSlot(SYMBOL_SET));
    } else if (XmlItemNameIs(child, "SymbolInclude")) {
      section = SECTION_INCLUDE;
      if (context->InPass(PASS1_BIND)) hr = ProcessSymbolInclude(child, context);
    } else {
      hr = context->ReportError(kSymbolParserError, child, SIMERR_UNEXPECTED_ELEMENT);
      break;
    }
    if (context->InPass(PASS1_BIND) && SUCCEEDED(hr)) {
      const int limit = section == SECTION_INCLUDE ? kMaxIncludes : 1;
      if (++context->counters[section] > limit)
        hr = context->ReportError(kSymbolParserError, child, SIMERR_UNEXPECTED_ELEMENT);
    }
  }
  return FAILED(hr) ? E_FAIL : S_OK;
}

HRESULT ProcessSymbolSection(CXmlElement* section, SymbolParseContext* context,
                             HRESULT (*handler)(CXmlElement*, SymbolParseContext*), char*& prefix) {
  if (context->InPass(PASS1_BIND)) {
    SimFreeString(prefix);
    const HRESULT hr = WideToAnsi(&prefix, section->GetAttributeValue("symbolprefix"));
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = S_OK;
  for (CXmlElement* child = section->GetFirstChild(); child; child = static_cast<CXmlElement*>(child->GetNext())) {
    if (!context->pHeaderGen->FilterElement(child)) continue;
    hr = handler(child, context);
    if (FAILED(hr)) break;
  }
  return hr;
}

HRESULT ProcessSymbolInclude(CXmlElement* element, SymbolParseContext* context) {
  if (!context->InPass(PASS1_BIND)) return S_OK;
  SymbolExpectedDocument expected{};
  ReadGuidAttribute(element, "id", &expected.id);
  const WCHAR* fileName = element->GetAttributeValue("filename");
  char* version = nullptr;
  HRESULT hr = WideToAnsi(&version, element->GetAttributeValue("version"));
  if (FAILED(hr)) return SIMERR_BAD_VERSION;
  hr = version ? ParseVersionText(version, &expected.major, &expected.minor) : SIMERR_BAD_VERSION;
  SimFree(version);
  if (FAILED(hr)) return SIMERR_BAD_VERSION;
  if (!fileName || !*fileName) return SIMERR_INCLUDE_NO_FILENAME;
  char* name = nullptr;
  if (FAILED(WideToAnsi(&name, fileName)) || !name) {
    SimFree(name);
    return E_INVALIDARG;
  }
  CSymbolManager* manager = CSymbolManager::Instance();
  char resolved[MAX_PATH * 3];
  hr = manager->ResolveDefinitionPath(name, resolved, sizeof resolved, context);
  if (SUCCEEDED(hr)) {
    CSymbolNamespace* ns = nullptr;
    hr = manager->LoadDefinitionFile(name, &expected, context->hwndOwner, &ns);
    if (SUCCEEDED(hr) && ns && context->pNamespace) context->pNamespace->AddAncestor(ns, 0);
  }
  SimFree(name);
  return hr;
}

HRESULT CheckIncludedDocumentRoot(CXmlElement* root, const SymbolExpectedDocument* expected) {
  if (!root || !XmlItemNameIs(root, "SymbolDef")) return SIMERR_WRONG_SET_TYPE;
  _SIMID id{};
  if (!ReadGuidAttribute(root, "id", &id) || !SimIdEqual(&id, &expected->id)) return SIMERR_ID_MISMATCH;
  char* version = nullptr;
  WideToAnsi(&version, root->GetAttributeValue("version"));
  int major = -1, minor = -1;
  const HRESULT hr = version ? ParseVersionText(version, &major, &minor) : E_FAIL;
  SimFree(version);
  if (FAILED(hr) || major != expected->major || minor != expected->minor) return SIMERR_VERSION_MISMATCH;
  return S_OK;
}
