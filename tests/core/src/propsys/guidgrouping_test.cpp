// Groupings and regionalizations: weights and their normalisation, the
// weighted choice with its rescaled draw, region lists, and the reports of
// bad documents.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "tests/core/src/propsys/guidrepo_fixture.h"

namespace {

using namespace ozv_guidrepo_test;

class GuidGroupingTest : public RepoTest {
 protected:
  // Loads section A; expects success or failure.
  void Load(DocBuilder& b, bool ok = true) {
    EXPECT_EQ(repo.InitializeFromPropertySet(b.doc(), &SSID_SECTION_A), ok);
  }
  TestRepository repo;
};

TEST_F(GuidGroupingTest, WeightsOneAndThreeGiveAQuarterAndThreeQuarters) {
  DocBuilder b;
  ISimPropertySet* s = b.Section();
  b.Leaf(s, kL1);
  b.Leaf(s, kL2);
  ISimPropertySet* g = b.Child(s, SSID_GROUPING, kG1);
  b.Ref(g, kL1, 1.0f);
  b.Ref(g, kL2, 3.0f);
  ozv_test::ReportCapture reports;
  Load(b);
  CGuidRepositoryGrouping grouping;
  ASSERT_TRUE(grouping.InitializeFromPropertySet(g));
  ASSERT_EQ(grouping.Entries().GetCount(), 2);
  EXPECT_EQ(grouping.Entries().GetArray()[0].m_fWeight, 0.25f);
  EXPECT_EQ(grouping.Entries().GetArray()[1].m_fWeight, 0.75f);

  struct Case {
    float draw;
    const char* chosen;
    float passedOn;
  } cases[] = {
      {0.0f, kL1, 0.0f},
      {0.25f, kL1, 1.0f},
      {0.26f, kL2, (0.26f - 0.25f) / 0.75f},
      {1.0f, kL2, 1.0f},
  };
  for (const Case& c : cases) {
    LeafQuery q = Query(G(kG1), c.draw);
    ASSERT_TRUE(repo.ResolveEntryByProbability(&q)) << c.draw;
    EXPECT_EQ(Text(q.m_Guid), c.chosen) << c.draw;
    EXPECT_EQ(q.m_fSeen, c.passedOn) << c.draw;
  }
  EXPECT_EQ(reports.assertions(), 0);
}

TEST_F(GuidGroupingTest, AFullDrawStopsAtAPrefixThatReachesOne) {
  DocBuilder b;
  ISimPropertySet* s = b.Section();
  b.Leaf(s, kL1);
  b.Leaf(s, kL2);
  ISimPropertySet* g = b.Child(s, SSID_GROUPING, kG1);
  b.Ref(g, kL1, 1.0f);
  b.Ref(g, kL2, 1e-10f);  // the first share rounds to 1.0
  Load(b);
  LeafQuery q = Query(G(kG1), 1.0f);
  ASSERT_TRUE(repo.ResolveEntryByProbability(&q));
  EXPECT_EQ(Text(q.m_Guid), kL1);
}

TEST_F(GuidGroupingTest, ChainsRescaleTheDrawAtEachLevel) {
  DocBuilder b;
  ISimPropertySet* s = b.Section();
  b.Leaf(s, kL1);
  b.Leaf(s, kL2);
  b.Leaf(s, kL3);
  ISimPropertySet* inner = b.Child(s, SSID_GROUPING, kG1);
  b.Ref(inner, kL1, 1.0f);
  b.Ref(inner, kL2, 1.0f);
  ISimPropertySet* outer = b.Child(s, SSID_GROUPING, kG2);
  b.Ref(outer, kL3, 1.0f);
  b.Ref(outer, kG1, 1.0f);
  Load(b);
  // 0.9 falls into the second half (0.8 of it), then into its second half.
  LeafQuery q = Query(G(kG2), 0.9f);
  ASSERT_TRUE(repo.ResolveEntryByProbability(&q));
  EXPECT_EQ(Text(q.m_Guid), kL2);
  const float level1 = (0.9f - 0.5f) / 0.5f;
  EXPECT_EQ(q.m_fSeen, (level1 - 0.5f) / 0.5f);
}

TEST_F(GuidGroupingTest, BadGroupingsAreRefused) {
  struct Case {
    const char* what;
    const char* target;
    float weight;
    bool noEntry;
    const char* report;
  } cases[] = {
      {"zero weight", kL1, 0.0f, false, "Invalid relative weight (0.000000) for object!"},
      {"negative weight", kL1, -2.0f, false, "Invalid relative weight (-2.000000) for object!"},
      {"infinite weight", kL1, std::numeric_limits<float>::infinity(), false, "Invalid relative weight (inf) for object!"},
      {"self", kG1, 1.0f, false, "Loop detected in guid entries!"},
      {"no entries", kL1, 1.0f, true, "No entries for a given Guid!"},
  };
  for (const Case& c : cases) {
    DocBuilder b;
    ISimPropertySet* s = b.Section();
    b.Leaf(s, kL1);
    ISimPropertySet* g = b.Child(s, SSID_GROUPING, kG1);
    if (!c.noEntry) b.Ref(g, c.target, c.weight);
    ozv_test::ReportCapture reports;
    TestRepository local;
    EXPECT_FALSE(local.InitializeFromPropertySet(b.doc(), &SSID_SECTION_A)) << c.what;
    EXPECT_TRUE(reports.contains(c.report)) << c.what;
    EXPECT_TRUE(reports.contains("Failed to map entries!")) << c.what;
    const GUID g1 = G(kG1);
    EXPECT_FALSE(local.HasEntry(&g1)) << c.what;
  }
}

TEST_F(GuidGroupingTest, MissingPropertiesTakeTheirDefaults) {
  DocBuilder b;
  ISimPropertySet* s = b.Section();
  b.Leaf(s, kL1);
  b.Leaf(s, kL2);
  ISimPropertySet* g = b.Child(s, SSID_GROUPING, kG1);
  b.Ref(g, kL1, std::nanf(""));  // weight left out: default 1
  b.Ref(g, kL2, 1.0f);
  Load(b);
  LeafQuery q = Query(G(kG1), 0.6f);
  ASSERT_TRUE(repo.ResolveEntryByProbability(&q));
  EXPECT_EQ(Text(q.m_Guid), kL2);
}

// A regionalization R1 over three leaves: default list {L1:1, L2:1},
// region 3 {L3}, region 5 {L1:1, null:3}.
class RegionTest : public GuidGroupingTest {
 protected:
  void SetUp() override {
    GuidGroupingTest::SetUp();
    built = std::make_unique<DocBuilder>();
    b = built.get();
    ISimPropertySet* s = b->Section();
    b->Leaf(s, kL1);
    b->Leaf(s, kL2);
    b->Leaf(s, kL3);
    r = b->Child(s, SSID_REGIONALIZATION, kR1);
    ISimPropertySet* def = b->Region(r, -1);
    b->Ref(def, kL1, 1.0f);
    b->Ref(def, kL2, 1.0f);
    b->Ref(b->Region(r, 3), kL3, 2.0f);
    ISimPropertySet* five = b->Region(r, 5);
    b->Ref(five, kL1, 1.0f);
    b->Ref(five, kNull, 3.0f);
  }
  void TearDown() override {
    built.reset();
    GuidGroupingTest::TearDown();
  }
  std::unique_ptr<DocBuilder> built;
  DocBuilder* b = nullptr;
  ISimPropertySet* r = nullptr;
};

TEST_F(RegionTest, QueriesPickTheirRegionOrTheDefault) {
  ozv_test::ReportCapture reports;
  Load(*b);
  EXPECT_EQ(reports.assertions(), 0);
  struct Case {
    std::uint32_t region;
    float draw;
    const char* chosen;
    bool outOfBounds;
  } cases[] = {
      {GUID_REPOSITORY_NO_REGION, 0.75f, kL2, false},
      {0, 0.25f, kL1, false},  // no list of its own
      {3, 0.25f, kL3, false},
      {25, 0.75f, kL2, false},
      {26, 0.75f, kL2, true},
  };
  for (const Case& c : cases) {
    reports.clear();
    LeafQuery q = Query(G(kR1), c.draw, c.region);
    ASSERT_TRUE(repo.ResolveEntryByProbability(&q)) << c.region;
    EXPECT_EQ(Text(q.m_Guid), c.chosen) << c.region;
    EXPECT_EQ(reports.contains("Query region out of bounds!"), c.outOfBounds) << c.region;
    EXPECT_EQ(reports.assertions(), c.outOfBounds ? 1 : 0) << c.region;
  }
}

TEST_F(RegionTest, ANullTargetIsAChanceOfNothing) {
  Load(*b);
  ozv_test::ReportCapture reports;
  LeafQuery q = Query(G(kR1), 0.5f, 5);
  EXPECT_FALSE(repo.ResolveEntryByProbability(&q));
  EXPECT_EQ(q.m_pResult, nullptr);
  EXPECT_TRUE(reports.contains("Failed to find item when resolving GUID! ({00000000-0000-0000-0000-000000000000})"));
  q = Query(G(kR1), 0.1f, 5);
  EXPECT_TRUE(repo.ResolveEntryByProbability(&q));
}

TEST_F(RegionTest, ZeroWeightKeepsATinyShare) {
  CRegionInformation info;
  ISimPropertySet* region = b->Region(r, 7);
  b->Ref(region, kL1, 0.0f);
  CGuidRepositoryRegionalization regionalization;
  ASSERT_TRUE(regionalization.MapRegionEntries(&info, region));
  ASSERT_EQ(info.GetCount(), 1);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(info[0].m_fWeight), 0x358637BDu);
}

