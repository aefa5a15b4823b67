// Property-set documents: XML reading and writing, the binary form, and
// the file entry points.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/src/include/tservicetable.h"
#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/simpropaccess.h"
#include "core/src/propsys/simpropbinary.h"
#include "core/src/propsys/simpropfactory.h"
#include "core/src/propsys/simpropfile.h"
#include "core/src/propsys/simpropxml.h"
#include "core/src/scenery/scenery_services.h"
#include "tests/core/src/propsys/propsys_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace ozv_propsys_test;

std::vector<std::string>* g_errors = nullptr;

class DocTest : public ::testing::Test {
  TScopedServices<SceneryServices> m_sceneryServices{g_SceneryServices, {}};

 protected:
  void SetUp() override {
    ASSERT_EQ(defs.Load("base.xml"), S_OK);
    ASSERT_EQ(CPropertySetFactoryTable::Create(), S_OK);
    g_errors = &loadErrors;
    g_SceneryServices.ReportLoadError = [](void*, const char* format, va_list args) {
      char text[1024];
      std::vsnprintf(text, sizeof text, format, args);
      g_errors->push_back(text);
    };
  }
  void TearDown() override {
    g_errors = nullptr;
    CPropertySetFactoryTable::Destroy();
  }
  ISimPropertySet* ReadXml(const std::string& text, HRESULT* hr = nullptr, const _SIMID* expected = nullptr) {
    IStream* s = StreamOf(text);
    ISimPropertySet* set = nullptr;
    const HRESULT r = SimPropertySet_ReadXMLStream(s, expected, nullptr, IID_ISimPropertySet, reinterpret_cast<void**>(&set));
    s->Release();
    if (hr) *hr = r;
    return set;
  }
  std::string WriteXml(ISimPropertySet* set, DWORD flags = 0) {
    IStream* s = StreamOf("");
    EXPECT_EQ(SimPropertySet_WriteXMLStream(set, s, flags), S_OK);
    std::string bytes = BytesOf(s);
    s->Release();
    return bytes;
  }
  std::string WriteSpb(ISimPropertySet* set, DWORD flags = WRITE_BINARY) {
    IStream* s = StreamOf("");
    EXPECT_EQ(SimPropertySet_WriteBinaryStream(set, s, flags), S_OK);
    std::string bytes = BytesOf(s);
    s->Release();
    return bytes;
  }
  HRESULT ReadSpb(const std::string& bytes, ISimPropertySet** set, LoadPredicate* predicate = nullptr) {
    if (bytes.size() < 2) return E_FAIL;
    IStream* s = StreamOf(bytes.substr(2));
    const HRESULT hr = SimPropertySet_ReadBinaryStream(s, predicate, IID_ISimPropertySet, reinterpret_cast<void**>(set));
    s->Release();
    return hr;
  }
  ISimPropertySet* Make(const _SIMID& id, DWORD flags = 0x22) {
    ISimPropertySet* set = nullptr;
    EXPECT_EQ(SimPropertySet_Create(&id, flags, nullptr, &set), S_OK);
    return set;
  }
  // A tree with one property of most types and nested children.
  ISimPropertySet* Sample() {
    ISimPropertySet* doc = Make(SSID_DOCUMENT_T);
    SimPropertySet_SetText(doc, &SPID_NAME_T, nullptr, "Sample <1> & \"2\" \xC3\xA9t\xC3\xA9");
    SimPropertySet_SetLong(doc, &SPID_T_COUNT, nullptr, 7);
    SimPropertySet_SetBool(doc, &SPID_T_FLAG, nullptr, 1);
    SimPropertySet_SetEnum(doc, &SPID_T_COLOR, nullptr, 2);
    SimPropertySet_SetFloat(doc, &SPID_T_RATIO, nullptr, 0.25f);
    SimPropertySet_SetText(doc, &SPID_T_TITLE, nullptr, "A title");
    const GUID ref = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
    SimPropertySet_SetGUID(doc, &SPID_T_GUID, nullptr, &ref);
    SimPropertySet_SetText(doc, &SPID_T_NOTE, nullptr, "line one\r\nline two");
    ISimPropertySet* group = nullptr;
    doc->CreateChildSet(0x22, &SSID_T_GROUP, nullptr, nullptr, nullptr, &group);
    SimPropertySet_SetText(group, &SPID_NAME_T, nullptr, "child");
    for (const char* tag : {"a", "b", "c"}) {
      SimProperty* p = nullptr;
      group->CreateProperty(2, &SPID_T_TAG, nullptr, nullptr, &p);
      SimProperty_SetText(p, tag);
    }
    ISimPropertySet* inner = nullptr;
    group->CreateChildSet(0x22, &SSID_T_INCLUSIVE, nullptr, nullptr, nullptr, &inner);
    SimPropertySet_SetLong(inner, &SPID_T_COUNT, nullptr, 3);
    inner->Release();
    group->Release();
    return doc;
  }
  DefsScope defs;
  ozv_test::ReportCapture capture;
  std::vector<std::string> loadErrors;
};

