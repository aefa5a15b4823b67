// C-style helpers for zero-terminated 8-bit text. Narrow text is UTF-8:
// bounded copies never cut a character in half, and case folding is ASCII
// only. All work on the caller's buffers, keep no state and are thread-safe.
#pragma once

// One piece of a split text: a pointer into the (rewritten) source and its
// length in bytes.
struct SUBSTRING {
  char* string;
  int length;
};

// Copies at most size - 1 bytes and a terminating zero, stopping before a
// character that does not fit whole. Size 0 writes nothing. Returns dest.
char* string_copy_n(char* dest, const char* src, int size);
// Appends src within a buffer of `size` bytes in all; a destination that
// already fills the buffer is reported and left as it is. Returns dest.
char* string_concatenate_n(char* dest, const char* src, int size);
// A copy in a new block of the private heap (release with memory_free);
// null for null.
char* string_duplicate(const char* text);
// Length in bytes; 0 for null.
int string_length(const char* text);
// -1, 0 or 1 by unsigned byte values.
int string_compare(const char* a, const char* b);
// -1, 0 or 1, ASCII letters compared without case; 0 when either is null.
int string_compare_ignore_case(const char* a, const char* b);
// Removes every byte equal to `ch` in place; null (reported) for null.
char* string_strip_char(char* text, char ch);
// Splits `source` in place at `delimiter` into `substring_count` trimmed
// pieces ('\' takes the next character literally). Pieces past the end of
// the text are empty. Returns the length of the last piece filled.
int parse_substrings_delimiter(char* pszSource, SUBSTRING* substring, int substring_count,
                               char delimiter);
// parse_substrings_delimiter with ','.
int parse_substrings(char* pszSource, SUBSTRING* substring, int substring_count);
