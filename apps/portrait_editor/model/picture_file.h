// The picture files the main view reads into its source picture: a BMP when the file starts
// with "BM", else a JPEG (the extension is not looked at). Every picture comes out at 32 bits
// (blue, green, red, alpha), rows bottom-up. A refused file shows the editor's message (the
// file name and the reason) through the tool services and leaves the picture as it was.
//
// Sizes are checked before anything is allocated: a side above 16,384 pixels or more than
// 64 M pixels is refused, as are rows that do not lie inside the file.
#pragma once

#include <string>

#include "apps/tool_common/dib.h"
#include "platform/fs/file.h"

namespace facetool {

using h07tool::CDIB;

// The editor's message texts of refused pictures.
inline constexpr const char* kBmpCompressedText = "Compressed BMP files are not supported.";  // 126
inline constexpr const char* kBmpFormatText = "This format of BMP is not supported.";         // 127
inline constexpr const char* kBmpColourText = "The color number is incorrect.";               // 129
inline constexpr const char* kJpegAnalyzeText = "Failed to analyze JPEG data.";               // 130
inline constexpr const char* kJpegDecodeText = "Failed to decrypt JPEG data.";                // 131

// A BMP from the start of the open file: 40-byte information header, no compression or bit
// fields, 1, 4, 8, 15, 16, 24 or 32 bits. Rows of 1, 4 and 8 bits come out as wide as their
// stored bytes hold pixels (a 1-bit row of 33 pixels gives 64); 16-bit channels widen by bit
// replication; the fourth byte of 32-bit pixels is alpha, other depths are opaque.
bool LoadBmpPicture(plat::fs::FileHandle file, const std::string& fileName, CDIB& out);
// A baseline JPEG, read whole: opaque, its width raised to a multiple of 4 by repeating the
// last column.
bool LoadJpegPicture(plat::fs::FileHandle file, const std::string& fileName, CDIB& out);
// Opens the file and decodes it by its first two bytes; false when it cannot be opened (no
// message) or is refused.
bool LoadPictureFile(const std::string& path, CDIB& out);

}  // namespace facetool
