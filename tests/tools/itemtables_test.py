"""The property-item table writer: what it writes from a small definition
folder, and the faults in the definitions it stops the build for."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parents[2] / "tools" / "itemtables.py"

BASE = """<SymbolDef id="{8F4AB1AE-C837-479C-A599-58045ED85490}" version="1,0" name="SimBase">
  <PropertyDefs><PropertyDef id="{F2F8A773-727E-456F-B8A2-A847E5FA820F}" name="Title" type="TEXT"/></PropertyDefs>
</SymbolDef>"""

GOOD = """<ItemTables>
  <ChildSet name="REF" id="{2816D5DF-D194-4A72-90CF-509B30BFF1D1}"/>
  <EnumMap name="Shift" pairs="0 1, 1 0"/>
  <Table owner="LatLonAltAGLProxy" subsystem="35">
    <Item type="TEXT_BUFFER" size="260" property="SimBase:Title"/>
    <Item type="ENUM" pairs="3" map="identity" id="{D0EFA29E-6DCA-4F2F-A984-0BA8A5018965}"/>
    <Item childset="REF" type="GUID" id="{AE032141-55F2-57B2-A376-DC4F0F3EE01D}"/>
  </Table>
  <Table name="LatLonAltAGLProxy2" owner="LatLonAltAGLProxy" subsystem="35">
    <Item type="GUID" property="LatLonAltAGLProxy[2]"/>
    <Item type="ENUM" pairs="2" map="Shift" id="{955756F4-7719-5101-A595-F6881B72BC5E}"/>
  </Table>
</ItemTables>"""


def run(tables, base=BASE):
    with tempfile.TemporaryDirectory() as d:
        folder = Path(d)
        (folder / "propbase.xml").write_text(base)
        (folder / "itemtables.xml").write_text(tables)
        out = subprocess.run([sys.executable, str(TOOL), str(folder / "itemtables.xml"), str(folder),
                              str(folder / "out.h"), str(folder / "out.cpp")], capture_output=True, text=True)
        written = (folder / "out.h").exists()
        h = (folder / "out.h").read_text() if written else ""
        cpp = (folder / "out.cpp").read_text() if written else ""
        return out.returncode, out.stderr, h, cpp


class ItemTablesTest(unittest.TestCase):
    def test_tables_are_written_with_each_id_once(self):
        code, err, h, cpp = run(GOOD)
        self.assertEqual(code, 0, err)
        self.assertIn("char item0[260];", h)
        self.assertIn("constexpr int LAT_LON_ALT_AGLPROXY_ITEM_COUNT = 3;", h)
        self.assertIn("// LatLonAltAGLProxy, second table (subsystem 35).", h)
        self.assertIn("inline constexpr _SIMID SSID_ITEM_REF = {0x2816D5DF, 0xD194, 0x4A72,", h)
        self.assertIn("constexpr std::int32_t kIdentity3[] = {0, 0, 1, 1, 2, 2};", cpp)
        self.assertIn("constexpr std::int32_t kShiftMap[] = {0, 1, 1, 0};", cpp)
        # The named and the shared properties reuse the defining item's constant.
        self.assertEqual(cpp.count("constexpr GUID "), 4)
        self.assertIn("item(&SSID_ITEM_REF, &kLatLonAltAGLProxy_2,", cpp)
        self.assertIn("item(nullptr, &kLatLonAltAGLProxy_2, offsetof(LatLonAltAGLProxy2ItemRecord, item0)", cpp)

    def test_faults_stop_the_build_and_name_the_item(self):
        cases = [
            ("an id the definition files hold", 'id="{F2F8A773-727E-456F-B8A2-A847E5FA820F}"', "Title in propbase.xml"),
            ("an id given twice", 'id="{D0EFA29E-6DCA-4F2F-A984-0BA8A5018965}"', "already defined by"),
            ("an unknown name", 'property="SimBase:Nothing"', "'SimBase:Nothing' is not defined"),
            ("a reference past a table", 'property="LatLonAltAGLProxy[9]"', "is not defined"),
            ("a malformed id", 'id="{123}"', "is not a GUID"),
        ]
        for what, attr, message in cases:
            tables = GOOD.replace('property="LatLonAltAGLProxy[2]"', attr)
            code, err, _, _ = run(tables)
            self.assertEqual(code, 1, what)
            self.assertIn("LatLonAltAGLProxy2[0]", err, what)
            self.assertIn(message, err, what)
        for what, tables, message in [
            ("a text buffer without its size", GOOD.replace(' size="260"', ""), "only it, has a size"),
            ("an unknown type", GOOD.replace('type="GUID" property', 'type="WORD" property'), "unknown item type"),
            ("a map of the wrong length", GOOD.replace('pairs="2" map', 'pairs="3" map'), "with 3 pairs"),
            ("an unknown child set", GOOD.replace('childset="REF"', 'childset="NONE"'), "child set 'NONE'"),
        ]:
            code, err, _, _ = run(tables)
            self.assertEqual(code, 1, what)
            self.assertIn(message, err, what)


if __name__ == "__main__":
    unittest.main()