LONG LongIn(ISimPropertySet* set, const _SIMID& id, int index = -1) {
  SimProperty* p = nullptr;
  if (FAILED(set->GetProperty(&id, index, &p))) return -999;
  LONG v = 0;
  SimProperty_GetLong(p, &v);
  return v;
}

std::string TextIn(ISimPropertySet* set, const _SIMID& id, int index = -1) {
  SimProperty* p = nullptr;
  if (FAILED(set->GetProperty(&id, index, &p))) return "<absent>";
  char* t = nullptr;
  SimProperty_GetText(p, &t);
  return t ? t : "<null>";
}

// --- XML reading --------------------------------------------------------

TEST_F(DocTest, EmptyRootGivesAnEmptySet) {
  HRESULT hr = E_FAIL;
  ISimPropertySet* set = ReadXml("<SimBase.Group/>", &hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_TRUE(set);
  EXPECT_TRUE(SimIdEqual(set->GetID(), &SSID_T_GROUP));
  EXPECT_EQ(set->GetPropertyCount(&SPID_UNDEFINED), 0);
  set->Release();
}

TEST_F(DocTest, AttributesAndElementsBothMakeRecords) {
  ISimPropertySet* set = ReadXml("<Group Tag=\"attr\" Count=\"1  \"><Tag>elem</Tag><Count>\n  2\n</Count></Group>");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->GetPropertyCount(&SPID_T_TAG), 2);
  EXPECT_EQ(TextIn(set, SPID_T_TAG, 0), "attr");
  EXPECT_EQ(TextIn(set, SPID_T_TAG, 1), "elem");
  // Single: the element's value replaced the attribute's.
  EXPECT_EQ(set->GetPropertyCount(&SPID_T_COUNT), 1);
  EXPECT_EQ(LongIn(set, SPID_T_COUNT), 2);
  set->Release();
}

TEST_F(DocTest, TextAfterChildrenAndAttributesOfPropertiesAreIgnored) {
  ISimPropertySet* set = ReadXml("<Group>ignored<Name unknown=\"x\">n<b/>tail</Name>more<Group/></Group>");
  ASSERT_TRUE(set);
  EXPECT_EQ(TextIn(set, SPID_NAME_T), "n");
  EXPECT_EQ(set->GetChildCount(&SSID_T_GROUP), 1);
  set->Release();
}

TEST_F(DocTest, RefusedChildSetsAreDroppedAndReported) {
  HRESULT hr = E_FAIL;
  ISimPropertySet* set = ReadXml("<Inclusive><Exclusive/><Count>4</Count><Group/></Inclusive>", &hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->GetChildCount(&SPID_UNDEFINED), 1);
  EXPECT_EQ(LongIn(set, SPID_T_COUNT), 4);
  ASSERT_FALSE(loadErrors.empty());
  EXPECT_EQ(loadErrors[0], "Exclusive is not a valid child of Inclusive.");
  EXPECT_TRUE(capture.contains("(0x83600FC3)"));
  set->Release();
}

struct BadRead {
  const char* xml;
  HRESULT hr;
  const char* loadError;
};

