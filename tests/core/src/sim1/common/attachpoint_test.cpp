#include "core/src/sim1/common/attachpoint.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "core/src/containers/referencepoint_iface.h"
#include "core/src/include/tsmartptr.h"
#include "core/src/sim1/common/bodyworldtransform.h"
#include "core/src/sim1/common/simworld.h"
#include "tests/core/src/sim1/common/sim1_fixture.h"

namespace sim1_test {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFeetPerMeter = 3.280839895013123;

// A model with named points; counts its references.
struct ProviderDouble final : IReferencePointDataProvider {
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  UINT GetReferencePointCount() override { return 1; }
  int GetReferencePointData(UINT id, REFERENCE_POINT_DATA* data) override {
    ++reads;
    if (id != 4) return 0;
    data->position[0] = position[0];
    data->position[1] = position[1];
    data->position[2] = position[2];
    data->name = "HoistPointPosition";
    return 1;
  }
  int GetReferencePointId(const char* name, UINT* id) override {
    if (std::string(name) != "HoistPointPosition") return 0;
    *id = 4;
    return 1;
  }
  ULONG refs = 1;
  int reads = 0;
  float position[3] = {1.0f, 2.0f, 3.0f};
};

// An object at a place, heading north, with a transform.
std::unique_ptr<ModuleSim> object_at(double latDeg, double lonDeg, double altFeet) {
  auto sim = std::make_unique<ModuleSim>(nullptr, "SimpleObject", 0);
  sim->m_pBodyWorldTransform = new SmallPitchBankBodyWorldTransform(0.0f, 1.0f);
  sim->SetLatitudeRadians(latDeg * kPi / 180.0);
  sim->SetLongitudeRadians(lonDeg * kPi / 180.0);
  sim->SetAltitudeFeet(altFeet);
  return sim;
}

// Feet of latitude to degrees.
double north_degrees(double feet) { return feet / g_WorldConstants.PolarRadius * 180.0 / kPi; }

class AttachPointTest : public Sim1Test {};

TEST_F(AttachPointTest, SpringMeasuresAndPullsOnlyWhenStretched) {
  struct Case {
    const char* name;
    double bNorthFeet, bUpFeet, bLonDeg, aLonDeg;
    float rest;
    double distance, stretch, direction, vertical, force;
  };
  const Case cases[] = {
      {"slack rope", 149.0, 0.0, 0.0, 0.0, 150.0f, 149.0, -1.0, 0.0, 0.0, 0.0},
      {"stretched north", 160.0, 0.0, 0.0, 0.0, 150.0f, 160.0, 10.0, 0.0, 0.0, 20.0},
      {"B straight above", 0.0, 200.0, 0.0, 0.0, 150.0f, 200.0, 50.0, 0.0, -kPi / 2, 100.0},
  };
  for (const Case& c : cases) {
    auto a = object_at(0.0, c.aLonDeg, 1000.0);
    auto b = object_at(north_degrees(c.bNorthFeet), c.bLonDeg, 1000.0 + c.bUpFeet);
    CAttachPoint pa(a.get(), std::array<float, 3>{}.data());
    CAttachPoint pb(b.get(), std::array<float, 3>{}.data());
    TSmartPtr<CSimAttachment> link = new CSimAttachment(&pa, &pb, c.rest, 2.0f, 0.0f);
    double f[3] = {9, 9, 9};
    double m[3] = {9, 9, 9};
    EXPECT_EQ(link->CalculateForce(a.get(), nullptr, f, m), 1) << c.name;
    EXPECT_NEAR(link->GetTotalDistance(), c.distance, 1e-3) << c.name;
    EXPECT_NEAR(link->GetStretchDistance(), c.stretch, 1e-3) << c.name;
    EXPECT_NEAR(link->GetDirectionTo(), c.direction, 1e-9) << c.name;
    EXPECT_NEAR(link->GetVerticalDirectionTo(), c.vertical, 1e-9) << c.name;
    EXPECT_NEAR(link->GetTotalForce(), c.force, 2e-3) << c.name;
    const double* u = link->GetUnitDirection();
    const double expect[3] = {u[0] * link->GetTotalForce(), u[1] * link->GetTotalForce(),
                              u[2] * link->GetTotalForce()};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[i], expect[i], 1e-6) << c.name;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m[i], 0.0) << c.name;
  }
}

TEST_F(AttachPointTest, TheMeridianAt180DegreesIsNoGap) {
  auto a = object_at(0.0, 179.9999, 0.0);
  auto b = object_at(0.0, -179.9999, 0.0);
  const float zero[3] = {};
  CAttachPoint pa(a.get(), zero);
  CAttachPoint pb(b.get(), zero);
  TSmartPtr<CSimAttachment> link = new CSimAttachment(&pa, &pb, 150.0f, 1.0f, 0.0f);
  double f[3];
  double m[3];
  link->CalculateForce(a.get(), nullptr, f, m);
  const double expected = 0.0002 * kPi / 180.0 * g_WorldConstants.EquatorialRadius;
  EXPECT_NEAR(link->GetTotalDistance(), expected, 0.5);
  EXPECT_NEAR(link->GetDirectionTo(), kPi / 2, 1e-6);  // B lies east of A
}

