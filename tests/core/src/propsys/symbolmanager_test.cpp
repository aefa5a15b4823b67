#include "core/src/propsys/symbolmanager.h"

#include <gtest/gtest.h>

#include <string>

#include "core/src/propsys/proptypes.h"
#include "core/src/propsys/symbols.h"
#include "tests/core/src/propsys/propsys_fixture.h"
#include "tests/support/report_capture.h"

namespace {

using namespace ozv_propsys_test;

std::string Doc(const std::string& id, const std::string& name, const std::string& body,
                const std::string& version = "1,0") {
  return "<SymbolDef id=\"" + id + "\" version=\"" + version + "\" name=\"" + name + "\">" + body + "</SymbolDef>";
}

CPropertySymbol* Prop(CSymbolManager* m, const char* name, CSymbolNamespace* ns = nullptr) {
  return static_cast<CPropertySymbol*>(m->LookupSymbolByName(SYMBOL_PROPERTY, name, ns));
}

TEST(SymbolManager, BaseDefinitionsLoadInTwoPasses) {
  DefsScope defs;
  ozv_test::ReportCapture capture;
  CSymbolNamespace* ns = nullptr;
  ASSERT_EQ(defs.Load("base.xml", &ns), S_OK);
  ASSERT_TRUE(ns);
  EXPECT_STREQ(ns->GetName(), "SimBase");
  EXPECT_STREQ(ns->GetHeaderName(), "SimBase.h");
  EXPECT_EQ(ns->GetMajorVersion(), 1);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR), 0);
  CPropertySymbol* count = Prop(defs.manager, "Count");
  ASSERT_TRUE(count);
  EXPECT_EQ(count, defs.manager->LookupSymbolById(SYMBOL_PROPERTY, &SPID_T_COUNT, nullptr));
  EXPECT_EQ(count->GetNamespace(), ns);
  std::int32_t def = 0;
  std::memcpy(&def, count->GetDefaultValue(), 4);
  EXPECT_EQ(def, 5);
  EXPECT_STREQ(count->GetTypeDisplayName(), "32-bit Integer");
  // Attributes outside the schema stay on the symbol.
  EXPECT_STREQ(Prop(defs.manager, "name")->GetAttribute("UNITS"), "none");
  // A kind-3 lookup finds sets too, by name and by id.
  CSymbol* group = defs.manager->LookupSymbolByName(SYMBOL_PROPERTY, "Group", nullptr);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetKind(), SYMBOL_SET);
  EXPECT_EQ(defs.manager->LookupSymbolById(SYMBOL_PROPERTY, &SSID_T_GROUP, nullptr), group);
  EXPECT_EQ(defs.manager->LookupSymbolById(SYMBOL_SET, &SPID_T_COUNT, nullptr), nullptr);
  // The null-id declaration registers nothing.
  EXPECT_EQ(Prop(defs.manager, "Declared"), nullptr);
}

TEST(SymbolManager, PropertyAttributesFollowTheWordTables) {
  DefsScope defs;
  ASSERT_EQ(defs.Load("base.xml"), S_OK);
  EXPECT_EQ(Prop(defs.manager, "Flag")->GetXmlIo(), XMLIO_ATTRIBUTE);
  EXPECT_EQ(Prop(defs.manager, "Count")->GetXmlIo(), XMLIO_ELEMENT);
  EXPECT_EQ(Prop(defs.manager, "Count")->GetSerialize(), 6u);
  EXPECT_EQ(Prop(defs.manager, "Hidden")->GetSerialize(), 2u);
  EXPECT_EQ(Prop(defs.manager, "Note")->GetSerialize(), 0x12u);
  EXPECT_EQ(Prop(defs.manager, "Tag")->GetCardinality(), CARDINALITY_MULTIPLE);
  EXPECT_EQ(Prop(defs.manager, "Count")->GetCardinality(), CARDINALITY_SINGLE);
  const CPropertySymbol* color = Prop(defs.manager, "Color");
  EXPECT_EQ(EnumValueIndexFromText(color, "GREEN"), 1);
  EXPECT_EQ(EnumValueIndexFromText(color, "Blue"), 2);
  // Found by xml_name, not by name.
  EXPECT_EQ(EnumValueIndexFromText(color, "Red"), 0);
  EXPECT_EQ(EnumValueIndexFromText(color, "Redd"), -1);
  EXPECT_STREQ(EnumValueText(color, 0), "red");
  EXPECT_EQ(EnumValueText(color, 3), nullptr);
  std::int32_t def = 0;
  std::memcpy(&def, color->GetDefaultValue(), 4);
  EXPECT_EQ(def, 1);
}

