// Display-list variables: tokens turned into addresses through the global
// token table or a base block, the base opcodes and the value opcodes. Every
// base carries its block's extent; a token whose value would not lie wholly
// inside it reads the zero scratch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/src/scenery/bgl/bglinterp.h"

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
// The beacon phase step (6 Hz).
void bgl_beacon_tick();
// The beacon pattern word.
std::uint16_t bgl_beacon_pattern();
