// The game's text encoding: single bytes in code page 1252 (ASCII and the game fonts' own
// glyphs at 161..215, among them the long-vowel letters 161..170), double-byte characters
// only under a run-time code page that has lead bytes (lib/owinsys/text/mbcs.h).
#pragma once

#include <cstdint>

// Whether a text starts with a double-byte lead byte of the run-time code page (never under
// the game's code page 1252); false for a null text.
bool IsLeadByteText(const char* text);
// Whether there is a text at all (an empty one counts).
constexpr bool IsTextPresent(const char* text) { return text != nullptr; }
// The UTF-16 unit of the character at text and the number of bytes it spans: one byte,
// converted through code page 1252 (a NUL gives unit 0).
std::int32_t DecodeCharToWide(const char* text, char16_t* unit);

// Copies source into destination (a scratch text buffer: at most 2,047 bytes and a NUL)
// with the long-vowel letters 161..170 written as the plain vowels A, I, U, E, O, a, i, u, e,
// o; a null source copies as empty. destination may be source. Returns destination.
char* CopyWithoutMacrons(char* destination, const char* source);
