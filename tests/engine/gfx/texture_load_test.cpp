// Loading "GT1G" texture files built by our own builder into texture contexts.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/input_stream.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/pixel_format.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

using namespace gfx9;
using testing::DeviceTest;

// Builds texture files in memory, loads them through the device and compares the resulting
// textures, sampler settings and parameters with the content they were built from. Tex describes a
// texture, the builder turns it into bytes, Load passes these through a stream to LoadTexture, and
// ExpectLevel locks a level and checks it byte by byte. Refused files must give null, and some
// tests also compare the heap's block count or the recorded device calls before and after. Further
// tests cover reloading, loading an array without texels, and clones that share one list.
class TextureLoadTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
  // The defaults drop no level and set no maximum size. The stream and often the file bytes are
  // gone once the call ends, so later checks rest on the returned context alone.
  CDX9TexContext* Load(const std::vector<uint8_t>& file, int32_t drop = 0,
                       int32_t maxLog2 = 0x7FFFFFFF) {
    CByteArrayInputStream stream;
    EXPECT_TRUE(stream.Open(file.data(), 0, static_cast<uint32_t>(file.size())));
    return device_->LoadTexture(stream, drop, maxLog2);
  }
  static fixtures::TextureContent Tex(uint32_t format, uint32_t log2W, uint32_t log2H,
                                      uint32_t levels) {
    fixtures::TextureContent t;
    t.format = format;
    t.log2Width = log2W;
    t.log2Height = log2H;
    t.levels = levels;
    // The fill value feeds the expected texel pattern. Changing it gives a file with the same
    // layout but other texels, which the reload test uses.
    t.fill = 3;
    return t;
  }
  // Compares level `level` of a loaded 2D texture with level `fileLevel` of the content.
  static void ExpectLevel(const S_DX9_GD_TEX_RECORD* record, uint32_t level,
                          const fixtures::TextureContent& content, uint32_t fileLevel) {
    // The cast holds only for 2D textures. Cubes and volumes are locked directly in their own
    // test.
    auto* texture = static_cast<IDirect3DTexture9*>(record->texture);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Rows are counted in the format's own units, so for a block-compressed format one row covers
    // four lines of texels.
    const uint32_t rowBytes = FormatRowBytes(record->Format(), desc.Width);
    const uint32_t rows = FormatRowCount(record->Format(), desc.Height);
    // The file packs its rows without gaps while the locked surface places them Pitch bytes apart,
    // so t keeps counting across rows and does not include padding.
    uint64_t t = 0;
    for (uint32_t r = 0; r < rows; ++r) {
      const auto* row =
          static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(r) * locked.Pitch;
      for (uint32_t b = 0; b < rowBytes; ++b, ++t) {
        ASSERT_EQ(row[b], fixtures::TextureContentTexel(content, fileLevel, 0, t))
            << "level " << level << " byte " << t;
      }
    }
    texture->UnlockRect(level);
  }
};

TEST_F(TextureLoadTest, LoadsLevelsAndSamplerSettings) {
  fixtures::TextureFileContent file;
  // Log2 sizes 3 and 2 mean 8x4 texels, and four levels reach down to 1x1.
  fixtures::TextureContent t = Tex(1, 3, 2, 4);
  t.addressU = 2;
  t.addressV = 1;
  t.magFilter = 0;
  t.minFilter = 2;
  t.mipFilter = 1;
  t.anisotropy = 3;
  // A nonzero value in the top bits of descriptor B announces the extension that carries LOD bias,
  // maximum mip level and sRGB.
  t.descriptorBTopBits = 1;
  t.writeExtension = true;
  t.lodBias = -1.5f;
  t.maxMipLevel = 2;
  t.srgb = 1;
  file.textures = {t};
  CDX9TexContext* context = Load(fixtures::BuildTextureFile(file));
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(context->Count(), 1u);
  const S_DX9_GD_TEX_RECORD* r = context->Record(0);
  EXPECT_EQ(r->width, 8);
  EXPECT_EQ(r->height, 4);
  EXPECT_EQ(r->Levels(), 4u);
  // The settings are packed four bits apiece: address V 1 above U 2 gives 0x12, and mip 1, min 2,
  // mag 0 give 0x120.
  EXPECT_EQ(r->sampler.address, 0x12);
  EXPECT_EQ(r->sampler.filter, 0x120);
  EXPECT_EQ(r->sampler.anisotropy, 3);
  EXPECT_EQ(r->sampler.lodBias, -1.5f);
  EXPECT_EQ(r->sampler.maxMipLevel, 2);
  EXPECT_EQ(r->sampler.srgb, 1);
  for (uint32_t level = 0; level < 4; ++level) ExpectLevel(r, level, t, level);
  // An index past the last texture gives null.
  EXPECT_EQ(context->Record(1), nullptr);
  context->Release();
}

