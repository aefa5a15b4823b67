// Small string utilities of the XML writer: escaping text for XML, reading
// comma lists, and the property system's trace channel.
#pragma once

#include "core/src/propsys/simprop.h"

// The text with & < > ' " escaped and characters above 0x7E written as
// numeric references, newly allocated into *out (an earlier string there
// is freed). A null or empty text leaves none and succeeds.
HRESULT XmlAllocAndCopyString(char** out, const char* text);

// Reads a comma-separated UTF-16 list item by item.
class CommaListReader {
 public:
  explicit CommaListReader(const WCHAR* list) : m_p(list) {}
  // A new heap copy of the next item (leading space, tab, CR and LF
  // skipped); null at the end.
  WCHAR* Next();

 private:
  const WCHAR* m_p;
};

// The property system's trace mask (0: silent).
extern DWORD g_dwPropTraceMask;
// Sends the message (at most 512 characters) to the debugger output when
// the mask is -1 or shares a bit with the trace mask.
void PropTrace(DWORD mask, const char* format, ...) __attribute__((format(printf, 2, 3)));