TEST_F(AttachPointTest, BTakesAsMeasurementAndMomentsAreAboutTheReferencePoint) {
  auto a = object_at(0.0, 0.0, 0.0);
  auto b = object_at(north_degrees(110.0), 0.0, 0.0);
  const float offsetA[3] = {1.0f, 0.0f, 0.0f};
  const float offsetB[3] = {0.0f, 2.0f, 0.0f};
  CAttachPoint pa(a.get(), offsetA);
  CAttachPoint pb(b.get(), offsetB);
  TSmartPtr<CSimAttachment> link = new CSimAttachment(&pa, &pb, 100.0f, 3.0f, 0.0f);
  double fa[3];
  double ma[3];
  ASSERT_EQ(link->CalculateForce(a.get(), nullptr, fa, ma), 1);
  const double measured = link->GetTotalDistance();
  // B moves on, but its call takes A's measurement.
  b->SetLatitudeRadians(north_degrees(500.0) * kPi / 180.0);
  const float r0[3] = {0.0f, 0.5f, 0.0f};
  double fb[3];
  double mb[3];
  ASSERT_EQ(link->CalculateForce(b.get(), r0, fb, mb), 1);
  EXPECT_EQ(link->GetTotalDistance(), measured);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(fb[i], -fa[i], 1e-9);
  // r x F with r = offset - reference point.
  const double ra[3] = {1.0, 0.0, 0.0};
  EXPECT_NEAR(ma[0], ra[1] * fa[2] - ra[2] * fa[1], 1e-9);
  EXPECT_NEAR(ma[1], ra[2] * fa[0] - ra[0] * fa[2], 1e-9);
  EXPECT_NEAR(ma[2], ra[0] * fa[1] - ra[1] * fa[0], 1e-9);
  EXPECT_LT(ma[1], 0.0);
  const double rb[3] = {0.0, 1.5, 0.0};
  EXPECT_NEAR(mb[0], rb[1] * fb[2] - rb[2] * fb[1], 1e-9);
  EXPECT_NEAR(mb[2], rb[0] * fb[1] - rb[1] * fb[0], 1e-9);

  // Neither end: no force, nothing written.
  ModuleSim stranger(nullptr, "SimpleObject", 0);
  double f[3] = {7, 7, 7};
  double m[3] = {7, 7, 7};
  EXPECT_EQ(link->CalculateForce(&stranger, nullptr, f, m), 0);
  expect_reports({"INVALID SIM"});
  EXPECT_EQ(f[0], 7.0);
  EXPECT_EQ(link->GetTotalForce(), 0.0);
}

