// Small shared routines of the simulation: table interpolation, one PID
// step, vector integration and unit conversion, the list of visual effects
// attached to an object, effect names from a configuration section, the
// unescaping of configuration texts, indexed section names and the reader
// of one record of an .air file.
#pragma once

#include <cstddef>
#include <cstdint>

// Tables come packed and unaligned from .air records. Both readers take the
// table's size in bytes and refuse (report, 0) counts that do not fit in it.
//   1-D: int32 n, then n pairs of doubles (x, y), x strictly increasing.
//   2-D: int32 rows, int32 columns, then rows x columns doubles row by row;
//        row 0 holds the first argument's breakpoints, column 0 the second's.
double interp(const void* table, std::size_t tableBytes, double x);
double interp2D(const void* table, std::size_t tableBytes, double a, double b);

// A 1-D table of the program's own in the packed form interp reads.
#pragma pack(push, 1)
template <int N>
struct InterpTable {
  std::int32_t count;
  double xy[N][2];
};
#pragma pack(pop)

struct PID_GAINS {
  float proportional;
  float integral;
  float derivative;
  float integralWindow;    // 0 switches the integral term off
  float derivativeWindow;  // 0 switches the derivative term off
};

struct PID_STATE {
  const PID_GAINS* gains;  // not owned
  double lastError;
  double integral;
};

// One controller step. A dt at or below 0 gives no derivative term.
double PIDControllerUpdate(double error, PID_STATE* state, double dt);

// How a simple kind's throttle answers the shared throttle keys: the steps
// of INCR/DECR and of their _SMALL forms, the range stepped values are held
// to, and whether set values (signed, 16384 full) are held to it too.
struct ThrottleKeyRules {
  double step;
  double smallStep;
  double low;
  double high;
  bool holdSetValues;
};

// The throttle keys (full, cut, tenths, steps, set and axis set) applied to
// *throttle; false, leaving it, for any other event.
bool ThrottleKeyApply(std::uint32_t event, std::uint32_t data, const ThrottleKeyRules& rules, float* throttle);

void IntegrateAngleRate(double* vector, const double* rate, double dt);
struct XYZF64;
// One step of a simple body: velocity += a dt, rotation rates += alpha dt.
void IntegrateBodyAccelerations(XYZF64* velocity, XYZF64* rates, const XYZF64& a, const XYZF64& alpha, double dt);
void ConvertUnitsVector64(double* vector, int toUnit, int fromUnit);

// A node of an object's list of attached visual effects (core heap).
struct ANIMATION_NODE {
  double key[3];
  int32_t id;
  void* effect;  // the animation system's handle, the owner key of removal
  ANIMATION_NODE* pPrev;
  ANIMATION_NODE* pNext;
};

struct ANIMATION_LIST {
  int32_t iAnimations;
  ANIMATION_NODE* pAnimations;
};

int setup_animation(ANIMATION_NODE** out, const double key[3]);
int add_animation_to_list(ANIMATION_LIST* list, ANIMATION_NODE* node);
int remove_animation_from_list(ANIMATION_LIST* list, int index);
int find_animation(const ANIMATION_LIST* list, int id);
int find_animation(const ANIMATION_LIST* list, int id, const double* key);
int clear_animation_list(ANIMATION_LIST* list);

struct EFFECT_KEY_ITEM {
  int32_t index;
  char key[260];
  const char* defaultName;
  int32_t defaultFlag;
};

struct EFFECT_ENTRY {
  char* name;  // core heap, owned by the entry
  int32_t flag;
};

void read_effect_list(EFFECT_ENTRY* entries, const EFFECT_KEY_ITEM* items, int count, const char* section,
                      const char* path);
void free_effect_list(EFFECT_ENTRY* entries, int count);

// New core-heap texts; the caller frees them.
char* unescape_cfg_text(const char* text);
char* construct_indexed_string_name(const char* name, int index);

// 1 when the first record `id` of the .air file was read into the buffer.
// A record shorter than the buffer leaves the buffer's tail as it was.
int air_record_read(const char* path, uint32_t id, void* buffer, uint32_t size);