TEST_F(DocTest, BadDocumentsYieldNoSet) {
  const BadRead cases[] = {
      {"<Group><Nope/></Group>", SIMERR_SYMBOL_NOT_FOUND, "Unable to identify symbol 'Nope'."},
      {"<Group Nope=\"1\"/>", SIMERR_SYMBOL_NOT_FOUND, "Unable to process attribute 'Nope'."},
      {"<Group><Count>abc</Count></Group>", E_INVALIDARG, "Property Count contains incorrectly-formatted data."},
      {"<Inclusive><Flag>1</Flag></Inclusive>", SIMERR_SCHEMA_VIOLATION, "Flag is not a valid child of Inclusive."},
      {"<Count>3</Count>", SIMERR_WRONG_SET_TYPE, nullptr},
      {"<Group><Group><Count>x</Count></Group></Group>", E_INVALIDARG, "Unable to process element 'Group'."},
  };
  for (const BadRead& c : cases) {
    SCOPED_TRACE(c.xml);
    loadErrors.clear();
    capture.clear();
    HRESULT hr = S_OK;
    ISimPropertySet* set = ReadXml(c.xml, &hr);
    EXPECT_EQ(hr, c.hr);
    EXPECT_EQ(set, nullptr);
    if (c.loadError) {
      bool found = false;
      for (const std::string& e : loadErrors) found = found || e == c.loadError;
      EXPECT_TRUE(found);
    }
    EXPECT_TRUE(capture.contains("VavodXML Parser Error"));
  }
}

TEST_F(DocTest, TheExpectedSetIdIsChecked) {
  HRESULT hr = S_OK;
  ISimPropertySet* set = ReadXml("<Group/>", &hr, &SSID_DOCUMENT_T);
  EXPECT_EQ(hr, SIMERR_WRONG_SET_TYPE);
  EXPECT_EQ(set, nullptr);
  set = ReadXml("<Group/>", &hr, &SPID_UNDEFINED);
  EXPECT_EQ(hr, S_OK);
  set->Release();
}

TEST_F(DocTest, MalformedXmlIsReportedAsASyntaxError) {
  HRESULT hr = S_OK;
  ISimPropertySet* set = ReadXml("<Group>\n<Count>1</Group>", &hr);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(set, nullptr);
  EXPECT_TRUE(capture.contains("XML Syntax Error\r\nSource: (xmlstream)\r\nLine:   2\r\n"));
}

TEST_F(DocTest, AMissingFileIsSilent) {
  ISimPropertySet* set = nullptr;
  const std::string path = (defs.folder.path() / "none.xml").string();
  EXPECT_EQ(SimPropertySet_ReadXMLFile(path.c_str(), nullptr, nullptr, IID_ISimPropertySet,
                                       reinterpret_cast<void**>(&set)),
            SIMERR_FILE_NOT_FOUND);
  EXPECT_TRUE(loadErrors.empty());
}

// --- XML writing --------------------------------------------------------

TEST_F(DocTest, AnEmptyRootIsWrittenOnItsOwnLines) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  EXPECT_EQ(WriteXml(set), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SimBase.Group>\r\n</SimBase.Group>\r\n");
  set->Release();
}

TEST_F(DocTest, AttributesGoInlineUntilThereAreThree) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  SimPropertySet_SetBool(set, &SPID_T_FLAG, nullptr, 1);
  SimPropertySet_SetText(set, &SPID_T_TITLE, nullptr, "T");
  EXPECT_NE(WriteXml(set).find("\r\n<SimBase.Group Flag=\"True\" Title=\"T\">\r\n</SimBase.Group>"), std::string::npos);
  SimProperty* extra = nullptr;
  ASSERT_EQ(defs.manager->LoadDefinitionFile("base.xml", nullptr, nullptr, nullptr), S_OK);
  // A third attribute: each on its own line, two levels deeper.
  defs.Write("attr.xml",
             "<SymbolDef id=\"{A6000000-0000-4000-8000-000000000001}\" version=\"1,0\" name=\"Attr\">"
             "<SymbolInclude id=\"" + std::string(kBaseNamespaceId) + "\" filename=\"base.xml\" version=\"1,0\"/>"
             "<PropertyDefs><P id=\"{A6000001-0000-4000-8000-000000000001}\" name=\"Third\" type=\"LONG\" "
             "xml_io=\"attribute\"/></PropertyDefs></SymbolDef>");
  ASSERT_EQ(defs.Load("attr.xml"), S_OK);
  static constexpr _SIMID kThird = {0xA6000001, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
  ASSERT_EQ(set->CreateProperty(6, &kThird, nullptr, nullptr, &extra), S_OK);
  SimProperty_SetLong(extra, 3);
  EXPECT_NE(WriteXml(set).find("\r\n<SimBase.Group\r\n        Flag=\"True\"\r\n        Title=\"T\"\r\n"
                               "        Attr.Third=\"3\">\r\n</SimBase.Group>"),
            std::string::npos)
      << WriteXml(set);
  set->Release();
}

