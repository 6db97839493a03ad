// Windows cursor files (.cur) as the application's cursor table keeps them: the icon
// directory with its hot spot, then a 32-bit bottom-up bitmap and its 1-bit AND mask. The
// reader is bounded: it never reads past the bytes it is given, and a file of any other kind
// (another bit depth, a PNG image, a size the bytes do not hold) is refused.
#pragma once

#include <cstdint>
#include <span>

#include "lib/owinsys/app/d3dutil.h"

// The cursor picture of the file's first image into *out: the colour bitmap (0xAARRGGBB,
// top row first) and the mask (0 where the picture shows, 0xFFFFFFFF where it is clear), with
// the directory's hot spot. False, *out untouched, when the bytes are no such cursor.
bool ReadCursorFile(std::span<const uint8_t> bytes, CursorImage* out);
