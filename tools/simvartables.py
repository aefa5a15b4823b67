#!/usr/bin/env python3
"""Writes the simulation-variable tables (a header and a source) from their
data file: the names by id, the aliases that carry their index, the two
2048-slot name hash tables and the old GUID table.

    simvartables.py <simvars.txt> <out.h> <out.cpp>

Any fault in the data stops the build with the line named."""

import sys

SLOTS = 2048
MAX_NAME = 46


def name_hash(text):
    h = 0
    for c in text.encode("ascii"):
        h = ((h * 33) % (1 << 24)) + (c % 32)
    return h % SLOTS


def place(table, text, value):
    slot = name_hash(text)
    for _ in range(SLOTS):
        if table[slot] == -1:
            table[slot] = value
            return
        slot = (slot + 1) % SLOTS
    raise SystemExit("simvartables: hash table full")


def main():
    src, out_h, out_cpp = sys.argv[1:4]
    names, aliases, guids = {}, [], []
    for number, line in enumerate(open(src, encoding="ascii"), 1):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        kind, rest = line.split(" ", 1)
        where = f"{src}:{number}"
        if kind == "name":
            vid, text = rest.split(" ", 1)
            vid = int(vid)
            if vid in names:
                raise SystemExit(f"{where}: id {vid} named twice")
            names[vid] = text
        elif kind == "alias":
            vid, index, text = rest.split(" ", 2)
            aliases.append((int(vid), int(index), text))
        elif kind == "guid":
            first, vid = rest.split(" ")
            guids.append((int(first, 16), int(vid)))
        else:
            raise SystemExit(f"{where}: unknown line kind '{kind}'")
    count = len(names)
    if sorted(names) != list(range(count)):
        raise SystemExit(f"{src}: ids are not 0..{count - 1}")
    seen = set()
    for text in list(names.values()) + [a[2] for a in aliases]:
        if len(text) > MAX_NAME or text != text.upper() or text in seen:
            raise SystemExit(f"{src}: bad or repeated name '{text}'")
        seen.add(text)
    for vid, _, text in aliases:
        if not 0 < vid < count:
            raise SystemExit(f"{src}: alias '{text}' names no id")

    name_slots = [-1] * SLOTS
    for vid in range(count):
        place(name_slots, names[vid], vid)
    alias_slots = [-1] * SLOTS
    for n, (_, _, text) in enumerate(aliases):
        place(alias_slots, text, n)

    with open(out_h, "w") as h:
        h.write("// Written by tools/simvartables.py from content/SimVars/simvars.txt.\n#pragma once\n\n"
                "#include <cstdint>\n\n")
        h.write(f"constexpr int SIMVAR_TABLE_COUNT = {count};\n")
        h.write(f"constexpr int SIMVAR_ALIAS_COUNT = {len(aliases)};\n")
        h.write(f"constexpr int SIMVAR_HASH_SLOTS = {SLOTS};\n")
        h.write(f"constexpr int SIMVAR_OLD_GUID_COUNT = {len(guids)};\n\n")
        h.write("enum SIMVAR_ID : int {\n")
        for vid in range(count):
            h.write(f"  SIMVAR_{names[vid].replace(' ', '_')} = {vid},\n")
        h.write("};\n\n")
        h.write("struct SimVarAlias {\n  const char* name;\n  std::int16_t id;\n  std::int16_t index;\n};\n"
                "struct SimVarOldGuid {\n  std::uint32_t first;\n  std::int16_t id;\n};\n\n")
        h.write("extern const char* const g_SimVarNames[SIMVAR_TABLE_COUNT];\n")
        h.write("extern const SimVarAlias g_SimVarAliases[SIMVAR_ALIAS_COUNT];\n")
        h.write("extern const std::int16_t g_SimVarNameSlots[SIMVAR_HASH_SLOTS];\n")
        h.write("extern const std::int16_t g_SimVarAliasSlots[SIMVAR_HASH_SLOTS];\n")
        h.write("extern const SimVarOldGuid g_SimVarOldGuids[SIMVAR_OLD_GUID_COUNT];\n")

    def rows(values, per=16):
        out = []
        for i in range(0, len(values), per):
            out.append("    " + ", ".join(str(v) for v in values[i:i + per]) + ",")
        return "\n".join(out)

    with open(out_cpp, "w") as c:
        c.write("// Written by tools/simvartables.py from content/SimVars/simvars.txt.\n"
                "#include \"core/src/sim1/common/simvartables.h\"\n\n")
        c.write("const char* const g_SimVarNames[SIMVAR_TABLE_COUNT] = {\n")
        for vid in range(count):
            c.write(f"    \"{names[vid]}\",\n")
        c.write("};\n\nconst SimVarAlias g_SimVarAliases[SIMVAR_ALIAS_COUNT] = {\n")
        for vid, index, text in aliases:
            c.write(f"    {{\"{text}\", {vid}, {index}}},\n")
        c.write("};\n\nconst std::int16_t g_SimVarNameSlots[SIMVAR_HASH_SLOTS] = {\n" + rows(name_slots) + "\n};\n\n")
        c.write("const std::int16_t g_SimVarAliasSlots[SIMVAR_HASH_SLOTS] = {\n" + rows(alias_slots) + "\n};\n\n")
        c.write("const SimVarOldGuid g_SimVarOldGuids[SIMVAR_OLD_GUID_COUNT] = {\n")
        for first, vid in guids:
            c.write(f"    {{0x{first:08x}u, {vid}}},\n")
        c.write("};\n")


if __name__ == "__main__":
    main()
