// Quad-mesh cells: the grid that tiles the earth at levels 0..30, the
// level-30 integer coordinates (QMIC) whose upper bits name the cell of
// every coarser level, packed cell keys and the parent cells that cover a
// list of cells.
#pragma once

#include <cstdint>

#include "core/src/api/debugr.h"
#include "core/src/include/tvector.h"

// Level-30 units per 360 degrees of longitude (eastward from 180 W) and per
// 180 degrees of latitude (southward from the north pole).
constexpr std::int32_t QmicPer360Lon_c = 0x30000000;
constexpr std::int32_t QmicPer180Lat_c = 0x20000000;

struct LATLONALT;

// A cell: column u (wrapping east-west), row v (from the north), level.
struct QMIC;

class QMID {
 public:
  constexpr QMID() = default;
  constexpr QMID(std::int32_t u, std::int32_t v, std::int32_t level) : m_iU(u), m_iV(v), m_iLevel(level) {}

  // Child 0 (2u, 2v), 1 (2u + 1, 2v), 2 (2u, 2v + 1), 3 (2u + 1, 2v + 1) of
  // the next level; another index is reported and taken as 0.
  void GetChild(QMID* child, int index) const;
  // The larger of the east-west and north-south extents in metres (the
  // north-south one on a tie); 0 for a level outside 0..31.
  float GetCellSizeInMeters() const;
  // True when the two cells are equal or one lies inside the other.
  bool IsRelated(const QMID& other) const;
  // Level 0..31, u and v at least 0 and below 2^level: the cells a packed
  // key can hold.
  bool IsValid() const;

  constexpr std::int32_t GetAdjU() const { return m_iU; }
  constexpr std::int32_t GetAdjV() const { return m_iV; }
  constexpr std::int32_t GetLevel() const { return m_iLevel; }

  friend constexpr bool operator==(const QMID&, const QMID&) = default;

  // True when the position's latitude and longitude fall in this cell
  // (altitude ignored); a cell of a level outside 0..30 holds nothing.
  bool ContainsLatLonAlt(const LATLONALT& position) const;

  // The cell one level up: (u / 2, v / 2, level - 1).
  QMID GetParent() const { return QMID(m_iU / 2, m_iV / 2, m_iLevel - 1); }
  // Which child of its ancestor at `level` this cell lies in: 1 for an odd
  // column bit, plus 2 for an odd row bit at that depth.
  int GetBranch(int level) const;
  // The neighbour one row north (row 0 wraps to the last row) and one column
  // east (the last column wraps to column 0), at the same level.
  QMID GetNeighborN() const;
  QMID GetNeighborE() const;
  int GetNeighborE(QMID* out) const {
    *out = GetNeighborE();
    return 1;
  }

  // The level-30 point of a corner: 0 (u, v), 1 (u + 1, v), 2 (u, v + 1),
  // 3 (u + 1, v + 1). Another corner is reported and taken as 0.
  QMIC GetCornerQmic(int corner) const;

  // Columns and rows of the grid at a level (0..31); 0 outside.
  static std::uint32_t GridColumns(int level);
  static std::uint32_t GridRows(int level);

  // The cell of `level` (0..30) that holds the point given in degrees.
  static QMID FromLatLonDeg(double latDeg, double lonDeg, int level);
  // The cells of `level` that hold the north-west and the south-east corner
  // of the square of half-side `radius` metres around `center`.
  static void CornersAround(const LATLONALT& center, int level, double radius, QMID* northWest,
                            QMID* southEast);

 private:
  std::int32_t m_iU = 0;
  std::int32_t m_iV = 0;
  std::int32_t m_iLevel = 0;
};

// A level-30 position; the cell of level L is (u >> (30 - L), v >> (30 - L)).
struct QMIC {
  std::int32_t m_iU = 0;
  std::int32_t m_iV = 0;

  // The same position with u taken modulo one turn of longitude and v
  // modulo the pole-to-pole span.
  QMIC Normalized() const {
    QMIC P;
    P.m_iU = m_iU % QmicPer360Lon_c;
    if (P.m_iU < 0) P.m_iU += QmicPer360Lon_c;
    P.m_iV = m_iV % QmicPer180Lat_c;
    if (P.m_iV < 0) P.m_iV += QmicPer180Lat_c;
    OZV_ASSERT(P.m_iU < QmicPer360Lon_c);
    OZV_ASSERT(P.m_iU >= 0);
    OZV_ASSERT(P.m_iV < QmicPer180Lat_c);
    OZV_ASSERT(P.m_iV >= 0);
    return P;
  }