TEST(SymbolManager, SetSchemasFollowTheirPolicy) {
  DefsScope defs;
  ASSERT_EQ(defs.Load("base.xml"), S_OK);
  auto* inclusive = static_cast<CPropertySetSymbol*>(defs.manager->LookupSymbolById(SYMBOL_SET, &SSID_T_INCLUSIVE, nullptr));
  auto* exclusive = static_cast<CPropertySetSymbol*>(defs.manager->LookupSymbolById(SYMBOL_SET, &SSID_T_EXCLUSIVE, nullptr));
  auto* group = static_cast<CPropertySetSymbol*>(defs.manager->LookupSymbolById(SYMBOL_SET, &SSID_T_GROUP, nullptr));
  ASSERT_TRUE(inclusive && exclusive && group);
  EXPECT_TRUE(inclusive->IsValidChild(&SPID_T_COUNT));
  EXPECT_TRUE(inclusive->IsValidChild(&SSID_T_GROUP));
  EXPECT_FALSE(inclusive->IsValidChild(&SPID_T_FLAG));
  EXPECT_FALSE(inclusive->IsValidChild(nullptr));
  EXPECT_FALSE(exclusive->IsValidChild(&SPID_NAME_T));
  EXPECT_TRUE(exclusive->IsValidChild(&SPID_T_COUNT));
  EXPECT_TRUE(group->IsValidChild(&SPID_T_COUNT));
  // A member naming a set is recorded with kind 3.
  ASSERT_TRUE(inclusive->GetMembers());
  EXPECT_EQ((*inclusive->GetMembers())[1].kind, SYMBOL_PROPERTY);
  SymbolInfo info{};
  EXPECT_EQ(inclusive->GetChildInfo(0, &info), 1);
  EXPECT_STREQ(info.name, "Count");
  EXPECT_STREQ(info.typeName, "LONG");
  EXPECT_STREQ(info.namespaceName, "SimBase");
  EXPECT_EQ(inclusive->GetChildInfo(3, &info), 0);
  EXPECT_STREQ(group->GetAttribute("units"), "grp");
  EXPECT_TRUE(SimIdEqual(group->GetType(), &STID_SET));
}

TEST(SymbolManager, FilesAreFoundInTheFirstFolderThatHoldsThem) {
  DefsScope defs;
  defs.folder.mkdir("second");
  defs.folder.write("second/base.xml", "<broken");
  ASSERT_EQ(defs.manager->AddDefinitionFolder((defs.folder.path() / "second").string().c_str()), S_OK);
  char buffer[1024];
  SymbolParseContext context;
  ASSERT_EQ(defs.manager->ResolveDefinitionPath("base.xml", buffer, sizeof buffer, &context), S_OK);
  EXPECT_EQ(std::string(buffer), defs.Defs() + "\\base.xml");
  // With a folder part the name is used as it stands.
  const std::string direct = (defs.folder.path() / "second" / "base.xml").string();
  ASSERT_EQ(defs.manager->ResolveDefinitionPath(direct.c_str(), buffer, sizeof buffer, &context), S_OK);
  EXPECT_EQ(std::string(buffer), direct);
  EXPECT_EQ(context.hrReported, 0);
  ozv_test::ReportCapture capture;
  EXPECT_EQ(defs.manager->LoadDefinitionFile("missing.xml", nullptr, nullptr, nullptr), SIMERR_FILE_NOT_FOUND);
  EXPECT_TRUE(capture.contains("VavodXML Symbol Parser Error\r\nSource: missing.xml\r\n"));
}

