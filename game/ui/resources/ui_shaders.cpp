// Loading the UI's pixel programs.
#include "game/ui/resources/ui_shaders.h"

#include <string>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "platform/little_endian.h"

namespace {

// Holds the interface's two pixel programs in one file-wide set that the drawing code reads
// through a const reference. Loading first releases the old pair, then builds each program from
// its archive file and looks up the one constant its users set. A program that fails stays null
// without stopping the other.
ui_shader_set g_uiShaders;

// The program of the file; null, with the file and why in *faults, when it does not build.
ui_pixel_shader LoadUiPixelShader(obgl::CDX9GraphicsDevice& device, uint32_t fileId,
                                  const char* what, const char* constant,
                                  std::vector<std::string>* faults) {
  // Each failure leaves through here, so the caller gets an empty program and, if it asked for
  // them, one line of explanation.
  const auto fail = [&](const std::string& why) {
    if (faults != nullptr)
      faults->push_back(DescribeArchiveFile(fileId) + ", the interface's " + what +
                        " pixel program: " + why + "; the pictures that use it are not drawn");
    return ui_pixel_shader{};
  };
  void* data = nullptr;
  uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(fileId, &data, &size) || data == nullptr)
    return fail(DescribeLoadFault(fileId));
  // Program code is whole 32-bit words: 10 bytes are refused, 12 give three tokens.
  if (size < 4 || size % 4 != 0)
    return fail("damaged (" + std::to_string(size) + " bytes, not whole program words)");
  // The load buffer is shared: copy the tokens out before anything else loads.
  std::vector<uint32_t> code(size / 4);
  for (size_t i = 0; i < code.size(); ++i)
    code[i] = plat::LoadLe32(static_cast<const uint8_t*>(data) + 4 * i);
  ui_pixel_shader loaded;
  loaded.shader = device.CreatePixelShader(code.data(), code.size());
  if (loaded.shader == nullptr) return fail("damaged (the device builds no program of it)");
  // The constant stays null when the program has no constant table; that alone does not count as a
  // failure.
  if (loaded.shader->ConstantTable() != nullptr)
    loaded.constant = loaded.shader->ConstantTable()->GetConstantByName(nullptr, constant);
  return loaded;
}

void ReleaseUiPixelShader(ui_pixel_shader& shader) {
  if (shader.shader != nullptr) shader.shader->Release();
  // Clearing the pointer after the release makes a second release do nothing.
  shader = {};
}

}  // namespace

bool LoadUiShaders(std::vector<std::string>* faults) {
  // Drops the references held from an earlier load, which the assignments below would otherwise
  // overwrite and leak.
  ReleaseUiShaders();
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  // Without a device both programs stay empty and no fault line is added.
  if (device == nullptr) return false;
  g_uiShaders.style =
      LoadUiPixelShader(*device, kUiStyleShaderFileId, "style", "scale_txcd", faults);
  g_uiShaders.mask = LoadUiPixelShader(*device, kUiMaskShaderFileId, "mask", "param", faults);
  return g_uiShaders.style.shader != nullptr && g_uiShaders.mask.shader != nullptr;
}

void ReleaseUiShaders() {
  ReleaseUiPixelShader(g_uiShaders.style);
  ReleaseUiPixelShader(g_uiShaders.mask);
}

const ui_shader_set& GetUiShaders() { return g_uiShaders; }