TEST_F(DocTest, DefaultsAndEmptyTextsAreNotWritten) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  SimPropertySet_SetLong(set, &SPID_T_COUNT, nullptr, 5);      // the default
  SimPropertySet_SetText(set, &SPID_NAME_T, nullptr, "");      // null text
  SimPropertySet_SetLong(set, &SPID_T_HIDDEN, nullptr, 9);     // "in" only
  SimPropertySet_SetText(set, &SPID_T_NOTE, nullptr, nullptr); // "default" but no text
  const std::string xml = WriteXml(set);
  EXPECT_EQ(xml.find("Count"), std::string::npos);
  EXPECT_EQ(xml.find("Name"), std::string::npos);
  EXPECT_EQ(xml.find("Hidden"), std::string::npos);
  EXPECT_EQ(xml.find("Note"), std::string::npos);
  set->Release();
}

TEST_F(DocTest, ChildrenOfOtherNamespacesAreQualified) {
  defs.Write("other.xml",
             "<SymbolDef id=\"{A7000000-0000-4000-8000-000000000001}\" version=\"1,0\" name=\"Other\">"
             "<SetDefs><S id=\"{A7000002-0000-4000-8000-000000000001}\" name=\"Box\"/></SetDefs></SymbolDef>");
  ASSERT_EQ(defs.Load("other.xml"), S_OK);
  static constexpr _SIMID kBox = {0xA7000002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
  ISimPropertySet* doc = Make(SSID_DOCUMENT_T, 0);
  ISimPropertySet *a = nullptr, *b = nullptr;
  doc->CreateChildSet(0x22, &SSID_T_GROUP, nullptr, nullptr, nullptr, &a);
  doc->CreateChildSet(0x22, &kBox, nullptr, nullptr, nullptr, &b);
  const std::string xml = WriteXml(doc);
  EXPECT_NE(xml.find("\r\n    <Group>\r\n    </Group>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("\r\n    <Other.Box>\r\n    </Other.Box>"), std::string::npos) << xml;
  // And it reads back.
  ISimPropertySet* back = ReadXml(xml);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetChildCount(&kBox), 1);
  back->Release();
  a->Release();
  b->Release();
  doc->Release();
}

TEST_F(DocTest, Utf16WithoutMarkStartsWithTheTag) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  const std::string bytes = WriteXml(set, WRITE_UNICODE | WRITE_NOBOM);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], '<');
  EXPECT_EQ(bytes[1], '\0');
  const std::string marked = WriteXml(set, WRITE_UNICODE);
  EXPECT_EQ(marked.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(WriteXml(set, WRITE_UTF8).substr(0, 3), "\xEF\xBB\xBF");
  IStream* s = StreamOf("");
  EXPECT_EQ(SimPropertySet_WriteXMLStream(set, s, WRITE_UNICODE | WRITE_UTF8), E_INVALIDARG);
  s->Release();
  set->Release();
}

struct Encoding {
  DWORD flags;
  const char* name;
};