TEST(SymbolManager, ASecondLoadOfAFileIsNotParsedAgain) {
  DefsScope defs;
  CSymbolNamespace* first = nullptr;
  ASSERT_EQ(defs.Load("base.xml", &first), S_OK);
  // The file is now broken; it is not read again.
  defs.Write("base.xml", "<SymbolDef");
  ozv_test::ReportCapture capture;
  CSymbolNamespace* again = nullptr;
  ASSERT_EQ(defs.Load("BASE.XML", &again), S_OK);
  EXPECT_EQ(again, first);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR), 0);
  // An expectation of another version gets nothing and no report.
  SymbolExpectedDocument other{*first->GetID(), 2, 0};
  again = first;
  EXPECT_EQ(defs.manager->LoadDefinitionFile("base.xml", &other, nullptr, &again), S_OK);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR), 0);
}

TEST(SymbolManager, QualifiedNamesAndTheDefaultNamespace) {
  DefsScope defs;
  ASSERT_EQ(defs.Load("base.xml"), S_OK);
  defs.Write("other.xml",
             Doc("{B0000000-0000-4000-8000-000000000001}", "Other",
                 "<PropertyDefs><P id=\"{B0000001-0000-4000-8000-000000000001}\" name=\"Count\" type=\"TEXT\"/>"
                 "<P id=\"{B0000001-0000-4000-8000-000000000002}\" name=\"A.B\" type=\"SimBase.LONG\"/>"
                 "<P id=\"{B0000001-0000-4000-8000-000000000003}\" name=\"Tail.\" type=\"LONG\"/></PropertyDefs>"));
  CSymbolNamespace* other = nullptr;
  ASSERT_EQ(defs.Load("other.xml", &other), S_OK);
  ASSERT_TRUE(other);
  CSymbolManager* m = defs.manager;
  CPropertySymbol* baseCount = Prop(m, "Count");
  CPropertySymbol* otherCount = Prop(m, "Other.Count");
  ASSERT_TRUE(baseCount && otherCount);
  EXPECT_NE(baseCount, otherCount);
  EXPECT_EQ(Prop(m, "SimBase.Count"), baseCount);
  EXPECT_EQ(Prop(m, "count", other), otherCount);
  // The type of a property was found in SimBase while its own namespace
  // was not yet known.
  EXPECT_TRUE(SimIdEqual(otherCount->GetType(), &STID_TEXT));
  // A prefix that names no namespace: the whole name in SimBase, even with
  // a namespace given.
  EXPECT_EQ(Prop(m, "Nope.Count", other), nullptr);
  EXPECT_EQ(Prop(m, "A.B", other), nullptr);
  // Two dots in a row or a final dot: the whole name in the namespace given.
  EXPECT_NE(Prop(m, "Tail.", other), nullptr);
  EXPECT_EQ(Prop(m, "Tail."), nullptr);
  EXPECT_EQ(Prop(m, "Other..Count"), nullptr);
  EXPECT_EQ(m->LookupSymbolByName(SYMBOL_NAMESPACE, "OTHER", nullptr), other);
  EXPECT_EQ(m->LookupSymbolByNameW(SYMBOL_PROPERTY, u"Other.Count", nullptr), otherCount);
  // Without SimBase's names in its ancestors, Other does not see them.
  EXPECT_EQ(Prop(m, "Flag", other), nullptr);
}

