// The codec's decompressor: reads the bit stream of a block into a destination buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/owinsys/codec/lwc_format.h"

namespace lwc {

// Checks a block's arguments, magic and length in the codec's order (6, 3, 6), then that
// the unpacked size is one the packed stream can give (kMaxExpansion; else 6), and on
// success returns its header through header.
LwcResult CheckBlock(const void* data, size_t length, BlockHeader& header);

// Decodes the stream of a checked block into destination, which holds at least the
// block's unpacked size. Every token is bounds-checked: a corrupt stream (a token past the
// end of the stream, a distance before the start of the output, a length above the longest
// match or past the unpacked size) returns BadArgument without reading or writing outside
// either buffer.
LwcResult DecodeStream(const uint8_t* block, const BlockHeader& header, uint8_t* destination);

}  // namespace lwc
