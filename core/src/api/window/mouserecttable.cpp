// The checks of a mouse rectangle table as a gauge module hands it over:
// its structure before anything walks it, and the fit of each child's box
// in its parent's.
#include <algorithm>

#include "core/src/api/debugr.h"
#include "core/src/api/window/mouserect.h"

OZV_DBG_OBJ(0);

namespace {

bool box_fits(const MOUSERECT* table, int index, const PIXBOX& parent) {
  const PIXBOX& c = table[index].relative_box;
  const auto fits = [](std::int32_t pos, std::int32_t size, std::int32_t limit) {
    if (size == PIXBOX_UNBOUNDED || limit == PIXBOX_UNBOUNDED) return size == limit || limit == PIXBOX_UNBOUNDED;
    return static_cast<long long>(pos) + size <= limit;
  };
  if (!fits(c.x, c.size_x, parent.size_x)) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE,
              "Invalid MOUSERECT[%d].relative_box: child x: %d, child width: %d, parent width: %d\n", index, c.x,
              c.size_x, parent.size_x);
    return false;
  }
  if (!fits(c.y, c.size_y, parent.size_y)) {
    OZV_TRACE(DEBUGR_LEVEL_TRACE,
              "Invalid MOUSERECT[%d].relative_box: child y: %d, child height: %d, parent height: %d\n", index, c.y,
              c.size_y, parent.size_y);
    return false;
  }
  return true;
}

// Checks the children of the parent at `parent` (-1: the top level, which
// has no box to fit); `*i` ends on the entry that closed the level.
bool validate_level(const MOUSERECT* table, int* i, int parent) {
  for (; table[*i].type != MOUSE_RECT_EOL && table[*i].type != MOUSE_RECT_END_PARENT; ++*i) {
    const int here = *i;
    if (table[here].type == MOUSE_RECT_USER) continue;
    if (parent >= 0 && !box_fits(table, here, table[parent].relative_box)) return false;
    if (table[here].type == MOUSE_RECT_PARENT) {
      ++*i;
      if (!validate_level(table, i, here)) return false;
      if (table[*i].type == MOUSE_RECT_EOL) return true;
    }
  }
  return true;
}

}  // namespace

int mouse_rects_table_check(const MOUSERECT* table, std::size_t capacity) {
  if (!table) return -1;
  int depth = 0;
  const std::size_t limit = std::min(capacity, MOUSE_RECTS_MAX_ENTRIES);
  for (std::size_t i = 0; i < limit; ++i) {
    switch (table[i].type) {
      case MOUSE_RECT_EOL:
        return static_cast<int>(i + 1);
      case MOUSE_RECT_PARENT:
        if (++depth > MOUSE_RECTS_MAX_DEPTH) return -1;
        break;
      case MOUSE_RECT_END_PARENT:
        if (--depth < 0) return -1;
        break;
      case MOUSE_RECT_CHILD:
      case MOUSE_RECT_USER:
        break;
      default:
        return -1;
    }
  }
  return -1;
}

BOOL mouse_rects_validate(const MOUSERECT* table) {
  if (!table) return FALSE;
  int i = 0;
  return validate_level(table, &i, -1) ? TRUE : FALSE;
}

