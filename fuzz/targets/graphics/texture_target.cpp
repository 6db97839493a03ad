// Fuzz target: "GT1G" texture files on a graphics device over the recording backend. The
// input is loaded with its texels, with levels dropped and cut, as a texture array, and read
// again into the textures it made; the parameter records of every texture are searched.
#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fuzz/targets/fuzz_device.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {
namespace {

void SearchTextureParameters(obgl::CDX9GraphicsDevice& device, obgl::CDX9TexContext* context) {
  for (uint32_t i = 0; i < context->Count(); ++i) {
    // The first seed's parameter list holds 0 and 4, so those searches can succeed there; 1 and 7
    // are not in it.
    for (uint16_t identifier : {0, 1, 4, 7}) {
      const void* data = nullptr;
      uint32_t bytes = 0;
      device.FindTextureParameter(context->Record(static_cast<int32_t>(i)), identifier, data,
                                  bytes);
    }
  }
}

// Opens a new stream on each call, so every load starts at the first byte. Returns null if the
// stream or the load fails; otherwise the caller must release the context. The device is not
// tested here, so callers check it first.
obgl::CDX9TexContext* LoadFuzzTexture(std::span<const uint8_t> input, bool array, int32_t drop,
                                      int32_t maxLog2) {
  obgl::CDX9GraphicsDevice* device = FuzzDevice();
  obgl::CByteArrayInputStream stream;
  if (!stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()))) return nullptr;
  return array ? device->LoadTextureArray(stream, drop, maxLog2)
               : device->LoadTexture(stream, drop, maxLog2);
}

// Sizes are powers of two: log2W 3 and log2H 2 describe 8 by 4 texels. The depth is not set, so a
// volume has to add its own.
fixtures::TextureContent FuzzTexture(uint32_t kind, uint32_t format, uint32_t log2W, uint32_t log2H,
                                     uint32_t levels) {
  fixtures::TextureContent t;
  t.kind = kind;
  t.format = format;
  t.log2Width = log2W;
  t.log2Height = log2H;
  t.levels = levels;
  t.fill = 9;
  return t;
}

}  // namespace

bool RunTextureInput(std::span<const uint8_t> input) {
  obgl::CDX9GraphicsDevice* device = FuzzDevice();
  if (device == nullptr || input.empty()) return false;
  // No level is dropped, and the limit is the largest int32_t, so nothing is cut.
  obgl::CDX9TexContext* context = LoadFuzzTexture(input, false, 0, 0x7FFFFFFF);
  const bool accepted = context != nullptr;
  if (context) {
    SearchTextureParameters(*device, context);
    // The same bytes read again into the textures just made.
    obgl::CByteArrayInputStream stream;
    // A second stream is needed because the first load had its own, already read.
    stream.Open(input.data(), 0, static_cast<uint32_t>(input.size()));
    // The extra reference covers the reload and is given back here only on success. The clone and
    // the last Release use the context either way, so after a failed reload the count balances
    // only if ReloadTexture dropped a reference itself.
    context->AddRef();
    if (device->ReloadTexture(context, stream)) context->Release();
    obgl::CDX9TexContext* clone = device->CloneTexContext(context, true);
    if (clone) clone->Release();
    context->Release();
  }
  // Both loads finish before the loop body first runs, so the two contexts exist side by side.
  // Either may be null, and neither affects the result.
  for (obgl::CDX9TexContext* other :
       {LoadFuzzTexture(input, false, 1, 3), LoadFuzzTexture(input, true, 0, 0x7FFFFFFF)}) {
    if (other) {
      SearchTextureParameters(*device, other);
      other->Release();
    }
  }
  // Only the first, plain load decides this.
  return accepted;
}

std::vector<FuzzBytes> TextureSeeds() {
  std::vector<FuzzBytes> seeds;
  fixtures::TextureFileContent plain;
  // 8 by 4 texels with 3 levels: 8x4, 4x2 and 2x1.
  fixtures::TextureContent withParameters = FuzzTexture(0, 1, 3, 2, 3);
  withParameters.parameters = {{4, {9}}, {0, {1, 0x3F80'0000u}}};
  withParameters.descriptorBTopBits = 1;
  withParameters.writeExtension = true;
  // Two textures in one file, so the parameter search goes past record 0.
  plain.textures = {withParameters, FuzzTexture(0, 6, 3, 3, 2)};
  seeds.push_back(fixtures::BuildTextureFile(plain));
  fixtures::TextureFileContent cube;
  cube.textures = {FuzzTexture(1, 15, 2, 2, 2)};
  seeds.push_back(fixtures::BuildTextureFile(cube));
  fixtures::TextureFileContent volume;
  fixtures::TextureContent slices = FuzzTexture(2, 1, 2, 1, 2);
  // Four slices, set here because FuzzTexture takes no depth.
  slices.log2Depth = 2;
  volume.textures = {slices};
  seeds.push_back(fixtures::BuildTextureFile(volume));
  fixtures::TextureFileContent old;
  // The only seed that replaces the builder's default version.
  old.version = "0300";
  old.textures = {FuzzTexture(0, 8, 2, 2, 1)};
  seeds.push_back(fixtures::BuildTextureFile(old));
  return seeds;
}

}  // namespace hzfuzz