TEST_F(RegionTest, BadRegionsAreRefused) {
  struct Case {
    const char* what;
    void (*spoil)(DocBuilder&, ISimPropertySet*);
    std::vector<std::string> reports;
  } cases[] = {
      {"region 26", [](DocBuilder& b, ISimPropertySet* r) { b.Ref(b.Region(r, 26), kL1, 1.0f); },
       {"Invalid regiond ID!"}},
      {"region 3 twice", [](DocBuilder& b, ISimPropertySet* r) { b.Ref(b.Region(r, 3), kL1, 1.0f); },
       {"Duplicate region id detected!"}},
      {"empty region", [](DocBuilder& b, ISimPropertySet* r) { b.Region(r, 9); },
       {"No entries found for a region", "Failed to map region entries!", "Failed to process region entries!"}},
      // Refused as a grouping refuses them: shares outside 0..1 otherwise.
      {"negative weight", [](DocBuilder& b, ISimPropertySet* r) { b.Ref(b.Region(r, 9), kL1, -1.0f); },
       {"Invalid relative weight (-1.000000) for object!", "Problem while processing entry!",
        "Failed to process region entries!"}},
      {"NaN weight",
       [](DocBuilder& b, ISimPropertySet* r) {
         ISimPropertySet* ref = b.Ref(b.Region(r, 9), kL1, 1.0f);
         SimPropertySet_SetFloat(ref, &SPID_RELATIVEWEIGHT, nullptr, std::nanf(""));
       },
       {"Invalid relative weight (nan) for object!", "Failed to map region entries!"}},
      {"self", [](DocBuilder& b, ISimPropertySet* r) { b.Ref(b.Region(r, 9), kR1, 1.0f); },
       {"Failed to validate regionalization!"}},
      {"missing target", [](DocBuilder& b, ISimPropertySet* r) { b.Ref(b.Region(r, 9), kG2, 1.0f); },
       {"Regionalization {00000003-0000-4000-8000-000000000001} failed to find an entry in sub-entry (0)\n"
        "with target guid {00000002-0000-4000-8000-000000000002}!",
        "Regionalization (0x3,0x40000000,0x80,0x1000000) failed to find an entry in sub-entry (9)!",
        "Item references non-existent object!"}},
  };
  for (const Case& c : cases) {
    DocBuilder local;
    ISimPropertySet* s = local.Section();
    local.Leaf(s, kL1);
    ISimPropertySet* reg = local.Child(s, SSID_REGIONALIZATION, kR1);
    local.Ref(local.Region(reg, -1), kL1, 1.0f);
    local.Ref(local.Region(reg, 3), kL1, 1.0f);
    c.spoil(local, reg);
    ozv_test::ReportCapture reports;
    TestRepository fresh;
    EXPECT_FALSE(fresh.InitializeFromPropertySet(local.doc(), &SSID_SECTION_A)) << c.what;
    for (const std::string& text : c.reports) EXPECT_TRUE(reports.contains(text)) << c.what << ": " << text;
    const GUID r1 = G(kR1);
    EXPECT_FALSE(fresh.HasEntry(&r1)) << c.what;
  }
}

