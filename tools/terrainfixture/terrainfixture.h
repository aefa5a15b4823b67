// Terrain fixtures from text, for tests, benchmarks and fuzz seeds:
// classification layers (257 x 257 indexed rasters drawn from rectangles
// and runs, with mask holes and directory ids) and elevation fields (plane,
// cone, ridge) that answer elevation and normal at any point.
//
// Layer text, one statement a line ('#' starts a comment):
//   layer <name> <raster-quad type>    starts a layer, every pixel 0
//   fill <value>                       every pixel
//   rect <x0> <y0> <x1> <y1> <value>   pixels x0..x1, y0..y1 (inclusive)
//   run <y> <x0> <count> <value>       count pixels of row y from x0
//   hole <x0> <y0> <x1> <y1>           mask 0 there (0xFF elsewhere)
//   dir <id>                           the quad's single directory id
//   dirrect <x0> <y0> <x1> <y1> <id>   a directory map, the single id elsewhere
//
// Field text:
//   field <name> plane <lat0> <lon0> <base> <east slope> <north slope>
//   field <name> cone <lat0> <lon0> <base> <height> <radius>
//   field <name> ridge <lat0> <lon0> <base> <height> <half width>
// Metres are measured from (lat0, lon0): north = (lat - lat0) x
// 111130.5556, east = (lon - lon0) x 111319.444 x cos(lat0). A cone rises
// to base + height at its centre and reaches base at `radius`; a ridge runs
// north-south through lon0 and reaches base at `half width` east or west.
// Normals are unit vectors (east, up, north).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/src/include/tsmartptr.h"
#include "core/src/libraries/qmid/qmid.h"
#include "core/src/terrain/mesh/elevation_services.h"
#include "core/src/terrain/mesh/rasterquad.h"

namespace terrain_fixture {

constexpr int kSize = 257;

struct Layer {
  std::string name;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kSize * kSize, 0);
  std::vector<std::uint8_t> mask;         // empty: no mask
  std::vector<std::uint16_t> directories;  // empty: the single id
  std::uint16_t directory = 0;
};

enum class FieldKind { Plane, Cone, Ridge };

struct Field {
  std::string name;
  FieldKind kind = FieldKind::Plane;
  double lat0 = 0.0, lon0 = 0.0, base = 0.0;
  double a = 0.0, b = 0.0;  // plane: slopes east and north; cone: height, radius; ridge: height, half width
};

// The statements of a text; false with the line and its fault in `error`.
bool ParseLayers(const std::string& text, std::vector<Layer>* layers, std::string* error);
bool ParseFields(const std::string& text, std::vector<Field>* fields, std::string* error);
// The text of a file; empty when it cannot be read.
std::string ReadText(const std::string& path);

const Layer* FindLayer(const std::vector<Layer>& layers, const std::string& name);
const Field* FindField(const std::vector<Field>& fields, const std::string& name);

// A raster quad of a layer for one cell (format 1, 8 bits, 257 x 257).
TSmartPtr<RasterDB::RasterQuad> MakeQuad(const Layer& layer, const RasterDB::RasterQuadKey& key);

// A raster database that makes no requests: its user delivers quads by hand.
class SilentRasterQuads final : public IRasterQuadManager {
 public:
  void SetDataSource(ILegacyTmfIO*) override {}
  void CancelAllRequests() override {}
  void ClearCache() override {}
  // Owned by its user.
  void Release() override {}
  TSmartPtr<RasterDB::RasterQuadRequest> RequestRasterQuad(
      const RasterDB::RasterQuadKey&, RasterDB::RasterQuadRequest::ICompletionCallback*) override {
    return TSmartPtr<RasterDB::RasterQuadRequest>();
  }
};

// A finished request, handed straight to a completion callback.
class HandDelivery final : public RasterDB::RasterQuadRequest {
 public:
  std::int32_t GetState() const override { return state; }
  const RasterDB::RasterQuadKey& GetKey() const override { return key; }
  TSmartPtr<RasterDB::RasterQuad>* Output() override { return &quad; }

  std::int32_t state = 2;
  RasterDB::RasterQuadKey key;
  TSmartPtr<RasterDB::RasterQuad> quad;
};

// Elevation in metres and the unit normal at a position in degrees, or at a
// level-30 point.
void Evaluate(const Field& field, double latDeg, double lonDeg, double* elevation, double* normal);
void EvaluateAt(const Field& field, const QMIC& point, double* elevation, double* normal);
// The steepest slope of a field (rise over run).
double MaxSlope(const Field& field);

}  // namespace terrain_fixture
