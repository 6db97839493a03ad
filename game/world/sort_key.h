// The sort key of a name in the information lists: the name with the game font's macron
// vowels folded to plain vowels, so that names sort by their letters alone.
#pragma once

// CopyWithoutMacrons (game/resource/text_encoding.h) into a scratch text buffer: at most
// 2,047 bytes, the bytes 0xA1 to 0xAA folded to A, I, U, E, O, a, i, u, e, o; an empty key
// for a null text.
const char* MakeSortKey(const char* text);
