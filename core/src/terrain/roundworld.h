// Placing flat local content (metres east, up and north of a reference
// point) on the ellipsoid the terrain is drawn on. Geodetic points are
// latitude and longitude in degrees and altitude in metres.
#pragma once

#include <cstdint>

class IGeoid;
struct MATRIXF32;

// The job was cancelled while the conversion yielded.
constexpr std::int32_t ROUNDWORLD_CANCELLED = 0x40002;

// The matrix that carries the local frame at `a` into the one at `b`:
// rotation in the upper 3 x 3, the offset of b from a (in a's frame) in the
// fourth row.
void round_world_matrix(const IGeoid& geoid, const double* a, const double* b, MATRIXF32* out);

// The offset of `b` from `a` in a's local frame (east, up, north).
void round_world_relative(const IGeoid& geoid, const double* a, const double* b, float* out);

// Bends `count` flat vertices (each starting with three floats x east,
// y up, z north, `stride` bytes apart) onto the ellipsoid, in place. With
// `yieldEvery64`, `yield` runs after every 64th vertex; its 0 means the
// job was cancelled: ROUNDWORLD_CANCELLED, the rest stay flat. -1 after its
// report for a reference at a pole or no number (the vertices stay flat).
std::int32_t round_world_convert(const IGeoid& geoid, const double* reference, void* vertices, std::uint32_t count,
                                 std::uint32_t stride, bool yieldEvery64, int (*yield)(int));
