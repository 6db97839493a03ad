// The UI's two pixel programs, loaded from the resource archives once the device exists: the
// style program (data file 630, constant "scale_txcd") that shapes a picture by a style
// picture, and the mask program (data file 631, constant "param") that blends a picture with
// a mask picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/streams.h"
#include "platform/gfx9/constant_table.h"

inline constexpr uint32_t kUiStyleShaderFileId = 630;
inline constexpr uint32_t kUiMaskShaderFileId = 631;

struct ui_pixel_shader {
  obgl::CDX9HLPixelShader* shader = nullptr;  // one reference held
  gfx9::D3DXHANDLE constant = nullptr;
};

struct ui_shader_set {
  ui_pixel_shader style;
  ui_pixel_shader mask;
};

// Loads both programs (again after ReleaseUiShaders); a program whose file is missing or does
// not build stays null and its elements draw nothing, and *faults (when given) gets a line for
// it naming the archive, the file, its entry and why. True when both loaded.
bool LoadUiShaders(std::vector<std::string>* faults = nullptr);
void ReleaseUiShaders();
const ui_shader_set& GetUiShaders();
