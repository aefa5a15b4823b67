// Display-list variables: tokens turned into addresses through the global
// token table or a base block, the base opcodes and the value opcodes. Every
// base carries its block's extent; a token whose value would not lie wholly
// inside it reads the zero scratch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/src/scenery/bgl/bglinterp.h"

struct AWIND;
struct LATLONALT;
class IG2D;

// The address of a `width`-byte variable: 1 with it, or 0 with the zero
// scratch (reads give 0, writes vanish by the next lookup).
int getvar(std::uint16_t token, std::uint8_t** out, std::size_t width = 2);
// Checks the token table's order, fills the variable opcodes' slots and the
// interpreter's variable readers.
void getvar_init();
// Empties the slots and readers again.
void getvar_deinit();
// Sets the variable and instance base to an object's block (null: global
// tokens) and clears the relative base and any pending override.
void bgl_vars_begin_run(std::uint8_t* instance, std::size_t instanceSize);
// The computed tokens' getters: 1 with the address of their cache word, or 0
// for a token that is not their own (reported).
int getvar_beacon(std::uint16_t token, std::uint8_t** out);
int getvar_visual_position(std::uint16_t token, std::uint8_t** out);
int getvar_time_system(std::uint16_t token, std::uint8_t** out);
int getvar_simvar(std::uint16_t token, std::uint8_t** out);
int getvar_weather(std::uint16_t token, std::uint8_t** out);
int getvar_app_milliseconds(std::uint16_t token, std::uint8_t** out);
// The beacon phase step (6 Hz).
void bgl_beacon_tick();
// The beacon pattern word.
std::uint16_t bgl_beacon_pattern();

// The storage of a global token of the state area, `width` bytes wide (for
// the modules that write those words); null for any other token.
std::uint8_t* bgl_global_word(std::uint16_t token, std::size_t width);
// The reference (eye) position of the current run (token 7144).
void bgl_reference_position(LATLONALT* out);
void bgl_reference_position_set(const LATLONALT& position);

// The apparent-size factors of the current object in a view: pixels per
// metre across and up (3.4028235e38 without a view or distance).
void ComputeApparentRadiusFactor(AWIND* view);
float ApparentRadius(AWIND* view, int screenSize);
void bgl_apparent_factors(float* horizontal, float* vertical);
// The size in pixels of a sphere at a distance in the device's view.
float ApparentSizeInPixels(IG2D* device, float radius, float distance);
// The program-wide count of size tests (IFSIZEV, IFSIZEH) passed.
std::uint32_t bgl_size_tests_passed();