TEST_F(DocTest, EveryEncodingReadsBackEqualAndPassesXmllint) {
  ISimPropertySet* doc = Sample();
  const std::string reference = WriteXml(doc);
  const Encoding cases[] = {{0, "narrow"}, {WRITE_UTF8, "utf8"}, {WRITE_UNICODE, "utf16"},
                            {WRITE_UNICODE | WRITE_NOBOM, "utf16-nobom"}};
  for (const Encoding& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (defs.folder.path() / (std::string(c.name) + ".xml")).string();
    ASSERT_EQ(SimPropertySet_WriteFile(doc, path.c_str(), c.flags, nullptr), S_OK);
    ISimPropertySet* back = nullptr;
    ASSERT_EQ(SimPropertySet_ReadFile(path.c_str(), nullptr, nullptr, 0, nullptr, IID_ISimPropertySet,
                                      reinterpret_cast<void**>(&back)),
              S_OK);
    ASSERT_TRUE(back);
    // The reader recorded the file name; without it the sets are equal.
    static constexpr _SIMID kFileName = {0xE714FEBA, 0xBDCA, 0x4D18, {0x86, 0x5F, 0xEE, 0x99, 0x12, 0x66, 0xD6, 0x25}};
    SimProperty* fileName = nullptr;
    ASSERT_EQ(back->FindProperty(&kFileName, nullptr, &fileName), S_OK);
    back->RemoveProperties(&fileName, 1);
    EXPECT_EQ(WriteXml(back), reference);
    back->Release();
    if (std::system("xmllint --version > /dev/null 2>&1") == 0) {
      const std::string command = "xmllint --noout '" + path + "' > /dev/null 2>&1";
      EXPECT_EQ(std::system(command.c_str()), 0);
    }
  }
  doc->Release();
}

// --- Binary documents ---------------------------------------------------

TEST_F(DocTest, TheEmptyDocumentIs74Bytes) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  const std::string bytes = WriteSpb(set);
  EXPECT_EQ(bytes.size(), 74u);
  EXPECT_EQ(bytes.substr(0, 2), "\xAC\xEB");
  ISimPropertySet* back = nullptr;
  EXPECT_EQ(ReadSpb(bytes, &back), S_OK);
  ASSERT_TRUE(back);
  EXPECT_TRUE(SimIdEqual(back->GetID(), &SSID_T_GROUP));
  back->Release();
  set->Release();
}

TEST_F(DocTest, BinaryRoundTripGivesAnEqualSet) {
  ISimPropertySet* doc = Sample();
  for (DWORD flags : {WRITE_BINARY, WRITE_BINARY | WRITE_UNICODE, WRITE_BINARY | WRITE_UTF8}) {
    ISimPropertySet* back = nullptr;
    ASSERT_EQ(ReadSpb(WriteSpb(doc, flags), &back), S_OK);
    ASSERT_TRUE(back);
    EXPECT_EQ(WriteXml(back), WriteXml(doc));
    back->Release();
  }
  doc->Release();
}

TEST_F(DocTest, VariableSizeRecordsCarryTheirCount) {
  ISimPropertySet* set = Make(SSID_T_GROUP);
  SimPropertySet_SetText(set, &SPID_NAME_T, nullptr, "abcd");  // 5 bytes with the terminator
  const std::string text = WriteSpb(set);
  EXPECT_EQ(text.size(), 74u + 20u + 13u);
  ISimPropertySet* fixed = Make(SSID_T_GROUP);
  SimPropertySet_SetLong(fixed, &SPID_T_COUNT, nullptr, 1);
  SimPropertySet_SetLong(fixed, &SPID_T_COUNT, nullptr, 1);
  EXPECT_EQ(WriteSpb(fixed).size(), 74u + 20u + 8u);
  fixed->Release();
  set->Release();
}