TEST_F(TextureLoadTest, Version0700IsRefused) {
  fixtures::TextureFileContent file;
  file.version = "0700";
  file.textures = {Tex(1, 2, 2, 1)};
  EXPECT_EQ(Load(fixtures::BuildTextureFile(file)), nullptr);
}

TEST_F(TextureLoadTest, Version0500ReadsNoExtensionWhateverDescriptorBSays) {
  fixtures::TextureFileContent file;
  file.version = "0500";
  fixtures::TextureContent t = Tex(1, 2, 2, 1);
  // The top bits claim an extension, but version 0500 has none. A loader that trusted them would
  // take texel bytes for extension data, and both the level comparison and the zero LOD bias would
  // fail.
  t.descriptorBTopBits = 0xF;
  file.textures = {t, Tex(15, 1, 1, 1)};
  CDX9TexContext* context = Load(fixtures::BuildTextureFile(file));
  ASSERT_NE(context, nullptr);
  ExpectLevel(context->Record(0), 0, t, 0);
  EXPECT_EQ(context->Record(0)->sampler.lodBias, 0.0f);
  context->Release();
}

TEST_F(TextureLoadTest, DroppedDxt1LevelsAreSkipped) {
  fixtures::TextureFileContent file;
  const fixtures::TextureContent t = Tex(6, 8, 8, 9);
  file.textures = {t};
  CDX9TexContext* context = Load(fixtures::BuildTextureFile(file), 2);
  ASSERT_NE(context, nullptr);
  const S_DX9_GD_TEX_RECORD* r = context->Record(0);
  EXPECT_EQ(r->width, 64);
  EXPECT_EQ(r->height, 64);
  EXPECT_EQ(r->Levels(), 7u);
  // The two dropped levels take 32768 + 8192 bytes. If the loader skipped any other amount, every
  // remaining level would start at the wrong byte.
  EXPECT_EQ(fixtures::TextureContentLevelBytes(t, 0) + fixtures::TextureContentLevelBytes(t, 1),
            40960u);
  // With two levels dropped, loaded level n is level n + 2 of the file, so 0 is compared with 2
  // and 6 with 8.
  ExpectLevel(r, 0, t, 2);
  ExpectLevel(r, 6, t, 8);  // the 1x1 level: one block row
  context->Release();
}

TEST_F(TextureLoadTest, MaximumSizeCutsLevels) {
  struct Case {
    uint32_t levels;
    uint16_t width, height;
    uint32_t outLevels;
  };
  // Both files start at 1024x512 with a maximum of 256. Three levels allow two drops, down to
  // 256x128. Two levels allow only one, and the texture is accepted at 512x256 although it is
  // above the maximum.
  for (const Case& c : {Case{3, 256, 128, 1}, Case{2, 512, 256, 1}}) {
    fixtures::TextureFileContent file;
    file.textures = {Tex(15, 10, 9, c.levels)};
    CDX9TexContext* context = Load(fixtures::BuildTextureFile(file), 0, 8);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->Record(0)->width, c.width);
    EXPECT_EQ(context->Record(0)->height, c.height);
    EXPECT_EQ(context->Record(0)->Levels(), c.outLevels);
    EXPECT_EQ(context->Record(0)->sampler.filter >> 8, 0);  // one level: no mip filter
    context->Release();
  }
}

