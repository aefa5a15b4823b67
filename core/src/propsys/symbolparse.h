// Attribute reading shared by the definition loader's modules.
#pragma once

#include "core/src/propsys/saxtree.h"
#include "core/src/propsys/simprop.h"

// A braced GUID attribute; false (and *id all zero) when absent or not one.
bool ReadGuidAttribute(CXmlElement* element, const char* name, _SIMID* id);
// The attribute converted to the ANSI code page into *text (none when
// absent or empty); a failed conversion is the result.
HRESULT ReadAnsiAttribute(CXmlElement* element, const char* name, char** text);
