#include "core/src/propsys/guidlib.h"

#include <cstring>
#include <map>
#include <new>
#include <string>
#include <string_view>

#include "core/src/api/unittestmanager.h"
#include "core/src/include/tstring.h"
#include "core/src/propsys/simprop.h"

namespace {

constexpr char kNotEnough[] = "CGuid::SetFromString String did not have enough characters to generate a GUID";
constexpr char kTooMany[] = "CGuid::SetFromString String has too many characters to generate a GUID";
constexpr char kBadChar[] = "Bad char in CGuid::StringHexToBinary";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Word i of the GUID seen as four little-endian 32-bit words.
void StoreWord(GUID* guid, int index, std::uint32_t word) {
  switch (index) {
    case 0:
      guid->Data1 = word;
      break;
    case 1:
      guid->Data2 = static_cast<std::uint16_t>(word);
      guid->Data3 = static_cast<std::uint16_t>(word >> 16);
      break;
    default:
      for (int b = 0; b < 4; ++b) guid->Data4[(index - 2) * 4 + b] = static_cast<std::uint8_t>(word >> (8 * b));
      break;
  }
}

// Ids ordered as raw memory, the order the library's maps keep.
struct GuidLess {
  bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

using GuidNames = std::map<GUID, std::string, GuidLess>;
using GuidDictionary = std::map<std::string, GuidNames>;

bool SameName(LPCWSTR name, std::u16string_view expected) { return name && std::u16string_view(name) == expected; }

// Fills the dictionary from GUIDType and GUID elements; a GUID element
// belongs to the type of the last GUIDType met before it in document order.
class XML_GUIDPARSER : public CXmlNodeHandler {
 public:
  explicit XML_GUIDPARSER(GuidDictionary* dictionary) : m_pDictionary(dictionary) {}

  bool OnBeginNode(CXmlNode& node) override {
    if (node.GetType() != XML_NODE_ELEMENT) return true;
    const LPCWSTR name = node.GetName();
    if (SameName(name, u"GUIDType")) {
      m_typeName.assign(Attribute(node, u"Name"));
      return true;
    }
    if (!SameName(name, u"GUID")) return true;
    TStringA entryName;
    entryName.assign(Attribute(node, u"Name"));
    if (entryName.empty()) {
      SIMPROP_DIAG("XML_GUIDPARSER::OnBeginNode: Name attribute missing");
      return false;
    }
    const LPCWSTR value = Attribute(node, u"Value");
    if (!value) {
      SIMPROP_DIAG("XML_GUIDPARSER::OnBeginNode: Value attribute missing");
      return false;
    }
    TStringA valueText;
    valueText.assign(value);
    CGuid guid;
    guid.SetFromBadString(valueText.c_str());
    (*m_pDictionary)[m_typeName][guid] = entryName;
    return true;
  }

 private:
  static LPCWSTR Attribute(const CXmlNode& node, LPCWSTR name) {
    node.CheckNodeType(XML_NODE_ELEMENT);
    return node.GetAttribute(name);
  }

  TStringA m_typeName;
  GuidDictionary* m_pDictionary;
};

class GUIDLibImpl final : public GUIDLib {
 public:
  GUIDLibImpl() : m_parser(&m_dictionary) {}

  const char* Lookup(const char* typeName, const GUID& guid) override {
    return m_dictionary[typeName ? typeName : ""][guid].c_str();
  }

  bool LoadLibraryA(LPCWSTR path) override {
    if (path && CXmlDoc::ProcessXML(path, m_parser)) return true;
    SIMPROP_DIAG("GUIDLib : Could not parse URL.");
    return false;
  }

  void Clear() override { m_dictionary.clear(); }

 private:
  GuidDictionary m_dictionary;
  XML_GUIDPARSER m_parser;
};

}  // namespace

void CGuid::SetFromBadString(const char* text) {
  if (!text || !*text) {
    SIMPROP_DIAG(kNotEnough);
    return;
  }
  int word = 0;
  int digits = 0;
  std::uint32_t accumulator = 0;
  const char* p = text;
  while (*p && word < 4) {
    const char c = *p;
    if (c == ' ' || c == ',' || c == '-' || c == '_') {
      ++p;
    } else if (c == '0' && (p[1] == 'x' || p[1] == 'X')) {
      p += 2;
    } else if (const int v = HexValue(c); v >= 0) {
      accumulator = accumulator * 16 + static_cast<std::uint32_t>(v);
      ++p;
      if (++digits == 8) {
        StoreWord(this, word++, accumulator);
        digits = 0;
        accumulator = 0;
      }
    } else {
      SIMPROP_DIAG(kBadChar);
      ++p;
    }
  }
  if (word == 4) {
    if (*p) SIMPROP_DIAG(kTooMany);
  } else {
    SIMPROP_DIAG(kNotEnough);
  }
}

GUIDLib* CreateGUIDLib() { return new (std::nothrow) GUIDLibImpl(); }

int UNITTEST_guidlib() {
  GUIDLib* lib = CreateGUIDLib();
  if (!lib) return 4;
  TString<WCHAR, char> path;
  path.assign(GetUnitTestManager()->GetTestDataFilename("guidlib_test.xml"));
  int result = 4;
  if (lib->LoadLibraryA(path.c_str())) {
    CGuid guid;
    guid.SetFromBadString("0x12345678, 0x12345678, 0x12345678, 0x12345678");
    if (std::strcmp(lib->Lookup("foo", guid), "bar") == 0) result = 0;
  }
  delete lib;
  return result;
}

namespace {

// The program's own self-tests, found by the unit-test manager under the
// module name "ozv". The manager's registry is constant-initialised (an
// empty vector), so registering from here during static initialisation is
// safe whatever the order of the program's files; the executive's use of
// the library keeps this file in the program.
const UNITTEST_EXPORT kSelfTests[] = {{"_UNITTEST_guidlib@0", &UNITTEST_guidlib}};
[[maybe_unused]] const bool kSelfTestsRegistered = [] {
  unittest_module_register(GUIDLIB_UNITTEST_MODULE, kSelfTests, 1);
  return true;
}();

}  // namespace