TEST(SymbolManager, IncludesAddAncestorsAndAreLoadedFirst) {
  DefsScope defs;
  defs.Write("mid.xml", Doc("{C0000000-0000-4000-8000-000000000001}", "Mid",
                            "<SymbolInclude id=\"" + std::string(kBaseNamespaceId) +
                                "\" filename=\"base.xml\" version=\"1,0\"/>"
                                "<PropertyDefs><P id=\"{C0000001-0000-4000-8000-000000000001}\" name=\"MidProp\" "
                                "type=\"LONG\"/></PropertyDefs>"));
  defs.Write("top.xml", Doc("{D0000000-0000-4000-8000-000000000001}", "Top",
                            "<SymbolInclude id=\"{C0000000-0000-4000-8000-000000000001}\" filename=\"mid.xml\" "
                            "version=\"1,0\"/>"));
  CSymbolNamespace* top = nullptr;
  ASSERT_EQ(defs.Load("top.xml", &top), S_OK);
  ASSERT_TRUE(top);
  CSymbolNamespace* mid = static_cast<CSymbolNamespace*>(defs.manager->LookupSymbolByName(SYMBOL_NAMESPACE, "Mid", nullptr));
  CSymbolNamespace* base = static_cast<CSymbolNamespace*>(defs.manager->LookupSymbolByName(SYMBOL_NAMESPACE, "SimBase", nullptr));
  ASSERT_TRUE(mid && base);
  ASSERT_EQ(top->GetAncestors().GetCount(), 2);
  EXPECT_EQ(top->GetAncestors()[0].ns, mid);
  EXPECT_EQ(top->GetAncestors()[0].depth, 0);
  EXPECT_EQ(top->GetAncestors()[1].ns, base);
  EXPECT_EQ(top->GetAncestors()[1].depth, 1);
  EXPECT_TRUE(top->HasAncestor(top));
  EXPECT_TRUE(top->HasAncestor(base));
  EXPECT_FALSE(base->HasAncestor(top));
  EXPECT_FALSE(top->HasAncestor(nullptr));
  EXPECT_TRUE(Prop(defs.manager, "Count", top) != nullptr);
  EXPECT_TRUE(Prop(defs.manager, "MidProp", top) != nullptr);
  // Included directly as well: the smaller depth stays.
  top->AddAncestor(base, 0);
  EXPECT_EQ(top->GetAncestors()[1].depth, 0);
}

TEST(SymbolManager, CollidingIncludesKeepTheLaterOne) {
  DefsScope defs;
  auto typeDoc = [](const char* id, const char* name, const char* typeId) {
    return Doc(id, name, std::string("<TypeDefs><T id=\"") + typeId + "\" name=\"Shared\"/></TypeDefs>");
  };
  defs.Write("a.xml", typeDoc("{E0000000-0000-4000-8000-00000000000A}", "NsA", "{E0000001-0000-4000-8000-00000000000A}"));
  defs.Write("b.xml", typeDoc("{E0000000-0000-4000-8000-00000000000B}", "NsB", "{E0000001-0000-4000-8000-00000000000B}"));
  defs.Write("c.xml", Doc("{E0000000-0000-4000-8000-00000000000C}", "NsC",
                          "<SymbolInclude id=\"{E0000000-0000-4000-8000-00000000000A}\" filename=\"a.xml\" version=\"1,0\"/>"
                          "<SymbolInclude id=\"{E0000000-0000-4000-8000-00000000000B}\" filename=\"b.xml\" version=\"1,0\"/>"));
  CSymbolNamespace* c = nullptr;
  ASSERT_EQ(defs.Load("c.xml", &c), S_OK);
  ASSERT_TRUE(c);
  ASSERT_EQ(c->GetAncestors().GetCount(), 1);
  EXPECT_STREQ(c->GetAncestors()[0].ns->GetName(), "NsB");
  CSymbolNamespace* a = static_cast<CSymbolNamespace*>(defs.manager->LookupSymbolByName(SYMBOL_NAMESPACE, "NsA", nullptr));
  EXPECT_TRUE(NamespacesCollide(a, c->GetAncestors()[0].ns));
  EXPECT_FALSE(NamespacesCollide(a, c));
}

