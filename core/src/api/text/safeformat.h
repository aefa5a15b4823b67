// Formats that come from the language files are outside input: before one
// is handed to printf it must ask for no more arguments, and no other
// kinds, than the caller passes.
#pragma once

// True when every conversion of `format` is "%%" or, with optional flags,
// width and precision (no '*'), one of the letters in `kinds`, and there
// are at most `maxArguments` of those.
bool format_is_safe(const char* format, const char* kinds, int maxArguments);
