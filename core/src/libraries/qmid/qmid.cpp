#include "core/src/libraries/qmid/qmid.h"

#include <cmath>
#include <numbers>

namespace {

// Near the poles the cosine is held at that of this latitude angle, so a
// polar cell keeps a usable width.
constexpr double kPolarCutOff = 1.274;
constexpr double kPolarCosine = 0.2924581094468912;
constexpr double kEquatorMetres = 4.0075e7;
constexpr double kPoleToPoleMetres = 2.00035e7;

std::uint32_t Clamped(std::uint32_t count) { return count > QMID_PARENTS_MAX ? QMID_PARENTS_MAX : count; }

}  // namespace

void QMID::GetChild(QMID* child, int index) const {
  if (index < 0 || index > 3) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "Bad QMID child index %d", index);
    index = 0;
  }
  *child = QMID(2 * m_iU + (index & 1), 2 * m_iV + (index >> 1), m_iLevel + 1);
}

float QMID::GetCellSizeInMeters() const {
  if (m_iLevel < 0 || m_iLevel > 31) {
    OZV_REPORT_F(DEBUGR_LEVEL_ASSERT, "QMID level %d has no cell size", m_iLevel);
    return 0.0f;
  }
  const double fraction = std::ldexp(1.0, -m_iLevel);
  const double angle = std::numbers::pi / 2 - (m_iV + 0.5) * fraction * 2 * std::numbers::pi;
  const double c = std::fabs(angle) > kPolarCutOff ? kPolarCosine : std::cos(angle);
  const double eastWestShare = m_iLevel < 2 ? 1.0 : (1.0 / 3.0) * std::ldexp(1.0, -(m_iLevel - 2));
  const double northSouthShare = m_iLevel == 0 ? 1.0 : std::ldexp(1.0, -(m_iLevel - 1));
  const float eastWest = static_cast<float>(eastWestShare * kEquatorMetres * c);
  const float northSouth = static_cast<float>(northSouthShare * kPoleToPoleMetres);
  return eastWest > northSouth ? eastWest : northSouth;
}

bool QMID::IsRelated(const QMID& other) const {
  const QMID& shallow = m_iLevel <= other.m_iLevel ? *this : other;
  const QMID& deep = m_iLevel <= other.m_iLevel ? other : *this;
  const int difference = deep.m_iLevel - shallow.m_iLevel;
  if (difference < 0 || difference > 31) return false;
  return (deep.m_iU >> difference) == shallow.m_iU && (deep.m_iV >> difference) == shallow.m_iV;
}

bool QMID::IsValid() const {
  if (m_iLevel < 0 || m_iLevel > 31 || m_iU < 0 || m_iV < 0) return false;
  const std::uint64_t side = std::uint64_t{1} << m_iLevel;
  return static_cast<std::uint64_t>(m_iU) < side && static_cast<std::uint64_t>(m_iV) < side;
}

void PACKED_QMID_PARENTS::ToQmidVector(TVector<QMID>* out) const {
  for (std::uint32_t i = 0; i < Clamped(count); ++i) out->PushBack(TPACKEDQMID<std::uint32_t>::ToQmid(cells[i]));
}

bool PACKED_QMID_PARENTS::Overlaps(const PACKED_QMID_PARENTS& a, const PACKED_QMID_PARENTS& b) {
  for (std::uint32_t i = 0; i < Clamped(a.count); ++i) {
    const QMID cell = TPACKEDQMID<std::uint32_t>::ToQmid(a.cells[i]);
    for (std::uint32_t j = 0; j < Clamped(b.count); ++j)
      if (cell.IsRelated(TPACKEDQMID<std::uint32_t>::ToQmid(b.cells[j]))) return true;
  }
  return false;
}

QmidParents::QmidParents(std::uint32_t maxLevel) : max_level(maxLevel) { Clear(); }

void QmidParents::Clear() {
  count = 0;
  for (QMID& p : parents) p = QMID(-1, -1, -1);
}