TEST(SymbolManager, NamespacesShareOneIdAndVersion) {
  DefsScope defs;
  const std::string id = "{F0000000-0000-4000-8000-000000000001}";
  defs.Write("one.xml", Doc(id, "Shared", "<TypeDefs><T id=\"{F0000001-0000-4000-8000-000000000001}\" name=\"X\"/></TypeDefs>"));
  defs.Write("two.xml", Doc(id, "Shared", "<TypeDefs><T id=\"{F0000001-0000-4000-8000-000000000002}\" name=\"Y\"/></TypeDefs>"));
  defs.Write("three.xml", Doc(id, "Shared", "<TypeDefs><T id=\"{F0000001-0000-4000-8000-000000000003}\" name=\"Z\"/></TypeDefs>", "2,0"));
  CSymbolNamespace *one = nullptr, *two = nullptr, *three = nullptr;
  ASSERT_EQ(defs.Load("one.xml", &one), S_OK);
  ASSERT_EQ(defs.Load("two.xml", &two), S_OK);
  EXPECT_EQ(one, two);
  EXPECT_TRUE(defs.manager->LookupSymbolByName(SYMBOL_TYPE, "Shared.Y", nullptr));
  ozv_test::ReportCapture capture;
  EXPECT_EQ(defs.Load("three.xml", &three), S_FALSE);
  EXPECT_EQ(three, nullptr);
  EXPECT_FALSE(defs.manager->LookupSymbolByName(SYMBOL_TYPE, "Shared.Z", nullptr));
  EXPECT_TRUE(capture.contains("(0x83600FA5)"));
}

TEST(SymbolManager, ASecondNamespaceOfOneNameIsRefused) {
  DefsScope defs;
  ASSERT_EQ(defs.Load("base.xml"), S_OK);
  defs.Write("impostor.xml", Doc("{F1000000-0000-4000-8000-000000000001}", "SimBase", ""));
  defs.Write("impostor2.xml", Doc("{F1000000-0000-4000-8000-000000000001}", "simbase",
                                  "<TypeDefs><T id=\"{F1000001-0000-4000-8000-000000000001}\" name=\"Q\"/></TypeDefs>"));
  ozv_test::ReportCapture capture;
  CSymbolNamespace* ns = nullptr;
  EXPECT_EQ(defs.Load("impostor2.xml", &ns), S_FALSE);
  EXPECT_EQ(ns, nullptr);
  EXPECT_TRUE(capture.contains("'name' -  (0x83600FAC)"));
  // The first keeps its name and is still found by its id.
  CSymbol* base = defs.manager->LookupSymbolByName(SYMBOL_NAMESPACE, "SimBase", nullptr);
  ASSERT_TRUE(base);
  EXPECT_STREQ(base->GetDescription(), "Test base");
}

struct BadDoc {
  const char* name;
  const char* body;
  const char* fifthLine;
  bool passTwo = false;
};

