/*
 * Writes the folded name into a scratch buffer the caller doesn't own.
 */
#include "game/world/sort_key.h"

#include "game/resource/text_encoding.h"
#include "lib/owinsys/text/text_buffer_ring.h"

const char* MakeSortKey(const char* text) { return CopyWithoutMacrons(GetScratchText(), text); }
