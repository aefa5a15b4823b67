// GUID repository: loading documents in either form, sections and the
// entry that stops one, registration, lookups and resolution.
#include <gtest/gtest.h>

#include "core/src/propsys/simpropfile.h"
#include "tests/core/src/propsys/guidrepo_fixture.h"
#include "tests/core/temp_folder.h"

namespace {

using namespace ozv_guidrepo_test;

class GuidRepositoryTest : public RepoTest {};

// Two leaves and a grouping over them in section A; one leaf in section B.
void BuildSmallDocument(DocBuilder& b) {
  ISimPropertySet* a = b.Section(SSID_SECTION_A);
  b.Leaf(a, kL1);
  b.Leaf(a, kL2);
  ISimPropertySet* g = b.Child(a, SSID_GROUPING, kG1);
  b.Ref(g, kL1, 1.0f);
  b.Ref(g, kL2, 3.0f);
  b.Leaf(b.Section(SSID_SECTION_B), kL3);
}

TEST_F(GuidRepositoryTest, DocumentsLoadFromXmlAndSpb) {
  ozv_test::TempFolder folder(true);
  DocBuilder b;
  BuildSmallDocument(b);
  ASSERT_EQ(SimPropertySet_WriteFile(b.doc(), "repo.xml", 0, nullptr), S_OK);
  ASSERT_EQ(SimPropertySet_WriteFile(b.doc(), "bin.spb", WRITE_BINARY, nullptr), S_OK);
  const _SIMID* sections[] = {&SSID_SECTION_A, &SSID_SECTION_B};
  // "bin" without extension finds the binary form.
  for (const char* name : {"repo.xml", "bin.spb", "bin"}) {
    ozv_test::ReportCapture reports;
    TestRepository repo;
    EXPECT_TRUE(repo.InitializeFromFile(name, sections, 2)) << name;
    EXPECT_EQ(reports.assertions(), 0) << name;
    EXPECT_EQ(repo.GetEntryCount(), 4) << name;
    for (const char* g : {kL1, kL2, kL3, kG1}) {
      const GUID guid = G(g);
      EXPECT_TRUE(repo.HasEntry(&guid)) << name << " " << g;
    }
    LeafQuery q = Query(G(kG1), 0.26f);
    ASSERT_TRUE(repo.ResolveEntryByProbability(&q)) << name;
    EXPECT_EQ(Text(q.m_Guid), kL2);
  }
}

TEST_F(GuidRepositoryTest, FileFailuresAreReported) {
  ozv_test::TempFolder folder(true);
  DocBuilder b;
  BuildSmallDocument(b);
  ASSERT_EQ(SimPropertySet_WriteFile(b.doc(), "repo.xml", 0, nullptr), S_OK);
  const _SIMID* sections[] = {&SSID_SECTION_A, &SSID_OTHER, &SSID_SECTION_B};
  {
    ozv_test::ReportCapture reports;
    TestRepository repo;
    EXPECT_FALSE(repo.InitializeFromFile("missing.xml", sections, 1));
    EXPECT_TRUE(reports.contains("Failed to read .XML!"));
    EXPECT_FALSE(repo.InitializeFromFile(std::string(300, 'a').c_str(), sections, 1));
    EXPECT_TRUE(reports.contains("Failed to create path to .XML!"));
  }
  // A missing section fails the load; the sections after it still load.
  ozv_test::ReportCapture reports;
  TestRepository repo;
  EXPECT_FALSE(repo.InitializeFromFile("repo.xml", sections, 3));
  EXPECT_TRUE(reports.contains("Failed to find desired section!"));
  EXPECT_TRUE(reports.contains("Failed to initialize from property set 1!"));
  const GUID l3 = G(kL3);
  EXPECT_TRUE(repo.HasEntry(&l3));
}

TEST_F(GuidRepositoryTest, FirstBadEntryStopsItsSectionOnly) {
  DocBuilder b;
  ISimPropertySet* a = b.Section(SSID_SECTION_A);
  b.Leaf(a, kL1);
  b.Leaf(a, "not a guid");
  b.Leaf(a, kL2);
  b.Leaf(b.Section(SSID_SECTION_B), kL3);
  ozv_test::ReportCapture reports;
  TestRepository repo;
  EXPECT_FALSE(repo.InitializeFromPropertySet(b.doc(), &SSID_SECTION_A));
  EXPECT_TRUE(repo.InitializeFromPropertySet(b.doc(), &SSID_SECTION_B));
  EXPECT_TRUE(reports.contains("Failed to initialize new item from property set!"));
  EXPECT_EQ(repo.GetEntryCount(), 2);
  const GUID l2 = G(kL2);
  EXPECT_FALSE(repo.HasEntry(&l2));
}

// Each bad section with the reports it must give.
TEST_F(GuidRepositoryTest, BadEntriesAreReported) {
  struct Case {
    const char* what;
    void (*build)(DocBuilder&, ISimPropertySet*);
    std::vector<std::string> reports;
  } cases[] = {
      {"forward reference",
       [](DocBuilder& b, ISimPropertySet* s) {
         b.Ref(b.Child(s, SSID_GROUPING, kG1), kL1, 1.0f);
         b.Leaf(s, kL1);
       },
       {"Item references non-existent object! ({00000002-0000-4000-8000-000000000001})",
        "GiudEntry (0x2,0x40000000,0x80,0x1000000) failed to find an entry in sub-entry (0)!"}},
      {"duplicate",
       [](DocBuilder& b, ISimPropertySet* s) {
         b.Leaf(s, kL1);
         b.Leaf(s, kL1);
       },
       {"Duplicate Guid detected! ({00000001-0000-4000-8000-000000000001})", "Failed to register new item!"}},
      {"no name", [](DocBuilder& b, ISimPropertySet* s) { b.Leaf(s, nullptr); },
       {"Failed to ID for entry!", "Failed to initialize new item from property set!"}},
      {"name too long",
       [](DocBuilder& b, ISimPropertySet* s) { b.Leaf(s, "{00000001-0000-4000-8000-000000000001}x"); },
       {"Failed to initialize new item from property set!"}},
      {"unknown kind", [](DocBuilder& b, ISimPropertySet* s) { b.Child(s, SSID_OTHER, kL1); },
       {"Failed to allocate new item!"}},
  };
  for (const Case& c : cases) {
    DocBuilder b;
    c.build(b, b.Section());
    ozv_test::ReportCapture reports;
    TestRepository repo;
    EXPECT_FALSE(repo.InitializeFromPropertySet(b.doc(), &SSID_SECTION_A)) << c.what;
    for (const std::string& r : c.reports) EXPECT_TRUE(reports.contains(r)) << c.what << ": " << r;
  }
}

TEST_F(GuidRepositoryTest, EmptySectionLoadsWithAnAssertion) {
  DocBuilder b;
  b.Section();
  ozv_test::ReportCapture reports;
  TestRepository repo;
  EXPECT_TRUE(repo.InitializeFromPropertySet(b.doc(), &SSID_SECTION_A));
  EXPECT_TRUE(reports.contains("uObjectCount != 0"));
}

TEST_F(GuidRepositoryTest, UnknownGuidLeavesTheResultAlone) {
  DocBuilder b;
  ISimPropertySet* s = b.Section();
  b.Leaf(s, kL1);
  TestRepository repo;
  ozv_test::ReportCapture reports;
  ASSERT_TRUE(repo.InitializeFromPropertySet(b.doc(), &SSID_SECTION_A));
  LeafQuery q = Query(G(kL2), 0.5f);
  EXPECT_FALSE(repo.ResolveEntryByProbability(&q));
  EXPECT_EQ(q.m_pResult, nullptr);
  EXPECT_TRUE(reports.contains("Failed to find item when resolving GUID! ({00000001-0000-4000-8000-000000000002})"));
  // Probabilities 0 and 1 are valid draws.
  for (float p : {0.0f, 1.0f}) {
    reports.clear();
    LeafQuery direct = Query(G(kL1), p);
    EXPECT_TRUE(repo.ResolveEntryByProbability(&direct));
    EXPECT_EQ(reports.assertions(), 0);
  }
}

TEST_F(GuidRepositoryTest, RegisterItemRefusesADuplicateAndTheRepositoryDeletesWhatItHolds) {
  const int before = CGuidRepositoryGrouping::GetMemoryPool().GetAllocatedCount();
  {
    DocBuilder b;
    ISimPropertySet* s = b.Section();
    b.Leaf(s, kL1);
    b.Ref(b.Child(s, SSID_GROUPING, kG1), kL1, 1.0f);
    TestRepository repo;
    ASSERT_TRUE(repo.InitializeFromPropertySet(b.doc(), &SSID_SECTION_A));
    EXPECT_EQ(CGuidRepositoryGrouping::GetMemoryPool().GetAllocatedCount(), before + 1);
    Leaf* mine = new Leaf;
    ISimPropertySet* named = b.Leaf(b.Section(SSID_SECTION_B), kL1);
    ASSERT_TRUE(mine->InitializeFromPropertySet(named));
    ozv_test::ReportCapture reports;
    EXPECT_FALSE(repo.RegisterItem(mine));
    EXPECT_TRUE(reports.contains("Duplicate Guid detected!"));
    mine->Delete();  // still the caller's
  }
  EXPECT_EQ(CGuidRepositoryGrouping::GetMemoryPool().GetAllocatedCount(), before);
}

}  // namespace
