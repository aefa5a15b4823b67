#include "tools/terrainfixture/terrainfixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/src/api/text/textnumber.h"

namespace terrain_fixture {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerDegreeNorth = 111130.5556;
constexpr double kMetresPerDegreeEast = 111319.444;

// The words of a line without its comment.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool integer(const std::string& word, long long* value) {
  const char* end = text_scan_integer(word.c_str(), 10, value);
  return end != word.c_str() && *end == '\0';
}

bool real(const std::string& word, double* value) {
  const char* end = text_scan_double(word.c_str(), value);
  return end != word.c_str() && *end == '\0' && std::isfinite(*value);
}

// Integers of words[first..], each within [lo, hi].
bool integers(const std::vector<std::string>& words, std::size_t first, long long* out, std::size_t count,
              long long lo, long long hi) {
  if (words.size() != first + count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!integer(words[first + i], &out[i]) || out[i] < lo || out[i] > hi) return false;
  return true;
}

bool fail(std::string* error, int line, const std::string& why) {
  if (error) *error = "line " + std::to_string(line) + ": " + why;
  return false;
}

void paint(std::vector<std::uint8_t>& pixels, long long x0, long long y0, long long x1, long long y1,
           std::uint8_t value) {
  for (long long y = y0; y <= y1; ++y)
    for (long long x = x0; x <= x1; ++x) pixels[static_cast<std::size_t>(y * kSize + x)] = value;
}

}  // namespace

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ParseLayers(const std::string& text, std::vector<Layer>* layers, std::string* error) {
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::vector<std::string> w = words_of(line);
    if (w.empty()) continue;
    long long n[5] = {};
    const std::string& op = w[0];
    if (op == "layer") {
      if (w.size() != 3 || !integer(w[2], &n[0]) || n[0] < 0 || n[0] > 0xFFFFFFFFll)
        return fail(error, number, "layer <name> <type>");
      layers->push_back(Layer{});
      layers->back().name = w[1];
      layers->back().type = static_cast<std::uint32_t>(n[0]);
      continue;
    }
    if (layers->empty()) return fail(error, number, "no layer started");
    Layer& layer = layers->back();
    const long long last = kSize - 1;
    if (op == "fill") {
      if (!integers(w, 1, n, 1, 0, 255)) return fail(error, number, "fill <value>");
      paint(layer.pixels, 0, 0, last, last, static_cast<std::uint8_t>(n[0]));
    } else if (op == "rect") {
      if (!integers(w, 1, n, 5, 0, 0xFFFF) || n[0] > last || n[1] > last || n[2] > last || n[3] > last ||
          n[4] > 255 || n[0] > n[2] || n[1] > n[3])
        return fail(error, number, "rect <x0> <y0> <x1> <y1> <value>");
      paint(layer.pixels, n[0], n[1], n[2], n[3], static_cast<std::uint8_t>(n[4]));
    } else if (op == "run") {
      if (!integers(w, 1, n, 4, 0, last + 1) || n[0] > last || n[1] > last || n[3] > 255 || n[2] < 1 ||
          n[1] + n[2] > kSize)
        return fail(error, number, "run <y> <x0> <count> <value>");
      paint(layer.pixels, n[1], n[0], n[1] + n[2] - 1, n[0], static_cast<std::uint8_t>(n[3]));
    } else if (op == "hole") {
      if (!integers(w, 1, n, 4, 0, last) || n[0] > n[2] || n[1] > n[3])
        return fail(error, number, "hole <x0> <y0> <x1> <y1>");
      if (layer.mask.empty()) layer.mask.assign(kSize * kSize, 0xFF);
      paint(layer.mask, n[0], n[1], n[2], n[3], 0);
    } else if (op == "dir") {
      if (!integers(w, 1, n, 1, 0, 0xFFFF)) return fail(error, number, "dir <id>");
      layer.directory = static_cast<std::uint16_t>(n[0]);
    } else if (op == "dirrect") {
      if (!integers(w, 1, n, 5, 0, 0xFFFF) || n[0] > last || n[1] > last || n[2] > last || n[3] > last ||
          n[0] > n[2] || n[1] > n[3])
        return fail(error, number, "dirrect <x0> <y0> <x1> <y1> <id>");
      if (layer.directories.empty()) layer.directories.assign(kSize * kSize, layer.directory);
      for (long long y = n[1]; y <= n[3]; ++y)
        for (long long x = n[0]; x <= n[2]; ++x)
          layer.directories[static_cast<std::size_t>(y * kSize + x)] = static_cast<std::uint16_t>(n[4]);
    } else {
      return fail(error, number, "unknown statement '" + op + "'");
    }
  }
  return true;
}