TEST_F(AttachPointTest, CoincidentPointsGiveNoForceAndKeepTheLastDirection) {
  auto a = object_at(0.0, 0.0, 0.0);
  auto b = object_at(north_degrees(10.0), 0.0, 0.0);
  const float zero[3] = {};
  CAttachPoint pa(a.get(), zero);
  CAttachPoint pb(b.get(), zero);
  TSmartPtr<CSimAttachment> link = new CSimAttachment(&pa, &pb, 0.0f, 5.0f, 1.0f);
  link->m_bfForceType = ATTACHMENT_PULLS | ATTACHMENT_PUSHES;
  double f[3];
  double m[3];
  link->CalculateForce(a.get(), nullptr, f, m);
  EXPECT_GT(link->GetTotalForce(), 0.0);
  b->SetLatitudeRadians(0.0);
  link->CalculateForce(a.get(), nullptr, f, m);
  EXPECT_EQ(link->GetTotalDistance(), 0.0);
  EXPECT_EQ(link->GetTotalForce(), 0.0);
  EXPECT_EQ(link->GetDirectionTo(), 0.0);
  EXPECT_EQ(link->GetUnitDirection()[2], 1.0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(std::isnan(f[i]) || std::isnan(m[i]));
}

TEST_F(AttachPointTest, DampingAddsTheClosingSpeed) {
  auto a = object_at(0.0, 0.0, 0.0);
  auto b = object_at(north_degrees(110.0), 0.0, 0.0);
  b->GetWorldVelocity()->z = 4.0;  // B moves away north
  const float zero[3] = {};
  CAttachPoint pa(a.get(), zero);
  CAttachPoint pb(b.get(), zero);
  TSmartPtr<CSimAttachment> link = new CSimAttachment(&pa, &pb, 100.0f, 2.0f, 0.5f);
  double f[3];
  double m[3];
  link->CalculateForce(a.get(), nullptr, f, m);
  EXPECT_NEAR(link->GetTotalForce(), 4.0 * 0.5 + 2.0 * 10.0, 1e-3);
  link->SetZeroReferenceDistance(-1.0f);
  expect_reports({"fZeroRefDistance >= 0"});
}

TEST_F(AttachPointTest, TheCfgEntryThenTheReferencePointThenTheDefaultDecide) {
  struct Case {
    const char* entry;  // null: no key
    bool provider;
    bool withDefault;
    int kind;           // -1 empty
    float x, y, z;
  };
  const float offset[3] = {0.5f, 0.25f, 0.125f};
  const float def[3] = {10.0f, 20.0f, 30.0f};
  const Case cases[] = {
      {"3, 1, 2", true, true, 0, 1.5f, 2.25f, 3.125f},  // longitudinal, lateral, vertical
      {"3, 1, 2, 7, 8", false, false, 0, 1.5f, 2.25f, 3.125f},
      {"3 1 2", false, false, 0, 1.5f, 2.25f, 3.125f},
      {"3, 1", true, true, 1, 0, 0, 0},
      {"3, 1", false, true, -1, 0, 0, 0},  // a name without a model: empty
      {"nan, 1, 2", true, false, 1, 0, 0, 0},
      {"", true, true, 1, 0, 0, 0},
      {nullptr, true, true, 1, 0, 0, 0},
      {"x", false, false, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string path =
        write_cfg("hoist.cfg", c.entry ? std::string("[HoistPoint]\nPosition=") + c.entry + "\n" : "[General]\n");
    ProviderDouble provider;
    CAttachPointFixedData record;
    CAttachPointFixedData::Init(&record, c.provider ? &provider : nullptr, "HoistPointPosition", path.c_str(),
                                "HoistPoint", "Position", offset, c.withDefault ? def : nullptr);
    const char* label = c.entry ? c.entry : "(none)";
    if (c.kind < 0) {
      EXPECT_TRUE(record.IsEmpty()) << label;
      continue;
    }
    EXPECT_EQ(record.kind, c.kind) << label;
    if (c.kind == 1) {
      EXPECT_EQ(record.referenceId, 4u) << label;
      continue;
    }
    EXPECT_FLOAT_EQ(record.position[0], c.x) << label;
    EXPECT_FLOAT_EQ(record.position[1], c.y) << label;
    EXPECT_FLOAT_EQ(record.position[2], c.z) << label;
  }
  // Without a name or a model, only the default is left.
  CAttachPointFixedData record;
  CAttachPointFixedData::Init(&record, nullptr, nullptr, "none.cfg", "HoistPoint", "Position", nullptr, def);
  EXPECT_EQ(record.position[2], 30.0f);
  CAttachPointFixedData::Init(&record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  expect_reports({"pszCfgFile"});
  EXPECT_TRUE(record.IsEmpty());
  EXPECT_EQ(record.CreateAttachPoint(nullptr), nullptr);
}

TEST_F(AttachPointTest, FollowingPointsKeepTheModelAndOthersReadItOnce) {
  ModuleSim sim(nullptr, "SimpleObject", 0);
  ProviderDouble provider;
  for (int follow : {1, 0}) {
    {
      CAttachPoint point(&sim, &provider, 4, follow);
      EXPECT_EQ(provider.refs, 2u);
      point.UpdatePosition();
      EXPECT_NEAR(point.GetOffset()[2], 3.0 * kFeetPerMeter, 1e-5);
      EXPECT_EQ(point.GetProvider() != nullptr, follow == 1);
      EXPECT_EQ(provider.refs, follow ? 2u : 1u);
      provider.position[2] = 6.0f;
      point.UpdatePosition();
      EXPECT_NEAR(point.GetOffset()[2], (follow ? 6.0 : 3.0) * kFeetPerMeter, 1e-5);
      provider.position[2] = 3.0f;
    }
    EXPECT_EQ(provider.refs, 1u);
  }
  // Made from a reference-point record, the point follows the model.
  {
    ModuleSim modelled(nullptr, "SimpleObject", 0);
    provider.AddRef();  // the reference the object keeps, released with it
    modelled.m_spReferencePointDataProvider = &provider;
    CAttachPointFixedData record;
    CAttachPointFixedData::Init(&record, &provider, "HoistPointPosition", nullptr, nullptr, nullptr, nullptr, nullptr);
    std::unique_ptr<CAttachPoint> point(record.CreateAttachPoint(&modelled));
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetFollow(), 1);
    EXPECT_EQ(point->GetProvider(), &provider);
    point->UpdatePosition();
    EXPECT_EQ(point->GetProvider(), &provider);
  }
  EXPECT_EQ(provider.refs, 1u);
  CAttachPoint none(&sim, nullptr);
  expect_reports({"Invalid offset"});
  EXPECT_EQ(none.GetOffset()[0], 0.0f);
}

}  // namespace
}  // namespace sim1_test
