// The display-list assembler and walker of the scenery tools. Both take the
// opcode names and record sizes from the interpreter's one opcode table.
//
// A list text is one record a line; '#' starts a comment, commas separate
// like blanks.
//
//   name:                          a label: the offset of the next record
//   OPCODE operand...              one record, by its name (SET_MATERIAL
//                                  stands for the stored "SET MATERIAL")
//   data operand...                operands written as they stand (no opcode)
//
// Operands are decimal (with an optional '-') or 0x hexadecimal numbers.
// Where the record's layout is known (the records that jump, call, select
// or test, and the variable records) each operand takes its field's width
// and range (float fields take decimals); jump, call, case and list offsets
// may name a label and count from the record's first byte. Elsewhere an operand is a 16-bit word unless it carries a width:
// u8: i8: u16: i16: u32: i32: or f32: (as in u8:7, f32:-1.5). The count an
// element record's size depends on may be written '*': the assembler counts
// the elements (or, for records sized by that field, the bytes) given. A
// record's operands must give exactly the size its size rule makes of them;
// an element record whose size rounds up to even gets its pad byte. A LIST
// given only its end and count gets an empty offset table, filled when it
// first runs.
#pragma once

#include <cstddef>
#include <string>

#include "tools/bglc/bglcompile.h"

namespace bglc {

// The list's bytes, or "line N: ..." with `firstLine` the number of the
// text's first line.
Result AssembleList(const std::string& text, int firstLine = 1);

// The field kinds of an opcode's known layout, one letter a field after the
// opcode ("" when none): r i16 and R i32 offsets, e u16 forward offset,
// w u16, s i16, d u32, D i32, f float.
const char* ListLayout(unsigned opcode);

struct ListWalk {
  std::string text;   // one line a record: offset, name, operands
  std::string error;  // why the walk stopped before the end; "" when whole
  std::size_t records = 0;
};

// Walks `size` bytes record by record, up to the end or the first record
// that is bad or runs past the end.
ListWalk WalkList(const unsigned char* bytes, std::size_t size);

}  // namespace bglc