std::string U32(std::uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

std::string Header(std::uint32_t size, std::int32_t major, std::uint32_t flags = WRITE_BINARY) {
  return "\xAC\xEB" + U32(size) + U32(static_cast<std::uint32_t>(major)) + U32(0) + U32(flags);
}

std::string Entry(const _SIMID& id, std::int32_t size) {
  return std::string(reinterpret_cast<const char*>(&id), 16) + U32(static_cast<std::uint32_t>(size));
}

struct SpbCase {
  const char* name;
  std::string bytes;
  HRESULT hr;
};

TEST_F(DocTest, DamagedBinaryDocumentsAreRefused) {
  const std::string table = U32(2) + Entry(SPID_UNDEFINED, 0) + Entry(SSID_T_GROUP, -1);
  const std::string root = U32(1) + U32(4) + U32(0);
  const SpbCase cases[] = {
      {"valid", Header(16, 2) + table + root, S_OK},
      {"older version", Header(16, -1) + table + root, S_OK},
      {"version 3", Header(16, 3) + table + root, E_FAIL},
      {"extra header", Header(24, 2) + "12345678" + table + root, S_OK},
      {"header past the end", Header(4000, 2) + table + root, E_FAIL},
      {"count 0", Header(16, 2) + U32(0), E_FAIL},
      {"count 65536", Header(16, 2) + U32(65536), E_FAIL},
      {"index past the table", Header(16, 2) + table + U32(2) + U32(4) + U32(0), E_FAIL},
      {"empty document", Header(16, 2) + table + U32(0), S_FALSE},
      {"cut short", Header(16, 2) + table + U32(1) + U32(4), E_FAIL},
      {"short header", std::string("\xAC\xEB\x10\x00", 4), E_FAIL},
      {"property at the top", Header(16, 2) + U32(2) + Entry(SPID_UNDEFINED, 0) + Entry(SPID_T_COUNT, 4) + U32(1) +
                                  U32(7),
       E_FAIL},
      {"wrong fixed size", Header(16, 2) + U32(3) + Entry(SPID_UNDEFINED, 0) + Entry(SSID_T_GROUP, -1) +
                               Entry(SPID_T_COUNT, 8) + U32(1) + U32(16) + U32(2) + U32(1) + U32(1) + U32(0),
       E_FAIL},
      {"text larger than the stream", Header(16, 2) + U32(3) + Entry(SPID_UNDEFINED, 0) + Entry(SSID_T_GROUP, -1) +
                                          Entry(SPID_NAME_T, -1) + U32(1) + U32(100) + U32(2) + U32(90000) + "ab",
       E_FAIL},
      {"unknown id at the top", Header(16, 2) + U32(2) + Entry(SPID_UNDEFINED, 0) + Entry(GUID{1, 2, 3, {4}}, -1) + root,
       E_FAIL},
      {"unknown property", Header(16, 2) + U32(3) + Entry(SPID_UNDEFINED, 0) + Entry(SSID_T_GROUP, -1) +
                               Entry(GUID{1, 2, 3, {4}}, 4) + U32(1) + U32(16) + U32(2) + U32(1) + U32(0),
       E_POINTER},
      {"trailing bytes", Header(16, 2) + table + root + "garbage", S_OK},
  };
  for (const SpbCase& c : cases) {
    SCOPED_TRACE(c.name);
    ISimPropertySet* set = nullptr;
    EXPECT_EQ(ReadSpb(c.bytes, &set), c.hr);
    EXPECT_EQ(set != nullptr, c.hr == S_OK);
    if (set) set->Release();
  }
  // 65535 entries are accepted.
  std::string big = Header(16, 2) + U32(65535) + Entry(SPID_UNDEFINED, 0) + Entry(SSID_T_GROUP, -1);
  for (int i = 2; i < 65535; ++i) big += Entry(SPID_UNDEFINED, 0);
  ISimPropertySet* set = nullptr;
  EXPECT_EQ(ReadSpb(big + root, &set), S_OK);
  if (set) set->Release();
}

TEST_F(DocTest, TheWriterKeepsTheDocumentsVersion) {
  ISimPropertySet* doc = Make(SSID_DOCUMENT_T);
  SimProperty* version = nullptr;
  doc->FindProperty(&SPID_VERSION_T, nullptr, &version);
  const LONG three[2] = {3, 0};
  SimProperty_SetLong2(version, three);
  const std::string bytes = WriteSpb(doc);
  EXPECT_EQ(bytes.substr(6, 4), U32(3));
  ISimPropertySet* back = nullptr;
  EXPECT_EQ(ReadSpb(bytes, &back), E_FAIL);
  doc->Release();
  // Without WRITE_BINARY nothing is written.
  IStream* s = StreamOf("");
  ISimPropertySet* set = Make(SSID_T_GROUP);
  EXPECT_EQ(SimPropertySet_WriteBinaryStream(set, s, 0), E_INVALIDARG);
  EXPECT_EQ(BytesOf(s).size(), 0u);
  s->Release();
  set->Release();
}

TEST_F(DocTest, DeepNestingIsCapped) {
  std::string bytes = Header(16, 2) + U32(2) + Entry(SPID_UNDEFINED, 0) + Entry(SSID_DOCUMENT_T, -1);
  for (int i = 0; i < SPB_MAX_DEPTH + 5; ++i) bytes += U32(1) + U32(0);
  ISimPropertySet* set = nullptr;
  EXPECT_EQ(ReadSpb(bytes, &set), E_FAIL);
  EXPECT_EQ(set, nullptr);
}

TEST_F(DocTest, LoadPathsReadOneBranch) {
  ISimPropertySet* doc = Make(SSID_DOCUMENT_T);
  ISimPropertySet *g1 = nullptr, *x = nullptr, *g2 = nullptr;
  doc->CreateChildSet(0x22, &SSID_T_EXCLUSIVE, nullptr, nullptr, nullptr, &x);
  doc->CreateChildSet(0x22, &SSID_T_GROUP, nullptr, nullptr, nullptr, &g1);
  doc->CreateChildSet(0x22, &SSID_T_GROUP, nullptr, nullptr, nullptr, &g2);
  SimPropertySet_SetLong(g1, &SPID_T_COUNT, nullptr, 1);
  SimPropertySet_SetLong(g2, &SPID_T_COUNT, nullptr, 2);
  ISimPropertySet* inner = nullptr;
  g1->CreateChildSet(0x22, &SSID_T_GROUP, nullptr, nullptr, nullptr, &inner);
  const std::string bytes = WriteSpb(doc);
  const _SIMID* path[] = {&SSID_DOCUMENT_T, &SSID_T_GROUP, &SPID_UNDEFINED};
  LoadPathPredicate predicate(path, 2);
  ISimPropertySet* back = nullptr;
  ASSERT_EQ(ReadSpb(bytes, &back, &predicate), S_OK);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetPropertyCount(&SPID_UNDEFINED), 0);
  ASSERT_EQ(back->GetChildCount(&SPID_UNDEFINED), 1);
  ISimPropertySet* only = nullptr;
  back->GetChild(&SPID_UNDEFINED, 0, &only);
  EXPECT_EQ(LongIn(only, SPID_T_COUNT), 1);
  EXPECT_EQ(only->GetChildCount(&SPID_UNDEFINED), 1);
  only->Release();
  back->Release();
  // A skipped record may not claim more bytes than the document has.
  const std::string skipTooFar = Header(16, 2) + U32(2) + Entry(SPID_UNDEFINED, 0) + Entry(SSID_T_GROUP, -1) +
                                 U32(1) + U32(0xF0000000u) + U32(0);
  const _SIMID* other[] = {&SSID_DOCUMENT_T};
  LoadPathPredicate skipper(other, 1);
  back = nullptr;
  EXPECT_EQ(ReadSpb(skipTooFar, &back, &skipper), E_FAIL);
  EXPECT_EQ(back, nullptr);
  const _SIMID* wrong[] = {&SSID_T_GROUP};
  LoadPathPredicate miss(wrong, 1);
  back = nullptr;
  EXPECT_EQ(ReadSpb(bytes, &back, &miss), S_OK);
  EXPECT_EQ(back, nullptr);
  for (ISimPropertySet* s : {g1, x, g2, inner, doc}) s->Release();
}

