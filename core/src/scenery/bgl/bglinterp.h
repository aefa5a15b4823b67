// The display-list interpreter: the opcode table, the record-size rule and
// the opcode loop that runs a list in draw, analysis or query mode. Lists are
// run in place (a few records are rewritten once) and always with their
// extent, so no record or jump target is read outside the list.
#pragma once

#include <cstddef>
#include <cstdint>

class IG2D;

enum BglOpcode : std::uint16_t {
#define BGLOP(code, id, name, base, off, elem, d, a, q) BGLOP_##id = code,
#include "core/src/scenery/bgl/bglops.def"
#undef BGLOP
};
constexpr int kBglOpcodeCount = 201;

enum BglMode : int { BGL_MODE_DRAW = 0, BGL_MODE_ANALYSIS = 1, BGL_MODE_QUERY = 2 };

// One handler's view of the run: the record being executed (left on the next
// record to run) and the device, absent in query and crash runs.
struct BglContext {
  std::uint8_t* pbgl = nullptr;
  IG2D* device = nullptr;
};
// 0 goes on, 1 ends the list being run.
using BglHandler = int (*)(BglContext* context);

// Program-wide interpreter state (main thread only).
inline int g_nBglMode = BGL_MODE_DRAW;
inline bool g_bBglRunwaysOnly = false;
inline bool g_bBglAssertNonDebugged = false;

// A run gives up at this nesting of calls and after this many records, so a
// list that jumps to itself or calls itself still ends.
constexpr int kBglMaxDepth = 64;
inline std::uint32_t g_uBglStepBudget = 1u << 20;

// The opcode's stored name, "" above 200.
const char* bgl_opcode_name(unsigned opcode);
// The record's size by the size rule (above 200: 2), reading no more than
// `available` bytes of it; 0 when its size fields do not fit there. The size
// may exceed `available`: the caller checks the record fits.
std::uint64_t bgl_record_size(const std::uint8_t* record, std::size_t available);
// The address of the next record (the record must be within the current run).
std::uint8_t* bgl_next(std::uint8_t* record);

// The handler slot of an opcode and mode owned by another module; null
// empties it. Only SLOT cells of the table can be set (false otherwise).
bool bgl_handler_set(unsigned opcode, int mode, BglHandler handler);

// Runs `size` bytes at `list` as a new list in the current mode: the extent,
// depth and step budget start afresh and are restored afterwards.
void bgl_run_list(std::uint8_t* list, std::size_t size, IG2D* device);
// Runs one display list with the object's instance block (may be null).
void bgl_interpret_internal(std::uint8_t* list, std::size_t size, std::uint8_t* instance, std::size_t instanceSize,
                            IG2D* device);
// The bytes from p to the end of the list being run; 0 outside it.
std::size_t bgl_run_room(const std::uint8_t* p);
// The opcode loop for nested code inside the list being run. Code outside
// the current extent, or no run at all, is refused with a report.
void dsplup5(std::uint8_t* list, IG2D* device);

// The handlers of the flow forms, usable as slot handlers elsewhere.
int bgl_skip(BglContext* context);
// Continues at the record + `offset` when that lies inside the run (0);
// otherwise ends the run with its report (1).
int bgl_jump(BglContext* context, std::int64_t offset);
int bgl_obsolete(BglContext* context);
// Fills a LIST record's offset table; false on "Bad list end" or a table
// that does not fit the run's extent.
bool initialize_bgl_list(std::uint8_t* list);

// The current file-marker list (one entry) and its companion word, and
// whether the caller has fixed the marker for the model being drawn.
inline std::uint32_t g_uBglFileMarker = 0;
inline std::uint32_t g_uBglFileMarkerCompanion = 0;
inline bool g_bBglFileMarkerFixed = false;

struct LATLONALT;
// The 12-byte packed position of a scenery-object record as a LATLONALT.
void bgl_position_to_lla(const std::uint8_t* packed, LATLONALT* result);