int QmidParents::GenerateParents(const QMID* cells, std::uint32_t n) {
  if (n == 0 || !cells) return 0;
  if (count != 0) {
    OZV_REPORT(DEBUGR_LEVEL_ASSERT, "QmidParents are not empty for new build");
    Clear();
  }
  const auto maxLevel = static_cast<std::int32_t>(max_level);
  if (n <= QMID_PARENTS_MAX) {
    for (std::uint32_t i = 0; i < n; ++i) {
      const QMID& c = cells[i];
      if (c.GetLevel() <= maxLevel) {
        Add(c);
        continue;
      }
      const int shift = c.GetLevel() - maxLevel;
      const QMID ancestor(c.GetAdjU() >> shift, c.GetAdjV() >> shift, maxLevel);
      bool present = false;
      for (std::uint32_t j = 0; j < count; ++j) present = present || parents[j] == ancestor;
      if (!present) Add(ancestor);
    }
    return 1;
  }

  // Start from the root and split parents while eight places allow it. A
  // parent whose children did not fit never will (the count only grows):
  // it is not looked at again.
  Add(QMID(0, 0, 0));
  bool full[QMID_PARENTS_MAX] = {};
  for (bool changed = true; changed;) {
    changed = false;
    for (std::uint32_t i = 0; i < count;) {
      const QMID parent = parents[i];
      if (parent.GetLevel() >= maxLevel || full[i]) {
        ++i;
        continue;
      }
      QMID kept[4];
      std::uint32_t keptCount = 0;
      for (int index = 0; index < 4; ++index) {
        QMID child;
        parent.GetChild(&child, index);
        for (std::uint32_t c = 0; c < n; ++c) {
          if (child.IsRelated(cells[c])) {
            kept[keptCount++] = child;
            break;
          }
        }
      }
      if (keptCount == 0) {
        OZV_REPORT(DEBUGR_LEVEL_ASSERT, "Child count = 0");
        ++i;
      } else if (keptCount == 1) {
        parents[i] = kept[0];
        changed = true;
        ++i;
      } else if (count + keptCount - 1 <= QMID_PARENTS_MAX) {
        for (std::uint32_t j = count; j-- > i + 1;) {
          parents[j + keptCount - 1] = parents[j];
          full[j + keptCount - 1] = full[j];
        }
        for (std::uint32_t k = 0; k < keptCount; ++k) {
          parents[i + k] = kept[k];
          full[i + k] = false;
        }
        count += keptCount - 1;
        changed = true;
        i += keptCount;
      } else {
        full[i] = true;
        ++i;
      }
    }
  }
  return 1;
}

void QmidParents::ToPacked(PACKED_QMID_PARENTS* out) const {
  *out = PACKED_QMID_PARENTS{};
  if (count == 0) {
    out->count = 1;
    out->cells[0] = TPACKEDQMID<std::uint32_t>::FromLevelRowColumn(0, 0, 0);
    return;
  }
  out->count = count;
  for (std::uint32_t i = 0; i < count; ++i) out->cells[i] = TPACKEDQMID<std::uint32_t>::FromQmid(parents[i]);
}

int QMID::GetBranch(int level) const {
  const int depth = m_iLevel - level;
  if (depth < 0 || depth > 31) return 0;
  const std::uint32_t bit = 1u << depth;
  return ((static_cast<std::uint32_t>(m_iU) & bit) ? 1 : 0) + ((static_cast<std::uint32_t>(m_iV) & bit) ? 2 : 0);
}

std::uint32_t QMID::GridColumns(int level) {
  if (level < 0 || level > 31) return 0;
  return level < 2 ? 1u : 3u << (level - 2);
}

std::uint32_t QMID::GridRows(int level) {
  if (level < 0 || level > 31) return 0;
  return level < 1 ? 1u : 1u << (level - 1);
}

QMID QMID::GetNeighborN() const {
  const std::int32_t rows = static_cast<std::int32_t>(GridRows(m_iLevel));
  return QMID(m_iU, m_iV > 0 ? m_iV - 1 : rows - 1, m_iLevel);
}

QMID QMID::GetNeighborE() const {
  const std::int32_t columns = static_cast<std::int32_t>(GridColumns(m_iLevel));
  return QMID(m_iU + 1 >= columns ? 0 : m_iU + 1, m_iV, m_iLevel);
}

QMIC QMID::GetCornerQmic(int corner) const {
  if (corner < 0 || corner > 3) {
    OZV_ASSERT_MSG(false, "Invalid corner");
    corner = 0;
  }
  const int shift = 30 - m_iLevel;
  QMIC point;
  if (shift < 0 || shift > 30) return point;
  const std::uint32_t u = static_cast<std::uint32_t>(m_iU) + ((corner & 1) ? 1u : 0u);
  const std::uint32_t v = static_cast<std::uint32_t>(m_iV) + ((corner & 2) ? 1u : 0u);
  point.m_iU = static_cast<std::int32_t>(u << shift);
  point.m_iV = static_cast<std::int32_t>(v << shift);
  return point;
}
