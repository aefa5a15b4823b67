// Property-set documents in the XML dialect ("VavodXML"): reading from a
// stream or a file into sets, and writing a set tree in the narrow code
// page, UTF-8 or UTF-16.
#pragma once

#include "core/src/platform/com/stream.h"
#include "core/src/propsys/simpropset.h"

// Reading.
HRESULT SimPropertySet_ReadXMLStream(IStream* stream, const _SIMID* expected, HWND owner, REFIID riid, void** set);
HRESULT SimPropertySet_ReadXMLFile(const char* path, const _SIMID* expected, HWND owner, REFIID riid, void** set);

// Writing: a whole document (declaration, root set, final line break).
HRESULT SimPropertySet_WriteXMLStream(ISimPropertySet* set, ISequentialStream* stream, DWORD flags);
// One step of a set's walk: a property (attribute or element form) or the
// set's own start or end tag (mode in flags & 0xF).
HRESULT SimPropXml_WriteStep(ISequentialStream* stream, const SimProperty* property, ISimPropertySet* enclosing,
                             int level, DWORD flags, ULONG* written);
// The namespace-qualified name of a property definition (heap text).
HRESULT SimProperty_GetXmlName(const _SIMID* spid, char** name);