TEST_F(TextureLoadTest, ParametersAreFoundPerTexture) {
  fixtures::TextureFileContent file;
  fixtures::TextureContent first = Tex(1, 1, 1, 1);
  // The record being looked for comes second, so the search has to step over record 7 and its one
  // word.
  first.parameters = {{7, {1}}, {0, {1, 0x3F80'0000u}}};
  fixtures::TextureContent second = Tex(1, 1, 1, 1);
  second.parameters = {{3, {5}}};
  file.textures = {first, second};
  CDX9TexContext* context = Load(fixtures::BuildTextureFile(file));
  ASSERT_NE(context, nullptr);
  const void* data = nullptr;
  uint32_t bytes = 0;
  ASSERT_TRUE(device_->FindTextureParameter(context->Record(0), 0, data, bytes));
  EXPECT_EQ(bytes, 8u);
  uint32_t words[2];
  // The data starts after the record's head, so words[0] is 1 and words[1] the second value.
  std::memcpy(words, data, 8);
  EXPECT_EQ(words[1], 0x3F80'0000u);
  // Identifier 3 belongs to the second texture: the first one's search stops at its last record.
  EXPECT_FALSE(device_->FindTextureParameter(context->Record(0), 3, data, bytes));
  EXPECT_TRUE(device_->FindTextureParameter(context->Record(1), 3, data, bytes));
  // This call takes the whole context and no record. Identifier 7 belongs to the first texture.
  EXPECT_TRUE(device_->GetTextureAttribute(context, 7, data, bytes));
  context->Release();
}

TEST_F(TextureLoadTest, DamagedFilesAreRefused) {
  // The block count is taken before any load, so that the check at the end covers all the refused
  // files together.
  const int blocks = heap_.GetAllocatedBlockCount();
  fixtures::TextureFileContent file;
  fixtures::TextureContent t = Tex(8, 4, 4, 3);
  t.parameters = {{1, {2}}};
  file.textures = {t};
  const std::vector<uint8_t> good = fixtures::BuildTextureFile(file);
  // The cuts end the file inside the header, one byte short of the 28-byte header, and one byte
  // before the end of the texels.
  for (size_t cut : {size_t{10}, size_t{27}, good.size() - 1}) {
    EXPECT_EQ(Load(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut))),
              nullptr)
        << cut;
  }
  fixtures::TextureFileContent large;
  large.textures = {Tex(15, 14, 1, 1)};  // 16,384 texels wide: above the adapter's 8,192
  EXPECT_EQ(Load(fixtures::BuildTextureFile(large)), nullptr);
  fixtures::TextureFileContent many;
  many.textureCountOverride = 5000;
  EXPECT_EQ(Load(fixtures::BuildTextureFile(many)), nullptr);
  fixtures::TextureFileContent unsupported;
  // Format 9 has no Direct3D counterpart.
  unsupported.textures = {Tex(9, 2, 2, 1)};
  EXPECT_EQ(Load(fixtures::BuildTextureFile(unsupported)), nullptr);
  // A parameter record announcing more words than the extra data holds.
  std::vector<uint8_t> bad = good;
  // The record starts 4 bytes after the 28-byte header, and its third byte is the word count. It
  // announced 1 word and now claims 9.
  bad[28 + 4 + 2] = 9;
  EXPECT_EQ(Load(bad), nullptr);
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);  // nothing left behind
}

TEST_F(TextureLoadTest, CubeFacesAndVolumeSlicesAreRead) {
  fixtures::TextureFileContent file;
  fixtures::TextureContent cube = Tex(1, 3, 3, 2);
  cube.kind = 1;
  fixtures::TextureContent volume = Tex(1, 2, 1, 1);
  volume.kind = 2;
  volume.log2Depth = 2;
  file.textures = {cube, volume};
  CDX9TexContext* context = Load(fixtures::BuildTextureFile(file));
  ASSERT_NE(context, nullptr);
  auto* faces = static_cast<IDirect3DCubeTexture9*>(context->Record(0)->texture);
  // A cube's record gives its six faces as the depth.
  EXPECT_EQ(context->Record(0)->depth, 6);
  for (uint32_t face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked{};
    const auto f = static_cast<D3DCUBEMAP_FACES>(face);
    ASSERT_EQ(faces->LockRect(f, 1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Level 1 of the 8x8 cube is 4x4 texels of 4 bytes, so row 3 is the last. Its byte 15 is byte
    // 3 * 16 + 15 = 63 of the face, which is right only if all the faces and levels before it were
    // read at full length.
    const auto* row = static_cast<const uint8_t*>(locked.pBits) + 3 * locked.Pitch;
    EXPECT_EQ(row[15], fixtures::TextureContentTexel(cube, 1, face, 3 * 16 + 15)) << face;
    faces->UnlockRect(f, 1);
  }
  const S_DX9_GD_TEX_RECORD* r = context->Record(1);
  EXPECT_EQ(r->depth, 4);
  D3DLOCKED_BOX box{};
  auto* slices = static_cast<IDirect3DVolumeTexture9*>(r->texture);
  ASSERT_EQ(slices->LockBox(0, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
  // The volume has 4 slices of 2 rows of 16 bytes. The last row of the last slice is reached
  // through the locked pitches, while its file position is 3 * 32 + 16 + 15 = 127, the final byte.
  const auto* last = static_cast<const uint8_t*>(box.pBits) + 3 * box.SlicePitch + box.RowPitch;
  EXPECT_EQ(last[15], fixtures::TextureContentTexel(volume, 0, 0, 3 * 32 + 16 + 15));
  slices->UnlockBox(0);
  context->Release();
}

TEST_F(TextureLoadTest, CubeWhoseFacesAreNotSquareIsRefused) {
  // The device makes a cube's faces from the width; a taller face would be read past them.
  struct Case {
    uint32_t log2W, log2H;
  };
  // 4x32 and 32x4 cover both directions, since a check for only the taller case would let the
  // other through.
  for (const Case& c : {Case{2, 5}, Case{5, 2}}) {
    fixtures::TextureFileContent file;
    fixtures::TextureContent cube = Tex(1, c.log2W, c.log2H, 1);
    cube.kind = 1;
    file.textures = {cube};
    const std::vector<uint8_t> bytes = fixtures::BuildTextureFile(file);
    EXPECT_EQ(Load(bytes), nullptr) << c.log2W << "x" << c.log2H;
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
    // Loading as an array must refuse the same file, although it goes through a different device
    // method.
    EXPECT_EQ(device_->LoadTextureArray(stream, 0, 0x7FFFFFFF), nullptr);
  }
}

TEST_F(TextureLoadTest, TextureLargerThanItsDataIsRefusedBeforeTheDeviceMakesIt) {
  // 2,048 x 2,048 x 2,048 texels of 16 bytes claimed by a 45-byte file.
  fixtures::TextureFileContent volumeFile;
  // The volume claims 2^33 texels, or 2^37 bytes, a size that would wrap to 0 in 32 bits.
  fixtures::TextureContent volume = Tex(4, 11, 11, 1);
  volume.kind = 2;
  volume.log2Depth = 11;
  volume.writeTexels = false;
  volumeFile.textures = {volume};
  fixtures::TextureFileContent planeFile;
  // The plane claims 8192x8192 texels of 16 bytes, or 1 GiB. Its sides are within the adapter's
  // limit, so only the comparison with the file's length can refuse it.
  fixtures::TextureContent plane = Tex(4, 13, 13, 1);
  // Without this the builder would write out the full gigabyte of texels.
  plane.writeTexels = false;
  planeFile.textures = {plane};
  Log().SetEnabled(true);
  for (const fixtures::TextureFileContent* file : {&volumeFile, &planeFile}) {
    std::vector<uint8_t> bytes = fixtures::BuildTextureFile(*file);
    bytes.resize(45);  // five texel bytes
    // Only calls recorded after the mark are counted. Both loads must fail without a create call,
    // so a null result after an attempted creation would not pass.
    const size_t mark = Log().Mark();
    EXPECT_EQ(Load(bytes), nullptr);
    CByteArrayInputStream stream;
    ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(device_->LoadTextureArray(stream, 0, 0x7FFFFFFF), nullptr);
    EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateVolumeTexture), 0u);
    EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kCreateTexture), 0u);
  }
  Log().SetEnabled(false);
}

TEST_F(TextureLoadTest, ExtraDataLargerThanTheFileIsRefused) {
  fixtures::TextureFileContent file;
  file.textures = {Tex(1, 1, 1, 1)};
  std::vector<uint8_t> bytes = fixtures::BuildTextureFile(file);
  // The size is stored low byte first, so a 1 in byte 27 alone gives 0x01000000.
  bytes[24] = 0;  // extra data size: 16 MiB
  bytes[25] = 0;
  bytes[26] = 0;
  bytes[27] = 1;
  const int blocks = heap_.GetAllocatedBlockCount();
  // The reset comes after the file is built, so the largest request belongs to the load. A value
  // below 4096 shows that the announced size was refused before memory was asked for.
  heap_.ResetLargestRequest();
  EXPECT_EQ(Load(bytes), nullptr);
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
  EXPECT_LT(heap_.LargestRequest(), 4096u);
}

TEST_F(TextureLoadTest, ReloadReadsNewTexelsIntoTheSameTextures) {
  fixtures::TextureFileContent file;
  fixtures::TextureContent t = Tex(1, 2, 2, 2);
  file.textures = {t};
  CDX9TexContext* context = Load(fixtures::BuildTextureFile(file));
  ASSERT_NE(context, nullptr);
  // The pointer is kept to show that a reload fills the existing texture and does not replace it.
  gfx9::IDirect3DBaseTexture9* texture = context->Record(0)->texture;
  file.textures[0].fill = 77;
  const std::vector<uint8_t> changed = fixtures::BuildTextureFile(file);
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(changed.data(), 0, static_cast<uint32_t>(changed.size())));
  // A successful reload returns the context it was given.
  ASSERT_EQ(device_->ReloadTexture(context, stream), context);
  EXPECT_EQ(context->Record(0)->texture, texture);
  ExpectLevel(context->Record(0), 1, file.textures[0], 1);
  file.textures[0].log2Width = 3;  // another layout: refused, and the context's reference goes
  const std::vector<uint8_t> other = fixtures::BuildTextureFile(file);
  // A refused reload gives up one reference to the context. The extra one taken here pays for
  // that, so the context is still alive for the count check and the test's own release.
  context->AddRef();
  ASSERT_TRUE(stream.Open(other.data(), 0, static_cast<uint32_t>(other.size())));
  EXPECT_EQ(device_->ReloadTexture(context, stream), nullptr);
  EXPECT_EQ(context->GetRefCount(), 1);
  context->Release();
}

