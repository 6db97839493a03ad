// Name tags in the game's texts: bracketed officer and base references replaced by the
// current names of the world's records.
//   [bs n]  officer n's family-name text      [bm n]  officer n's given-name text
//   [b n]   officer n's name (two-line with twoLines)
//   [c n]   base n's name when it is on the map
//   [cuh]   the name of the player clan's home base when it is on the map
// (tags written here with spaces; in a text "[bs12]"). A tag of an invalid officer, of a base
// off the map or without b or c expands to nothing; a tag still open at the end of the text
// ends the result before its bracket. Every other byte is copied.
#pragma once

// Writes the expanded source into destination, a scratch text buffer: at most 2,047 bytes
// and a NUL (a longer expansion is cut there). A null source gives an empty text.
void ExpandNameTags(const char* source, char* destination, bool twoLines);
