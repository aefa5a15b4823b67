// The GUID library: names for GUIDs, grouped by type name, read from XML
// files of GUIDType and GUID elements; and the lenient GUID text reader it
// uses, which takes four 32-bit hexadecimal words with any separators.
#pragma once

#include "core/src/api/xml/xmldoc.h"
#include "core/src/platform/com/comtypes.h"

class CGuid : public GUID {
 public:
  CGuid() : GUID(GUID_NULL) {}
  explicit CGuid(const GUID& guid) : GUID(guid) {}

  // Reads four 32-bit words of hexadecimal digits (blanks, commas, '-',
  // '_' and "0x" prefixes skipped) into Data1, Data2|Data3<<16 and the two
  // halves of Data4, each word least significant byte first. Never fails:
  // problems are reported and the words completed so far are kept.
  void SetFromBadString(const char* text);
};
static_assert(sizeof(CGuid) == sizeof(GUID));

class GUIDLib {
 public:
  virtual ~GUIDLib() = default;
  // The name stored for (type name, GUID). An unknown pair gives "" and is
  // then present with that empty name. The text stays valid until the
  // entry changes or the library is cleared or destroyed.
  virtual const char* Lookup(const char* typeName, const GUID& guid) = 0;
  // Adds the entries of an XML file (path or URL); a repeated pair takes
  // the later name. False when the parse did not complete; the entries
  // read before the failure stay.
  virtual bool LoadLibraryA(LPCWSTR path) = 0;
  virtual void Clear() = 0;
};

// A new, empty library; null when memory runs out.
GUIDLib* CreateGUIDLib();

// The module name the program's self-tests are registered under with the
// unit-test manager ("/unittest:ozv,guidlib").
constexpr char GUIDLIB_UNITTEST_MODULE[] = "ozv";

// The library's self-test: loads the test data file "guidlib_test.xml" of
// the running unit test and expects type "foo", GUID 0x12345678 x 4 to be
// named "bar". 0 pass, 4 fail.
int UNITTEST_guidlib();
