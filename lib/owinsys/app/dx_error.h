// The framework's DirectX error trace: a failing code becomes one "DX_ERROR " line in the
// process log naming the step, the source file and the line.
#pragma once

#include <cstdint>

#include "platform/gfx9/types.h"

// Codes of 0 and above return at once; a negative code appends
// "DX_ERROR <file>:(<line>) <text> : <description>" and flushes the log. Returns the code.
gfx9::HRESULT DxErrorLine(const char* text, gfx9::HRESULT code, const char* sourceFile,
                          int32_t line);

inline constexpr const char* kSrcD3dApp = "..\\lib\\owinsys\\d3dapp";
inline constexpr const char* kSrcD3dAppWin = "..\\lib\\owinsys\\d3dapp_win";
inline constexpr const char* kSrcD3dUtil = "..\\lib\\owinsys\\d3dutil";
inline constexpr const char* kSrcD3dEnum = "..\\lib\\owinsys\\d3d_enumeration";
inline constexpr const char* kSrcConfig = "..\\lib\\owinsys\\system\\config";
