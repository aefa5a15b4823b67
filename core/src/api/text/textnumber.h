// Numbers read from text the way the C library's strtoll, strtod, atoi and
// atof read them (leading blanks, a sign, the digits that follow), but
// independent of the user's locale and without undefined overflow.
#pragma once

// The integer at the start of `text` in `base` (2 to 36, or 0 for the C
// prefixes: 0x hexadecimal, 0 octal, else decimal; base 16 also takes 0x).
// Returns the character after it, or `text` itself when no number starts
// there (value 0). Out-of-range values saturate at the 64-bit limits and
// set *overflow when given.
const char* text_scan_integer(const char* text, int base, long long* value, bool* overflow = nullptr);
// The real number at the start of `text`: decimal with an optional
// exponent, 0x hexadecimal with a binary exponent, "inf" or "nan". Returns
// the character after it, or `text` itself when no number starts there
// (value 0). Too large becomes infinite and too small zero.
const char* text_scan_double(const char* text, double* value);

// The scans without the end: 0 for no number; out-of-range values
// saturate at the int limits.
int text_to_int(const char* text);
double text_to_double(const char* text);
