// The parse context of one document and its reports: only the first report
// of a document is made.
#include <cstdio>
#include <string>

#include "core/src/platform/com/com.h"
#include "core/src/platform/win/msgbox.h"
#include "core/src/propsys/headergen.h"
#include "core/src/propsys/saxtree.h"
#include "core/src/propsys/simpropstr.h"
#include "core/src/propsys/symbolmanager.h"
#include "core/src/propsys/symbolparse.h"
#include "core/src/scenery/scenery_services.h"

bool ReadGuidAttribute(CXmlElement* element, const char* name, _SIMID* id) {
  *id = SPID_UNDEFINED;
  const WCHAR* text = element ? element->GetAttributeValue(name) : nullptr;
  if (!text || !*text) return false;
  GUID parsed{};
  if (FAILED(plat::com::CLSIDFromString(text, &parsed))) return false;
  *id = parsed;
  return true;
}

HRESULT ReadAnsiAttribute(CXmlElement* element, const char* name, char** text) {
  *text = nullptr;
  return WideToAnsi(text, element ? element->GetAttributeValue(name) : nullptr);
}

void SimPropReportLoadError(void* object, const char* format, ...) {
  if (!g_SceneryServices.ReportLoadError) return;
  va_list args;
  va_start(args, format);
  g_SceneryServices.ReportLoadError(object, format, args);
  va_end(args);
}

SymbolParseContext::SymbolParseContext(const char* p, HWND owner)
    : path(p ? p : ""), pHeaderGen(new CHeaderGeneratorDispatch()), hwndOwner(owner) {}

SymbolParseContext::~SymbolParseContext() { delete pHeaderGen; }

HRESULT SymbolParseContext::ReportError(const char* label, CXmlItem* node, HRESULT code) {
  if (hrReported != 0) return code;
  char text[MAX_PATH] = {};
  if (CSymbolManager* manager = CSymbolManager::Current())
    if (manager->MessageModule())
      resource_module_string_load(manager->MessageModule(), static_cast<UINT>(code) & 0xFFFF, text, sizeof text);
  std::string message = text;
  if (node && node->GetName() && *node->GetName()) {
    char* name = nullptr;
    WideToAnsi(&name, node->GetName());
    char composed[520];
    std::snprintf(composed, sizeof composed, "'%s' - %s", name ? name : "", text);
    SimFree(name);
    message = composed;
  }
  WriteReport(label, message.c_str(), code, Path(), node ? node->GetLine() : 0, 0);
  SimPropDebugOutput(lastReport.c_str());
  hrReported = code;
  return code;
}

HRESULT SymbolParseContext::ReportXmlSyntaxError(const char* message, HRESULT code, int line, int column) {
  if (hrReported != 0) return code;
  WriteReport(kXmlSyntaxError, message, code, Path(), line, column);
  SimPropDebugOutput(lastReport.c_str());
  hrReported = code;
  SimPropReportLoadError(nullptr, "%s", lastReport.c_str());
  return code;
}

void SymbolParseContext::ReportParserError(ISAXError* error) {
  if (!error) return;
  HRESULT code = 0;
  int line = 0, column = 0;
  WCHAR message[MAX_PATH] = {};
  error->GetErrorInfo(&code, nullptr, &line, &column, nullptr, 0, message, MAX_PATH);
  int n = WideLength(message);
  while (n > 0 && (message[n - 1] == u'\n' || message[n - 1] == u'\r' || message[n - 1] == u'.')) message[--n] = 0;
  char* narrow = nullptr;
  WideToAnsi(&narrow, message);
  ReportXmlSyntaxError(narrow ? narrow : "", code, line, column);
  SimFree(narrow);
}

HRESULT SymbolParseContext::WriteReport(const char* label, const char* message, HRESULT code, const char* source,
                                        int line, int column) {
  std::string source260 = (source && *source) ? source : Path();
  if (source260.size() > MAX_PATH - 1) source260.resize(MAX_PATH - 1);
  char number[64];
  std::string text;
  text += label ? label : "";
  text += "\r\nSource: ";
  text += source260;
  std::snprintf(number, sizeof number, "\r\nLine:   %d", line);
  text += number;
  std::snprintf(number, sizeof number, "\r\nColumn: %d", column);
  text += number;
  text += "\r\nError:  ";
  text += message ? message : "";
  std::snprintf(number, sizeof number, " (0x%08lX)", static_cast<unsigned long>(static_cast<std::uint32_t>(code)));
  text += number;
  text += "\r\n\r\n\r\n";
  lastReport = text;
  if (hwndOwner) plat::win::MessageBoxA(hwndOwner, text.c_str(), kSymbolParserError, plat::win::MB_OK);
  return code;
}
