// Loading the UI's pixel programs.
#include "game/ui/resources/ui_shaders.h"

#include <vector>

#include "engine/gfx/graphics_device.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "platform/little_endian.h"

namespace {

ui_shader_set g_uiShaders;

ui_pixel_shader LoadUiPixelShader(obgl::CDX9GraphicsDevice& device, uint32_t fileId,
                                  const char* constant) {
  void* data = nullptr;
  uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(fileId, &data, &size) || size < 4 || size % 4 != 0) return {};
  // The load buffer is shared: copy the tokens out before anything else loads.
  std::vector<uint32_t> code(size / 4);
  for (size_t i = 0; i < code.size(); ++i)
    code[i] = plat::LoadLe32(static_cast<const uint8_t*>(data) + 4 * i);
  ui_pixel_shader loaded;
  loaded.shader = device.CreatePixelShader(code.data(), code.size());
  if (loaded.shader != nullptr && loaded.shader->ConstantTable() != nullptr)
    loaded.constant = loaded.shader->ConstantTable()->GetConstantByName(nullptr, constant);
  return loaded;
}

void ReleaseUiPixelShader(ui_pixel_shader& shader) {
  if (shader.shader != nullptr) shader.shader->Release();
  shader = {};
}

}  // namespace

bool LoadUiShaders() {
  ReleaseUiShaders();
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr) return false;
  g_uiShaders.style = LoadUiPixelShader(*device, kUiStyleShaderFileId, "scale_txcd");
  g_uiShaders.mask = LoadUiPixelShader(*device, kUiMaskShaderFileId, "param");
  return g_uiShaders.style.shader != nullptr && g_uiShaders.mask.shader != nullptr;
}

void ReleaseUiShaders() {
  ReleaseUiPixelShader(g_uiShaders.style);
  ReleaseUiPixelShader(g_uiShaders.mask);
}

const ui_shader_set& GetUiShaders() { return g_uiShaders; }
