// The global atom table: case-insensitive names of up to 255 bytes mapped to
// 16-bit atoms (0xC000 and above), counted by reference. "#123" and
// MAKEINTATOM(123) name the integer atom 123 (1..0xBFFF), which needs no
// table entry. Registered window messages share the table.
#pragma once

#include "core/src/platform/win/winuser.h"

namespace plat::win {

// 0 for an empty or too long name, or a full table.
ATOM GlobalAddAtomA(LPCSTR name);
ATOM GlobalFindAtomA(LPCSTR name);
// 0 when the reference was dropped, else the atom itself (not in the table).
ATOM GlobalDeleteAtom(ATOM atom);
// The name's length, 0 for an unknown atom.
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);
// The same number for the same name for the rest of the run.
UINT RegisterWindowMessageA(LPCSTR name);

}  // namespace plat::win
