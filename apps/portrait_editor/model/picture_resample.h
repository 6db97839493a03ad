// The portrait editor's resampling of a crop rectangle to a portrait size, "Smooth" (bilinear)
// and "Sharp" (cubic convolution over 4 x 4 pixels, kernel parameter -0.5), and the region
// renderers that show a picture 1:1: opaque, or blended by its alpha over a checkerboard of
// white and light grey 8 x 8 squares, greying whatever lies outside a rectangle.
//
// Every value is the double-precision formula's, truncated; speed comes from computing each
// column's and row's neighbours and weights once, never from another formula.
#pragma once

#include <cstdint>

#include "apps/tool_common/dib.h"

namespace facetool {

using h07tool::CDIB;
using h07tool::Rect;

// Fill the TW x TH 32-bit destination from the CW x CH rectangle of the 32-bit source whose
// top-left corner is (left, top), all four bytes of each pixel. Nothing is done when the
// destination is not TW x TH at 32 bits, the source not 32 bits, or the rectangle not inside
// the source.
void ResizePictureSmooth(CDIB& destination, const CDIB& source, int32_t targetWidth,
                         int32_t targetHeight, int32_t left, int32_t top, int32_t cropWidth,
                         int32_t cropHeight);
void ResizePictureSharp(CDIB& destination, const CDIB& source, int32_t targetWidth,
                        int32_t targetHeight, int32_t left, int32_t top, int32_t cropWidth,
                        int32_t cropHeight);

// The cubic convolution kernel of parameter -0.5.
double SharpKernel(double t);

// Fill the whole 32-bit destination from the source region whose top-left corner is
// (scrollX, scrollY), 1:1; the pixels outside `grey` (source coordinates; null for none)
// become ((blue + green + red) / 3 + 255) / 2 in all three colours. Opaque: outside the source
// black (all bytes 0), inside the pixel with alpha 255. Over the checker: outside the source
// the checker's colour, inside (pixel x alpha + checker x (255 - alpha)) / 255; alpha 255.
void RenderRegionOpaque(const CDIB& source, CDIB& destination, int32_t scrollX, int32_t scrollY,
                        const Rect* grey);
void RenderRegionOverChecker(const CDIB& source, CDIB& destination, int32_t scrollX,
                             int32_t scrollY, const Rect* grey);

// The checker's grey for destination pixel (column, row): 255 or 205.
constexpr uint8_t CheckerShade(int32_t column, int32_t row) {
  return ((row / 8 + column / 8) & 1) ? 205 : 255;
}

}  // namespace facetool