TEST(SymbolManager, DefinitionErrorsAreReportedOncePerDocument) {
  const BadDoc cases[] = {
      {"dup", "<TypeDefs><T id=\"{B5421CBE-AA08-495D-A1FE-34B9E402CA2E}\" name=\"Again\"/></TypeDefs>",
       "Error:  'T' -  (0x83600FAC)"},
      {"type", "<PropertyDefs><P id=\"{F2000001-0000-4000-8000-000000000001}\" name=\"P\" type=\"Nope\"/></PropertyDefs>",
       "Error:  'type' -  (0x83600FB1)"},
      {"notype", "<PropertyDefs><P id=\"{F2000001-0000-4000-8000-000000000002}\" name=\"P\"/></PropertyDefs>",
       "Error:  'P' -  (0x83600FB1)"},
      {"serialize",
       "<PropertyDefs><P id=\"{F2000001-0000-4000-8000-000000000003}\" name=\"P\" type=\"LONG\" serialize=\"in, bogus\"/></PropertyDefs>",
       "Error:  'serialize' -  (0x83600FA9)"},
      {"element", "<Unknown/>", "Error:  'Unknown' -  (0x83600FAF)"},
      {"twice", "<TypeDefs/><TypeDefs/>", "Error:  'TypeDefs' -  (0x83600FAF)"},
      {"noid", "<TypeDefs><T name=\"X\"/></TypeDefs>", "Error:  'T' -  (0x83600FA1)"},
      {"enum", "<PropertyDefs><P id=\"{F2000001-0000-4000-8000-000000000004}\" name=\"P\" type=\"LONG\"><EnumDef/></P></PropertyDefs>",
       "Error:  'P' -  (0x83600FA8)"},
      {"member", "<SetDefs><S id=\"{F2000002-0000-4000-8000-000000000001}\" name=\"S\"><Property name=\"Nothing\"/></S></SetDefs>",
       "Error:  'Property' -  (0x83600FB0)", true},
  };
  for (const BadDoc& c : cases) {
    SCOPED_TRACE(c.name);
    DefsScope defs;
    ASSERT_EQ(defs.Load("base.xml"), S_OK);
    const std::string file = std::string(c.name) + ".xml";
    defs.Write(file, Doc("{F2000000-0000-4000-8000-000000000001}", c.name,
                         std::string(c.body) + (c.passTwo ? "" : "<TypeDefs><T name=\"second error\"/></TypeDefs>")));
    ozv_test::ReportCapture capture;
    EXPECT_EQ(defs.Load(file.c_str()), S_FALSE);
    ASSERT_EQ(capture.count(DEBUGR_LEVEL_ERROR), 1);
    const std::string report = capture.reports()[0].text;
    EXPECT_NE(report.find("VavodXML Symbol Parser Error\r\nSource: " + defs.Defs() + "\\" + file + "\r\nLine:   1\r\n"
                          "Column: 0\r\n" + c.fifthLine + "\r\n\r\n\r\n"),
              std::string::npos)
        << report;
  }
}

TEST(SymbolManager, ABadCardinalityIsReportedButKeepsTheProperty) {
  DefsScope defs;
  ASSERT_EQ(defs.Load("base.xml"), S_OK);
  defs.Write("card.xml", Doc("{F3000000-0000-4000-8000-000000000001}", "Card",
                             "<PropertyDefs><P id=\"{F3000001-0000-4000-8000-000000000001}\" name=\"P\" type=\"LONG\" "
                             "cardinality=\"MULTIPLE\"/><P id=\"{F3000001-0000-4000-8000-000000000002}\" name=\"Q\" "
                             "type=\"LONG\" cardinality=\"many\"/><P id=\"{F3000001-0000-4000-8000-000000000003}\" name=\"R\" "
                             "type=\"Nope\"/></PropertyDefs>"));
  ozv_test::ReportCapture capture;
  EXPECT_EQ(defs.Load("card.xml"), S_FALSE);
  // The first report uses up the document's one report.
  EXPECT_EQ(capture.count(DEBUGR_LEVEL_ERROR), 1);
  EXPECT_TRUE(capture.contains("(0x00000FC0)"));
  EXPECT_FALSE(Prop(defs.manager, "Card.R"));
  ASSERT_TRUE(Prop(defs.manager, "Card.P"));
  EXPECT_EQ(Prop(defs.manager, "Card.P")->GetCardinality(), CARDINALITY_MULTIPLE);
  ASSERT_TRUE(Prop(defs.manager, "Card.Q"));
  EXPECT_EQ(Prop(defs.manager, "Card.Q")->GetCardinality(), CARDINALITY_SINGLE);
}

TEST(SymbolManager, MalformedDefinitionsAreReportedAsSyntaxErrors) {
  DefsScope defs;
  defs.Write("broken.xml", "<SymbolDef id=\"x\">\n<TypeDefs>\n</SymbolDef>");
  ozv_test::ReportCapture capture;
  EXPECT_EQ(defs.Load("broken.xml"), S_FALSE);
  ASSERT_EQ(capture.count(DEBUGR_LEVEL_ERROR), 1);
  const std::string report = capture.reports()[0].text;
  EXPECT_EQ(report.rfind("XML Syntax Error\r\nSource: ", 0), 0u) << report;
  EXPECT_NE(report.find("Line:   3\r\n"), std::string::npos) << report;
}

