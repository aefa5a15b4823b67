#!/usr/bin/env python3
"""Writes the property-item tables (a header and a source) from their
definition file, so that each property is written once, in content/PropDefs.

    itemtables.py <tables.xml> <definition folder> <out.h> <out.cpp>

Items name properties of the definition files beside the tables
("Namespace:Name") or of another table ("Table[n]"); everything else is
defined by the item itself. Any fault in the definitions stops the build with
the file and the table named."""

import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

# Item type -> member declaration ({} is the member's name).
MEMBERS = {
    "TEXT_BUFFER": "char {}[{}];",
    "TEXT_HEAP": "char* {};",
    "LONG": "std::int32_t {};",
    "BOOL8": "std::uint8_t {};",
    "BOOL32": "std::int32_t {};",
    "ENUM": "std::int32_t {};",
    "GUID": "GUID {};",
    "FLOAT": "float {};",
    "DOUBLE": "double {};",
    "DOUBLE_FLOAT": "double {};",
    "ULONG": "std::uint32_t {};",
    "ANGLE32": "std::uint32_t {};",
    "LLA": "LATLONALT {};",
    "PBH": "PBH32 {};",
    "XYZ": "XYZF32 {};",
}

GUID_RE = re.compile(r"^\{([0-9A-F]{8})-([0-9A-F]{4})-([0-9A-F]{4})-([0-9A-F]{4})-([0-9A-F]{12})\}$", re.I)


class DefinitionError(Exception):
    pass


def parse_guid(text, where):
    m = GUID_RE.match(text or "")
    if not m:
        raise DefinitionError(f"{where}: '{text}' is not a GUID in braces")
    return text.upper()


def guid_initializer(guid):
    m = GUID_RE.match(guid)
    tail = m.group(4) + m.group(5)
    data4 = ", ".join("0x" + tail[i:i + 2] for i in range(0, 16, 2))
    return f"{{0x{m.group(1)}, 0x{m.group(2)}, 0x{m.group(3)}, {{{data4}}}}}"


def constant_name(table):
    # FireGrid -> FIRE_GRID, LatLonAltAGLProxy -> LAT_LON_ALT_AGLPROXY.
    return re.sub(r"(?<=[a-z])(?=[A-Z])", "_", table).upper()


def base_properties(folder, tables_file):
    """Namespace:Name -> id of every PropertyDef in the definition files."""
    found = {}
    for path in sorted(Path(folder).glob("*.xml")):
        if path.resolve() == Path(tables_file).resolve():
            continue
        root = ET.parse(path).getroot()
        if root.tag != "SymbolDef":
            continue
        ns = root.get("name", "")
        for prop in root.iter("PropertyDef"):
            found[f"{ns}:{prop.get('name')}"] = (prop.get("id", "").upper(), path.name)
    return found


def read_tables(tables_file, folder):
    root = ET.parse(tables_file).getroot()
    if root.tag != "ItemTables":
        raise DefinitionError(f"{tables_file}: the root element is not ItemTables")
    defined = base_properties(folder, tables_file)
    defined_ids = {pid: f"{name} in {file}" for name, (pid, file) in defined.items()}
    child_sets, maps, tables = {}, {}, []
    owner_of_id = {}
    for el in root:
        if el.tag == "ChildSet":
            child_sets[el.get("name")] = parse_guid(el.get("id"), f"ChildSet {el.get('name')}")
        elif el.tag == "EnumMap":
            pairs = [p.split() for p in el.get("pairs", "").split(",")]
            if any(len(p) != 2 for p in pairs):
                raise DefinitionError(f"EnumMap {el.get('name')}: pairs are 'stored member' separated by commas")
            maps[el.get("name")] = [(int(a), int(b)) for a, b in pairs]
        elif el.tag == "Table":
            tables.append(el)
        else:
            raise DefinitionError(f"{tables_file}: unexpected element {el.tag}")

    out, by_name = [], {}
    for el in tables:
        owner = el.get("owner")
        name = el.get("name", owner)
        if not owner or not name or name in by_name:
            raise DefinitionError(f"table '{name}': needs an owner and a name of its own")
        items = []
        for i, it in enumerate(el):
            where = f"{name}[{i}]"
            kind = it.get("type")
            if kind not in MEMBERS:
                raise DefinitionError(f"{where}: unknown item type '{kind}'")
            if it.get("id") and it.get("property"):
                raise DefinitionError(f"{where}: an item has either an id or a property, not both")
            if it.get("id"):
                pid = parse_guid(it.get("id"), where)
                if pid in defined_ids:
                    raise DefinitionError(f"{where}: {pid} is already defined as {defined_ids[pid]}; name it")
                if pid in owner_of_id:
                    raise DefinitionError(f"{where}: {pid} is already defined by {owner_of_id[pid]}; name it")
                owner_of_id[pid] = where
            else:
                ref = it.get("property", "")
                m = re.match(r"^(\w+)\[(\d+)\]$", ref)
                if m and m.group(1) in by_name and int(m.group(2)) < len(by_name[m.group(1)]["items"]):
                    pid = by_name[m.group(1)]["items"][int(m.group(2))]["id"]
                elif ref in defined:
                    pid = defined[ref][0]
                else:
                    raise DefinitionError(f"{where}: property '{ref}' is not defined")
            size = int(it.get("size", "0"))
            if (kind == "TEXT_BUFFER") != (size > 0):
                raise DefinitionError(f"{where}: a TEXT_BUFFER item, and only it, has a size")
            param, table_ref = size, None
            if it.get("map"):
                if kind != "ENUM":
                    raise DefinitionError(f"{where}: only an ENUM item has a map")
                param = int(it.get("pairs", "0"))
                if it.get("map") == "identity":
                    maps.setdefault(f"Identity{param}", [(v, v) for v in range(param)])
                    table_ref = f"Identity{param}"
                else:
                    table_ref = it.get("map")
                if table_ref not in maps or len(maps[table_ref]) != param or param <= 0:
                    raise DefinitionError(f"{where}: map '{it.get('map')}' with {param} pairs is not defined")
            child = it.get("childset")
            if child is not None and child not in child_sets:
                raise DefinitionError(f"{where}: child set '{child}' is not defined")
            items.append({"id": pid, "type": kind, "param": param, "map": table_ref, "child": child})
        if not items:
            raise DefinitionError(f"table '{name}' has no items")
        table = {"name": name, "owner": owner, "subsystem": el.get("subsystem", "?"), "items": items}
        by_name[name] = table
        out.append(table)
    return child_sets, maps, out