  friend constexpr bool operator==(const QMIC&, const QMIC&) = default;

  // The level-30 point of a position in degrees, rounded to the nearest
  // unit. The caller keeps latitude in [-90, 90] and longitude in
  // [-180, 180]; nothing is wrapped here.
  static QMIC FromLatLonDeg(double latDeg, double lonDeg) {
    QMIC q;
    q.m_iU = static_cast<std::int32_t>((lonDeg + 180.0) * 2236962.1333333333 + 0.5);
    q.m_iV = static_cast<std::int32_t>((90.0 - latDeg) * 2982616.177777778 + 0.5);
    return q;
  }
};

// A position as fractions of the grid: u of 480 degrees of longitude from
// 180 W, v of 360 degrees of latitude from the north pole.
struct QMC {
  double m_dU = 0.0;
  double m_dV = 0.0;

  // Reports a latitude outside [-90, 90] or a longitude outside
  // [-270, 270], and converts as given.
  static QMC FromLatLonDeg(double latDeg, double lonDeg);
};

// Packed cell keys: the marker bit pair "10" above two interleaved bits per
// level (row bit upper, column bit lower), so that a deeper cell's key is
// larger and the keys of one level follow the quad tree; the whole world is
// 2. T is std::uint32_t (levels 0..15) or std::uint64_t (levels 0..31).
template <typename T>
class TPACKEDQMID {
 public:
  static constexpr int MAX_LEVEL = static_cast<int>(sizeof(T) * 4) - 1;

  // 0 (with a report) for a level the width cannot hold.
  static T FromLevelRowColumn(int level, std::uint32_t row, std::uint32_t column) {
    if (level < 0 || level > MAX_LEVEL) {
      OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Inadequate precision to represent the desired QMID level");
      return 0;
    }
    T packed = static_cast<T>(T{2} << (2 * level));
    for (int k = 0; k < level; ++k) {
      packed |= static_cast<T>(T{(row >> k) & 1u} << (2 * k + 1));
      packed |= static_cast<T>(T{(column >> k) & 1u} << (2 * k));
    }
    return packed;
  }
  static T FromQmid(const QMID& cell) {
    return FromLevelRowColumn(cell.GetLevel(), static_cast<std::uint32_t>(cell.GetAdjV()),
                              static_cast<std::uint32_t>(cell.GetAdjU()));
  }

  // L when bit 2L + 1 is the highest set odd bit above bit 1; 0 otherwise.
  static int Level(T packed) {
    for (int level = MAX_LEVEL; level >= 1; --level)
      if ((packed >> (2 * level + 1)) & 1u) return level;
    return 0;
  }

  static QMID ToQmid(T packed) {
    const int level = Level(packed);
    std::int32_t u = 0, v = 0;
    for (int k = 0; k < level; ++k) {
      v |= static_cast<std::int32_t>(((packed >> (2 * k + 1)) & 1u) << k);
      u |= static_cast<std::int32_t>(((packed >> (2 * k)) & 1u) << k);
    }
    return QMID(u, v, level);
  }
};

constexpr int QMID_PARENTS_MAX = 8;

// The cells of a scenery area, or the parents of a request, as 32-bit keys.
struct PACKED_QMID_PARENTS {
  std::uint32_t count = 0;
  std::uint32_t cells[QMID_PARENTS_MAX] = {};

  // Appends the unpacked cells (a count above 8 is taken as 8).
  void ToQmidVector(TVector<QMID>* out) const;
  // True when some cell of one list equals, or is an ancestor or a
  // descendant of, some cell of the other.
  static bool Overlaps(const PACKED_QMID_PARENTS& a, const PACKED_QMID_PARENTS& b);
};

// At most eight cells no deeper than max_level that cover a list of cells.
class QmidParents {
 public:
  explicit QmidParents(std::uint32_t maxLevel);

  // 1, or 0 for no cells. Cells must be valid (QMID::IsValid).
  int GenerateParents(const QMID* cells, std::uint32_t count);
  // The count and one key per parent; no parents give the root alone.
  void ToPacked(PACKED_QMID_PARENTS* out) const;

  std::uint32_t GetMaxLevel() const { return max_level; }
  std::uint32_t GetCount() const { return count; }
  const QMID& GetParent(std::uint32_t index) const { return parents[index < QMID_PARENTS_MAX ? index : 0]; }

 private:
  void Clear();
  void Add(const QMID& cell) { parents[count++] = cell; }

  std::uint32_t max_level;
  std::uint32_t count = 0;
  QMID parents[QMID_PARENTS_MAX];
};