// --- Files --------------------------------------------------------------

TEST_F(DocTest, FilesChooseTheirFormByExtensionOrMagic) {
  ISimPropertySet* doc = Sample();
  const std::string base = (defs.folder.path() / "doc").string();
  ASSERT_EQ(SimPropertySet_WriteFile(doc, (base + ".xml").c_str(), 0x80, nullptr), S_OK);
  ISimPropertySet* read = nullptr;
  // Only the .xml exists.
  ASSERT_EQ(SimPropertySet_ReadFile(base.c_str(), nullptr, nullptr, 0, nullptr, IID_ISimPropertySet,
                                    reinterpret_cast<void**>(&read)),
            S_OK);
  read->Release();
  ASSERT_EQ(SimPropertySet_WriteFile(doc, (base + ".spb").c_str(), WRITE_BINARY, nullptr), S_OK);
  // Make the .xml the newer one: the .spb still wins, with an assertion.
  std::filesystem::last_write_time(base + ".xml",
                                   std::filesystem::last_write_time(base + ".spb") + std::chrono::hours(1));
  capture.clear();
  ASSERT_EQ(SimPropertySet_ReadFile(base.c_str(), nullptr, nullptr, 0, nullptr, IID_ISimPropertySet,
                                    reinterpret_cast<void**>(&read)),
            S_OK);
  EXPECT_EQ(capture.assertions(), 1);
  EXPECT_EQ(TextIn(read, SPID_NAME_T).substr(0, 6), "Sample");
  read->Release();
  // Another extension: decided by the first two bytes.
  std::filesystem::copy_file(base + ".spb", base + ".dat");
  std::filesystem::copy_file(base + ".xml", base + ".txt");
  for (const char* ext : {".dat", ".txt"}) {
    ASSERT_EQ(SimPropertySet_ReadFile((base + ext).c_str(), nullptr, nullptr, 0, nullptr, IID_ISimPropertySet,
                                      reinterpret_cast<void**>(&read)),
              S_OK)
        << ext;
    read->Release();
  }
  // A .spb read as XML fails on its bytes.
  EXPECT_TRUE(FAILED(SimPropertySet_ReadFile((base + ".spb").c_str(), nullptr, nullptr, 2, nullptr,
                                             IID_ISimPropertySet, reinterpret_cast<void**>(&read))));
  EXPECT_EQ(SimPropertySet_ReadFile((base + ".txt").c_str(), nullptr, nullptr, 1, nullptr, IID_ISimPropertySet,
                                    reinterpret_cast<void**>(&read)),
            E_FAIL);
  doc->Release();
}

