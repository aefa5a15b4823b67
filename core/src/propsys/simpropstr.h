// String functions of the property system: copies and conversions between
// the narrow (ANSI code page), UTF-8 and UTF-16 texts that definitions,
// documents and value types pass around, and the byte form of a text under
// the writers' text flags. Every result is a private-heap block that the
// caller frees with memory_free; a failed call leaves its out pointer
// cleared (or unchanged where said) and frees what it had made.
#pragma once

#include "core/src/propsys/simprop.h"

// Private-heap block that reports failure instead of ending the process:
// sizes here often come from documents. Null when it cannot be had.
void* SimAlloc(std::uint64_t bytes, bool zero);
void SimFree(void* block);
// Frees *text and clears it.
template <typename T>
inline void SimFreeString(T*& text) {
  SimFree(text);
  text = nullptr;
}

// Length in UTF-16 units; 0 for null.
int WideLength(const WCHAR* text);
// Compares ASCII letters without case; null equals only null and "".
bool WideEqualsNoCase(const WCHAR* a, const WCHAR* b);
bool WideEqualsNoCase(const WCHAR* a, const char* asciiB);

// An empty or null text succeeds and leaves *out unchanged.
HRESULT CopyNarrowString(char** out, const char* text);
HRESULT CopyWideString(const WCHAR* text, WCHAR** out);
// Clears *out; no text or n = 0 succeeds with none; else the first n units.
HRESULT CopyWideStringN(const WCHAR* text, int n, WCHAR** out);

// Empty text: *out unchanged.
HRESULT WideToAnsi(char** out, const WCHAR* text);
HRESULT AnsiToWide(WCHAR** out, const char* text);
// Clears *out; no or empty text succeeds with none.
HRESULT WideToUtf8(char** out, const WCHAR* text);
HRESULT Utf8ToWide(WCHAR** out, const char* text);
HRESULT AnsiToUtf8(char** out, const char* text);
HRESULT Utf8ToAnsi(char** out, const char* text);

// Bytes of the text written with the flags, terminator included (0 for no
// text; 0 and a diagnostic for WRITE_UNICODE with WRITE_UTF8).
ULONG EncodedTextSize(DWORD flags, const char* text);
// The text converted for writing, with its terminator, and its size.
HRESULT EncodeText(DWORD flags, const char* text, void** data, ULONG* size);
// UTF-16 or UTF-8 data (terminated) back to the ANSI code page, or a copy.
HRESULT DecodeText(DWORD flags, const void* data, char** text);

// Appends the first n units of `addition` to the heap text *text.
HRESULT AppendWideN(WCHAR** text, const WCHAR* addition, int n);

// Without a leading "file:///" (each letter in either case) and with '/'
// turned into '\'. *size (characters) becomes what the rest needs with its
// terminator; null when the buffer is smaller.
WCHAR* StripFileUrl(const WCHAR* text, WCHAR* buffer, ULONG* size);

// A failed conversion as the system reports it (E_FAIL when it says nothing).
HRESULT HResultFromLastError();