def map_symbol(name):
    return f"k{name}" if name.startswith("Identity") else f"k{name}Map"


def write_header(child_sets, tables, source):
    lines = [
        f"// Generated from {source} by tools/itemtables.py; edit that file.",
        "//",
        "// The property-item tables of objects outside the property system: each",
        "// binds the properties of an owner's set to the members of a plain record,",
        "// with the conversion of each item's type. The owner passes the address of",
        "// its record as the walk's structure (SimPropSetItemsWorker with",
        "// SimPropSetItemRead or SimPropSetItemWrite). Triggers walk the common",
        "// Trigger table first, then their own.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        '#include "core/src/api/latlonalt.h"',
        '#include "core/src/api/simpropitems.h"',
        "",
        "// Child sets some items live in.",
    ]
    for name, guid in child_sets.items():
        lines.append(f"inline constexpr _SIMID SSID_ITEM_{name} = {guid_initializer(guid)};")
    for t in tables:
        second = ", second table" if t["name"] != t["owner"] else ""
        lines += ["", f"// {t['owner']}{second} (subsystem {t['subsystem']}).", f"struct {t['name']}ItemRecord {{"]
        for i, it in enumerate(t["items"]):
            lines.append("  " + MEMBERS[it["type"]].format(f"item{i}", it["param"]))
        n = len(t["items"])
        lines += ["};", f"constexpr int {constant_name(t['name'])}_ITEM_COUNT = {n};",
                  f"extern const SIMPROP_ITEM g_{t['name']}Items[{n}];"]
    return "\n".join(lines) + "\n"


def write_source(maps, tables, source):
    used = sorted({it["map"] for t in tables for it in t["items"] if it["map"]},
                  key=lambda m: (not m.startswith("Identity"), len(maps[m]), m))
    lines = [
        f"// Generated from {source} by tools/itemtables.py; edit that file.",
        '#include "core/src/propsys/itemtables.h"',
        "",
        "#include <cstddef>",
        "",
        "namespace {",
        "",
        "// Stored ENUM index -> member value, pair by pair.",
    ]
    for m in used:
        values = ", ".join(f"{a}, {b}" for a, b in maps[m])
        lines.append(f"constexpr std::int32_t {map_symbol(m)}[] = {{{values}}};")
    lines += [
        "",
        "constexpr SIMPROP_ITEM item(const _SIMID* childSet, const _SIMID* property, std::size_t member, "
        "std::int32_t type,",
        "                            std::int32_t count, const std::int32_t* map) {",
        "  return {childSet, nullptr, property, nullptr, member, SIMPROP_BASE_STRUCTURE, type, count, map};",
        "}",
        "",
    ]
    # One constant per distinct id, named after the item that defines it.
    names = {}
    for t in tables:
        for i, it in enumerate(t["items"]):
            if it["id"] not in names:
                names[it["id"]] = f"k{t['name']}_{i}"
                lines.append(f"constexpr GUID {names[it['id']]} = {guid_initializer(it['id'])};")
    lines += ["", "}  // namespace"]
    for t in tables:
        lines += ["", f"const SIMPROP_ITEM g_{t['name']}Items[{len(t['items'])}] = {{"]
        for i, it in enumerate(t["items"]):
            child = f"&SSID_ITEM_{it['child']}" if it["child"] else "nullptr"
            table = map_symbol(it["map"]) if it["map"] else "nullptr"
            lines.append(f"    item({child}, &{names[it['id']]}, offsetof({t['name']}ItemRecord, item{i}), "
                         f"SIMPROP_ITEM_TYPE_{it['type']}, {it['param']}, {table}),")
        lines.append("};")
    return "\n".join(lines) + "\n"


def write_file(path, text):
    # Written even when unchanged, so the build sees it newer than its inputs.
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_suffix(path.suffix + ".tmp")
    tmp.write_text(text)
    tmp.replace(path)


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    tables_file, folder, out_h, out_cpp = argv[1:]
    try:
        child_sets, maps, tables = read_tables(tables_file, folder)
    except (DefinitionError, ET.ParseError, ValueError) as e:
        print(f"{tables_file}: {e}", file=sys.stderr)
        return 1
    source = "content/PropDefs/" + Path(tables_file).name
    write_file(out_h, write_header(child_sets, tables, source))
    write_file(out_cpp, write_source(maps, tables, source))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