TEST_F(DocTest, DocumentsTakeTheNameOfTheirFile) {
  static constexpr _SIMID kFileName = {0xE714FEBA, 0xBDCA, 0x4D18, {0x86, 0x5F, 0xEE, 0x99, 0x12, 0x66, 0xD6, 0x25}};
  defs.folder.write("Flight1.xml", "<Document><Name>__FileBaseName__</Name></Document>");
  defs.folder.write("Named.xml", "<Document><Name>Mine</Name></Document>");
  defs.folder.write("Other.xml", "<Group/>");
  ISimPropertySet* set = nullptr;
  ASSERT_EQ(SimPropertySet_ReadFile((defs.folder.path() / "Flight1.xml").string().c_str(), nullptr, nullptr, 0,
                                    nullptr, IID_ISimPropertySet, reinterpret_cast<void**>(&set)),
            S_OK);
  EXPECT_EQ(TextIn(set, kFileName), "Flight1.xml");
  EXPECT_EQ(TextIn(set, SPID_NAME_T), "Flight1");
  set->Release();
  ASSERT_EQ(SimPropertySet_ReadFile((defs.folder.path() / "Named.xml").string().c_str(), nullptr, nullptr, 0, nullptr,
                                    IID_ISimPropertySet, reinterpret_cast<void**>(&set)),
            S_OK);
  EXPECT_EQ(TextIn(set, SPID_NAME_T), "Mine");
  set->Release();
  ASSERT_EQ(SimPropertySet_ReadFile((defs.folder.path() / "Other.xml").string().c_str(), nullptr, nullptr, 0, nullptr,
                                    IID_ISimPropertySet, reinterpret_cast<void**>(&set)),
            S_OK);
  EXPECT_EQ(set->GetPropertyCount(&SPID_UNDEFINED), 0);
  set->Release();
}

TEST_F(DocTest, AFailedWriteLeavesTheFileAsItWas) {
  const std::filesystem::path path = defs.folder.path() / "keep.xml";
  defs.folder.write("keep.xml", "old contents");
  ISimPropertySet* set = Make(SSID_T_GROUP);
  EXPECT_EQ(SimPropertySet_WriteFile(set, path.string().c_str(), WRITE_UNICODE | WRITE_UTF8, nullptr), E_INVALIDARG);
  std::ifstream in(path, std::ios::binary);
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(contents, "old contents");
  EXPECT_EQ(SimPropertySet_WriteFile(set, "", 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(SimPropertySet_WriteFile(set, (defs.folder.path() / "no" / "x.xml").string().c_str(), 0, nullptr),
            static_cast<HRESULT>(0x80070003u));
  set->Release();
}

}  // namespace
