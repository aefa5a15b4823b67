// The scenery compiler: turns a scenery text (.bgltxt) into the bytes of a
// scenery file of either generation.
//
// A text is one statement a line; '#' starts a comment. Numbers are decimal
// (with an optional '-') or 0x hexadecimal; bytes are runs of hex digits.
//
//   generation new | old
//
// Newer generation:
//   form plain | scrambled         section table written plainly or scrambled
//   stamp <u32>                    header stamp (seeds the scramble)
//   version <u32>                  format version
//   cell <u> <v> <level>           a bounding cell (up to 8), or: cell key <u32>
//   sectioncount <u32>             writes this count instead of the real one
//   section <type> index <kind> [keys 64]
//     subsection <u> <v> <level> [records <n>] [data <bytes>]
//     subsection key <u64> [records <n>] [data <bytes>]
//     subsection ... list          the data is the display list on the
//                                  following lines, up to 'endlist'
//                                  (tools/bglc/bgllist.h)
//     tablesize <u32> | tableoffset <u32>   overrides for the section record
//   end
//
// Older generation:
//   bounds <north> <south> <east> <west>
//   vor <lowest channel> <highest channel>
//   extended                       marks the extended header
//   set u8|u16|u32|u64 <offset> <value>    any header field
//   table <name> <bytes>           appends the bytes after the header and
//                                  points the named table at them (vor,
//                                  indexed, marked, terrain, objects,
//                                  library, names, ndb, misc, magvar,
//                                  exclusions)
//   table <name> list              the same with the display list on the
//                                  following lines, up to 'endlist'
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bglc {

enum class Form { AsWritten, Plain, Scrambled };

struct Result {
  std::vector<unsigned char> bytes;
  std::string error;  // "line N: ..." when the text is refused
};

// `form` overrides the text's own form for newer files.
Result Compile(const std::string& text, Form form = Form::AsWritten);

}  // namespace bglc
