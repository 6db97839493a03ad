// The framework's pixel layer: the six surface-format groups the utilities understand, one
// pixel's decoding and encoding, the tone step every conversion passes through, the row,
// palette and in-place converters, single-pixel reads and writes, and the name tables the
// logs print (formats, multisample types, present intervals, the framework's error codes).
//
// A colour value holds red in bits 0-7, green 8-15, blue 16-23 and alpha 24-31.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx9/types.h"

using gfx9::D3DFORMAT;
using gfx9::HRESULT;

// The framework's own result codes.
enum class D3DAppError : uint32_t {
  NoDirect3D = 0x82000001,
  NoWindow = 0x82000002,
  NoCompatibleDevices = 0x82000003,
  NoWindowableDevices = 0x82000004,
  NoHardwareDevice = 0x82000005,
  HalNotCompatible = 0x82000006,
  NoWindowedHal = 0x82000007,
  NoDesktopHal = 0x82000008,
  NoHalThisMode = 0x82000009,
  NonZeroRefCount = 0x8200000A,
  MediaNotFound = 0x8200000B,
  ResizeFailed = 0x8200000C,
  NullRefDevice = 0x8200000D,
};
constexpr HRESULT AppResult(D3DAppError e) {
  return static_cast<HRESULT>(static_cast<uint32_t>(e));
}
inline constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES =
    AppResult(D3DAppError::NoCompatibleDevices);
inline constexpr HRESULT D3DAPPERR_NOWINDOWABLEDEVICES =
    AppResult(D3DAppError::NoWindowableDevices);
inline constexpr HRESULT D3DAPPERR_NULLREFDEVICE = AppResult(D3DAppError::NullRefDevice);

enum class PixelGroup : uint8_t { None, Rgb24, Argb32, Rgb565, Argb1555, Argb4444, Abgr32 };

PixelGroup GroupOf(D3DFORMAT format);
uint32_t BytesPerPixel(PixelGroup group);

// The tone table: T[i] = round(128 * (i / 128)^2.2) below 128, i from 128 up.
uint8_t ToneOf(uint8_t value);
// alpha << 24 | T[third] << 16 | T[second] << 8 | T[first].
uint32_t PackArgbToned(uint8_t first, uint8_t second, uint8_t third, uint8_t alpha);
// The toned colour value of (red, green, blue, alpha).
uint32_t OD3D_MakeColor(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);

// One pixel of a group to an untoned colour value, and back.
uint32_t DecodePixel(PixelGroup group, const uint8_t* pixel);
void EncodePixel(PixelGroup group, uint32_t colour, uint8_t* pixel);

// Surface rows: min of the row counts; pixels per row the min of whole pixels per pitch.
void ConvertRows(PixelGroup sourceGroup, const uint8_t* source, int32_t sourcePitch,
                 uint32_t sourceRows, PixelGroup destGroup, uint8_t* dest, int32_t destPitch,
                 uint32_t destRows);
// An 8-bit index image through a palette of Direct3D colours; rows are clamped to the
// destination's rows.
void OD3D_CopyPixel8(PixelGroup destGroup, const uint8_t* indices, const uint32_t* palette,
                     uint32_t width, uint32_t rows, uint8_t* dest, int32_t destPitch,
                     uint32_t destRows);
using PixelFunction = void (*)(uint32_t* colour);
void ConvertInPlace(PixelGroup group, uint8_t* bits, int32_t pitch, uint32_t rows,
                    PixelFunction function);
void OD3D_OpaquePixel(uint32_t* colour);

uint32_t OD3D_ReadPixel(const uint8_t* pixel, D3DFORMAT format, const uint32_t* palette,
                        uint32_t paletteCount);
void OD3D_WritePixel(uint8_t* pixel, D3DFORMAT format, uint32_t colour, const uint32_t* palette,
                     uint32_t paletteCount);
uint32_t OD3D_NearestPaletteIndex(uint32_t colour, const uint32_t* palette, uint32_t count);

const char* OD3D_FormatName(uint32_t format);
const char* OD3D_MultiSampleName(uint32_t type);
const char* OD3D_PresentIntervalName(uint32_t interval);
// Symbolic name of a result code: the framework's codes and the common system codes.
const char* ResultName(HRESULT code);
// "D3D ERROR 0x%x <name>" (a line end after the framework's own codes).
std::string DescribeD3DError(HRESULT code);
// That text as one entry of the process log, then a flush.
void OD3D_LogD3DError(HRESULT code);
