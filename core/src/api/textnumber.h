// Numbers read from text the way the C library's atoi and atof read them
// (leading blanks, a sign, the digits that follow; 0 for no number), but
// independent of the user's locale and without undefined overflow.
#pragma once

// Out-of-range values saturate at the int limits.
int text_to_int(const char* text);
double text_to_double(const char* text);