TEST(SymbolManager, EmptyDocumentEstablishesNothing) {
  DefsScope defs;
  defs.Write("empty.xml", "<SymbolDef id=\"{F4000000-0000-4000-8000-000000000001}\"><cpptext/></SymbolDef>");
  CSymbolNamespace* ns = reinterpret_cast<CSymbolNamespace*>(1);
  EXPECT_EQ(defs.Load("empty.xml", &ns), S_OK);
  EXPECT_EQ(ns, nullptr);
  EXPECT_EQ(defs.manager->FindNamespaceById(&SPID_UNDEFINED), nullptr);
}

TEST(SymbolManager, TypeHandlersAreReplacedById) {
  ManagerScope scope;
  ISimPropertyType* first = scope.Type(STID_LONG);
  int index = -1;
  ISimPropertyType* found = nullptr;
  EXPECT_EQ(scope.manager->FindTypeHandler(&STID_LONG, &found, &index), S_OK);
  EXPECT_EQ(found, first);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(scope.manager->RegisterTypeHandler(&STID_LONG, nullptr), E_POINTER);
  first->AddRef();
  EXPECT_EQ(scope.manager->RegisterTypeHandler(&STID_LONG, first), S_OK);
  scope.manager->FindTypeHandler(&STID_LONG, &found, &index);
  EXPECT_EQ(index, 17);
  static constexpr _SIMID kNone = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(scope.manager->FindTypeHandler(&kNone, &found, &index), E_FAIL);
}

TEST(SymbolManager, DefinitionFoldersAreStoredWithoutTrailingSeparators) {
  ManagerScope scope;
  ozv_test::TempFolder folder;
  const std::string path = folder.path().string();
  EXPECT_EQ(scope.manager->AddDefinitionFolder((path + "\\").c_str()), S_OK);
  ASSERT_EQ(scope.manager->DefinitionFolders().GetCount(), 1);
  EXPECT_EQ(std::string(scope.manager->DefinitionFolders()[0]), path);
  EXPECT_EQ(scope.manager->AddDefinitionFolder(path.c_str()), S_OK);
  EXPECT_EQ(scope.manager->DefinitionFolders().GetCount(), 1);
  EXPECT_EQ(scope.manager->AddDefinitionFolder((path + "\\").c_str()), S_OK);
  EXPECT_EQ(scope.manager->DefinitionFolders().GetCount(), 2);
  const std::string file = folder.write("f.txt", "x").string();
  EXPECT_EQ(scope.manager->AddDefinitionFolder(file.c_str()), SIMERR_PATH_NOT_FOUND);
  EXPECT_EQ(scope.manager->AddDefinitionFolder(""), E_INVALIDARG);
}

TEST(SymbolManager, EnumeratingPropertiesListsNoSets) {
  DefsScope defs;
  ASSERT_EQ(defs.Load("base.xml"), S_OK);
  int properties = 0, sets = 0;
  SymbolEnumHandler h{[](const SymbolInfo* info, void* user) {
                        ++*static_cast<int*>(user);
                        EXPECT_TRUE(info->typeName);
                        return 1;
                      },
                      &properties};
  defs.manager->EnumSymbols(SYMBOL_PROPERTY, &h);
  h.user = &sets;
  h.callback = [](const SymbolInfo* info, void* user) {
    ++*static_cast<int*>(user);
    EXPECT_EQ(info->cardinality, -1);
    return 1;
  };
  defs.manager->EnumSymbols(SYMBOL_SET, &h);
  EXPECT_EQ(properties, 15);
  EXPECT_EQ(sets, 4);
  EXPECT_EQ(ListNamespaceProperties(nullptr), E_FAIL);
}

}  // namespace
