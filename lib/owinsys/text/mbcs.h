// The run-time's multibyte code page, for routines that must not take the trail byte of
// a double-byte character for a separator or a letter. The game runs with code page 1252,
// which has no lead bytes; code page 932 has them.
#pragma once

#include <cstdint>

// Sets the code page that lead-byte tests follow (932 or anything else) and returns the
// previous one. The default is 1252.
uint32_t SetRuntimeCodePage(uint32_t codePage);
// True when byte starts a double-byte character in the run-time's code page.
bool IsLeadByte(uint8_t byte);
