// Text conversions between code page 1252 and wide characters.
#pragma once

#include <string>

// One wide character in code page 1252; '?' when the code page has none.
char WideTo1252(wchar_t c);
// One code page 1252 byte as a wide character.
wchar_t Wide1252(char c);

// Converts into the next narrow scratch buffer (at most 2,047 bytes and a terminator).
const char* FromWide1252(const wchar_t* text);
// Converts into the next wide scratch buffer (at most 2,047 characters and a terminator).
const wchar_t* ToWide1252(const char* text);
