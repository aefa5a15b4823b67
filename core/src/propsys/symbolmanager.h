// The symbol manager: loads definition documents (root "SymbolDef") in two
// passes, keeps the namespaces, types, properties and sets they define and
// the value-type handlers, answers lookups by id and by name, and reports
// definition errors through the parse context of each document.
#pragma once

#include <map>
#include <string>

#include "core/src/api/text/resstring.h"
#include "core/src/include/tvector.h"
#include "core/src/propsys/symbols.h"

class CHeaderGeneratorDispatch;
class CXmlItem;
struct ISAXError;

constexpr int PASS1_BIND = 1;
constexpr int PASS2_RESOLVE = 2;

// Section kinds (the counters of a context).
constexpr int SECTION_INCLUDE = 0;
constexpr int SECTION_NONE = 1;
constexpr int SECTION_TYPEDEFS = 2;
constexpr int SECTION_PROPERTYDEFS = 3;
constexpr int SECTION_SETDEFS = 4;

// The labels of reports.
inline constexpr char kSymbolParserError[] = "VavodXML Symbol Parser Error";
inline constexpr char kParserError[] = "VavodXML Parser Error";
inline constexpr char kXmlSyntaxError[] = "XML Syntax Error";

// What an include expects of the document it names.
struct SymbolExpectedDocument {
  _SIMID id;
  int major;
  int minor;
};

// One document being processed (a definition document, or a property-set
// document read by the XML reader). Only its first report is made.
struct SymbolParseContext {
  explicit SymbolParseContext(const char* path = "", HWND owner = nullptr);
  ~SymbolParseContext();
  SymbolParseContext(const SymbolParseContext&) = delete;
  SymbolParseContext& operator=(const SymbolParseContext&) = delete;

  bool InPass(int p) const { return pass == p; }
  const char* Path() const { return path.c_str(); }

  HRESULT ReportError(const char* label, CXmlItem* node, HRESULT code);
  HRESULT ReportXmlSyntaxError(const char* message, HRESULT code, int line, int column);
  void ReportParserError(ISAXError* error);
  // Composes the report text, writes it to the debugger output and, with
  // an owner window, shows it. Returns the code.
  HRESULT WriteReport(const char* label, const char* message, HRESULT code, const char* source, int line,
                      int column);

  int pass = PASS1_BIND;
  std::string path;
  CSymbolNamespace* pNamespace = nullptr;
  CHeaderGeneratorDispatch* pHeaderGen;
  HWND hwndOwner;
  int counters[5] = {};
  HRESULT hrReported = 0;
  // The last report text (also what went to the debugger output).
  std::string lastReport;
};

class CSymbolManager {
 public:
  // The one manager, made on first use; none only when it cannot be had.
  static CSymbolManager* Instance();
  // The manager when it exists, without making one.
  static CSymbolManager* Current();
  // Destroys the manager (property-system shutdown).
  static void DestroyInstance();

  HRESULT RegisterTypeHandler(const _SIMID* typeId, ISimPropertyType* handler);
  HRESULT FindTypeHandler(const _SIMID* typeId, ISimPropertyType** handler, int* index);
  void ReleaseTypeHandlers();

  HRESULT AddDefinitionFolder(const char* path);
  const TVector<char*>& DefinitionFolders() const { return m_folders; }
  void SetMessageModule(RESOURCE_MODULE module) { m_messageModule = module; }
  RESOURCE_MODULE MessageModule() const { return m_messageModule; }

  HRESULT LoadDefinitionFile(const char* fileName, const SymbolExpectedDocument* expected, HWND owner,
                             CSymbolNamespace** out);
  HRESULT ResolveDefinitionPath(const char* name, char* buffer, int size, SymbolParseContext* context);
  HRESULT FindLoadedNamespace(const SymbolExpectedDocument* expected, SymbolParseContext* context,
                              CSymbolNamespace** out);

  CSymbolNamespace* FindNamespaceById(const _SIMID* id);
  CSymbol* LookupSymbolById(int kind, const _SIMID* id, CSymbolNamespace* ns);
  CSymbol* LookupSymbolByName(int kind, const char* name, CSymbolNamespace* ns);
  CSymbol* LookupSymbolByNameW(int kind, const WCHAR* name, CSymbolNamespace* ns);
  HRESULT EnumSymbols(int kind, const SymbolEnumHandler* handler);

  // Registration by the loader (the manager owns what it registers).
  void RegisterNamespace(CSymbolNamespace* ns);
  void RegisterType(CTypeSymbol* symbol);
  void RegisterProperty(CPropertySymbol* symbol);
  void RegisterSet(CPropertySetSymbol* symbol);
  std::map<std::pair<_SIMID, _SIMID>, bool, bool (*)(const std::pair<_SIMID, _SIMID>&,
                                                     const std::pair<_SIMID, _SIMID>&)>& CollisionCache() {
    return m_collisions;
  }

 private:
  CSymbolManager();
  ~CSymbolManager();

  struct TypeHandlerEntry {
    const _SIMID* id;
    ISimPropertyType* handler;
  };
  static bool PairLess(const std::pair<_SIMID, _SIMID>& a, const std::pair<_SIMID, _SIMID>& b);

  TVector<char*> m_folders;
  std::map<const char*, CSymbolNamespace*, SymbolNameLess> m_namespaces;
  std::map<const _SIMID*, CTypeSymbol*, SymbolIdLess> m_types;
  std::map<const _SIMID*, CPropertySymbol*, SymbolIdLess> m_properties;
  std::map<const _SIMID*, CPropertySetSymbol*, SymbolIdLess> m_sets;
  TVector<TypeHandlerEntry> m_handlers;
  // The entry of the last lookup: documents ask for the same few types
  // over and over.
  int m_lastHandler = -1;
  RESOURCE_MODULE m_messageModule = nullptr;
  std::map<std::pair<_SIMID, _SIMID>, bool, bool (*)(const std::pair<_SIMID, _SIMID>&,
                                                     const std::pair<_SIMID, _SIMID>&)>
      m_collisions{&CSymbolManager::PairLess};


 public:
  // Every namespace, in name order.
  template <typename F>
  void ForEachNamespace(F&& f) {
    for (auto& entry : m_namespaces) f(entry.second);
  }
  // The namespace registered under a name, or none.
  CSymbolNamespace* FindNamespaceByName(const char* name);
};

// Processing steps of one definition document.
HRESULT ProcessSymbolDocument(CXmlElement* root, SymbolParseContext* context);
HRESULT ProcessSymbolSection(CXmlElement* section, SymbolParseContext* context,
                             HRESULT (*handler)(CXmlElement*, SymbolParseContext*), char*& prefix);
HRESULT ProcessSymbolInclude(CXmlElement* element, SymbolParseContext* context);
HRESULT CheckIncludedDocumentRoot(CXmlElement* root, const SymbolExpectedDocument* expected);

// The load-error reporter of the world registry when it is there.
void SimPropReportLoadError(void* object, const char* format, ...) __attribute__((format(printf, 2, 3)));