TEST_F(RegionTest, EveryRegionalizationNeedsADefaultList) {
  struct Case {
    const char* what;
    bool anyRegion;
    const char* report;
  } cases[] = {
      {"no default", true, "Failed to validate regionalization!"},
      {"no regions", false, "No region descriptions for 'Dunes' (regionalization)!"},
  };
  for (const Case& c : cases) {
    DocBuilder local;
    ISimPropertySet* s = local.Section();
    local.Leaf(s, kL1);
    ISimPropertySet* reg = local.Child(s, SSID_REGIONALIZATION, kR1);
    SimPropertySet_SetText(reg, &SPID_FRIENDLYNAME, nullptr, "Dunes");
    if (c.anyRegion) local.Ref(local.Region(reg, 4), kL1, 1.0f);
    ozv_test::ReportCapture reports;
    TestRepository fresh;
    EXPECT_FALSE(fresh.InitializeFromPropertySet(local.doc(), &SSID_SECTION_A)) << c.what;
    EXPECT_TRUE(reports.contains(c.report)) << c.what;
  }
}

TEST_F(RegionTest, HugeWeightsStillShareTheList) {
  ISimPropertySet* region = b->Region(r, 8);
  b->Ref(region, kL1, 3e38f);
  b->Ref(region, kL2, 3e38f);
  CRegionInformation info;
  CGuidRepositoryRegionalization regionalization;
  ASSERT_TRUE(regionalization.MapRegionEntries(&info, region));
  ASSERT_TRUE(regionalization.NormalizeEntries(&info));
  EXPECT_EQ(info[0].m_fWeight, 0.5f);
  EXPECT_EQ(info[1].m_fWeight, 0.5f);
}

}  // namespace