bool ParseFields(const std::string& text, std::vector<Field>* fields, std::string* error) {
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::vector<std::string> w = words_of(line);
    if (w.empty()) continue;
    if (w[0] != "field" || w.size() != 8) return fail(error, number, "field <name> <kind> and five numbers");
    Field f;
    f.name = w[1];
    if (w[2] == "plane") {
      f.kind = FieldKind::Plane;
    } else if (w[2] == "cone") {
      f.kind = FieldKind::Cone;
    } else if (w[2] == "ridge") {
      f.kind = FieldKind::Ridge;
    } else {
      return fail(error, number, "unknown field kind '" + w[2] + "'");
    }
    double* values[5] = {&f.lat0, &f.lon0, &f.base, &f.a, &f.b};
    for (int i = 0; i < 5; ++i)
      if (!real(w[3 + i], values[i])) return fail(error, number, "'" + w[3 + i] + "' is no number");
    if (std::fabs(f.lat0) >= 89.0 || std::fabs(f.lon0) > 180.0) return fail(error, number, "origin out of range");
    if (f.kind != FieldKind::Plane && f.b <= 0.0) return fail(error, number, "radius or width must be positive");
    fields->push_back(f);
  }
  return true;
}

const Layer* FindLayer(const std::vector<Layer>& layers, const std::string& name) {
  for (const Layer& l : layers)
    if (l.name == name) return &l;
  return nullptr;
}

const Field* FindField(const std::vector<Field>& fields, const std::string& name) {
  for (const Field& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

TSmartPtr<RasterDB::RasterQuad> MakeQuad(const Layer& layer, const RasterDB::RasterQuadKey& key) {
  TSmartPtr<RasterDB::RasterQuad> quad(new RasterDB::RasterQuad(key));
  std::uint8_t* pixels = quad->SetImage(IMG_8_BIT_INDEXED, kSize, kSize, kSize, kSize * kSize, 8);
  std::copy(layer.pixels.begin(), layer.pixels.end(), pixels);
  if (!layer.mask.empty()) {
    std::uint8_t* mask = quad->SetMask(kSize, kSize, kSize, kSize * kSize);
    std::copy(layer.mask.begin(), layer.mask.end(), mask);
  }
  quad->SetDirectoryId(layer.directory);
  if (!layer.directories.empty()) {
    std::uint16_t* map = quad->SetDirectoryMap(kSize, kSize);
    std::copy(layer.directories.begin(), layer.directories.end(), map);
  }
  return quad;
}

void Evaluate(const Field& f, double latDeg, double lonDeg, double* elevation, double* normal) {
  const double north = (latDeg - f.lat0) * kMetresPerDegreeNorth;
  const double east = (lonDeg - f.lon0) * kMetresPerDegreeEast * std::cos(f.lat0 * kPi / 180.0);
  double h = f.base, ge = 0.0, gn = 0.0;  // height and its gradient (east, north)
  switch (f.kind) {
    case FieldKind::Plane:
      h = f.base + f.a * east + f.b * north;
      ge = f.a;
      gn = f.b;
      break;
    case FieldKind::Cone: {
      const double r = std::hypot(east, north);
      if (r < f.b && r > 0.0) {
        h = f.base + f.a * (1.0 - r / f.b);
        ge = -f.a / f.b * east / r;
        gn = -f.a / f.b * north / r;
      } else if (r == 0.0) {
        h = f.base + f.a;
      }
      break;
    }
    case FieldKind::Ridge: {
      const double d = std::fabs(east);
      if (d < f.b) {
        h = f.base + f.a * (1.0 - d / f.b);
        ge = east > 0.0 ? -f.a / f.b : east < 0.0 ? f.a / f.b : 0.0;
      }
      break;
    }
  }
  if (elevation) *elevation = h;
  if (normal) {
    const double length = std::sqrt(ge * ge + 1.0 + gn * gn);
    normal[0] = -ge / length;
    normal[1] = 1.0 / length;
    normal[2] = -gn / length;
  }
}

void EvaluateAt(const Field& field, const QMIC& point, double* elevation, double* normal) {
  const double lon = point.m_iU / 2236962.1333333333 - 180.0;
  const double lat = 90.0 - point.m_iV / 2982616.177777778;
  Evaluate(field, lat, lon, elevation, normal);
}

double MaxSlope(const Field& f) {
  switch (f.kind) {
    case FieldKind::Plane:
      return std::hypot(f.a, f.b);
    case FieldKind::Cone:
    case FieldKind::Ridge:
      return std::fabs(f.a) / f.b;
  }
  return 0.0;
}

}  // namespace terrain_fixture