TEST_F(TextureLoadTest, ArrayLoadCreatesTexturesWithoutTexels) {
  fixtures::TextureFileContent file;
  fixtures::TextureContent first = Tex(1, 3, 3, 2);
  first.parameters = {{4, {9}}};
  file.textures = {first, Tex(15, 4, 2, 1)};
  const std::vector<uint8_t> bytes = fixtures::BuildTextureFile(file);
  CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size())));
  // Only sizes, format and parameters are checked, because this way of loading creates the
  // textures without reading their texels.
  CDX9TexContext* context = device_->LoadTextureArray(stream, 0, 0x7FFFFFFF);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->Record(0)->width, 8);
  EXPECT_EQ(context->Record(1)->width, 16);
  EXPECT_EQ(context->Record(1)->height, 4);
  EXPECT_EQ(context->Record(1)->Format(), 15);
  const void* data = nullptr;
  uint32_t size = 0;
  // The parameter records are read all the same and can be searched per texture.
  EXPECT_TRUE(device_->FindTextureParameter(context->Record(0), 4, data, size));
  context->Release();
}

}  // namespace
}  // namespace obgl

namespace obgl {
namespace {

TEST_F(TextureLoadTest, ClonesShareTheList) {
  fixtures::TextureFileContent file;
  file.textures = {Tex(1, 1, 1, 1), Tex(1, 2, 2, 1)};
  CDX9TexContext* context = Load(fixtures::BuildTextureFile(file));
  ASSERT_NE(context, nullptr);
  // The swap changes only this context's own records: they now run 4x4, 2x2, while the shared list
  // keeps the order of the file.
  std::swap(context->Records()[0], context->Records()[1]);
  // A plain clone takes its records from the list, so its first texture is 2 wide. Passing true
  // copies the context's current records, so the first one is 4 wide.
  CDX9TexContext* plain = device_->CloneTexContext(context);
  CDX9TexContext* copied = device_->CloneTexContext(context, true);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(copied, nullptr);
  // The original and the two clones hold one reference each to the same list.
  EXPECT_EQ(context->List()->GetRefCount(), 3);
  EXPECT_EQ(plain->Record(0)->width, 2);
  EXPECT_EQ(copied->Record(0)->width, 4);
  context->Release();
  plain->Release();
  EXPECT_EQ(copied->Record(1)->width, 2);  // the list lives while a context holds it
  copied->Release();
}

}  // namespace
}  // namespace obgl
