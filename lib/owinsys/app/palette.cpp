// The UI colour palette.
#include "lib/owinsys/app/palette.h"

#include <array>
#include <optional>

#include "engine/gfx/graphics_device.h"
#include "lib/owinsys/app/pixel_format.h"

namespace {

constexpr std::array<uint32_t, 45> kFirstTable = {
    0x80800000, 0x80545454, 0x80000045, 0x80404040, 0x80004000, 0x807A7880, 0x80487748, 0x807D6743,
    0x80008000, 0x80737058, 0x80000080, 0x80756743, 0x80008080, 0x80737A7D, 0x800B080A, 0x806B7375,
    0x80536E76, 0x8067787C, 0x8067787C, 0x80336B80, 0xC053FFDF, 0x80323040, 0xFF607472, 0xFF1E8078,
    0xFF016C80, 0xFF1E8078, 0x5C5CF14E, 0x4E40D8FF, 0x64F85C3C, 0x502424F4, 0x34304AFF, 0x5CF0F060,
    0xFFA4A4A4, 0xD22D859C, 0x80000000, 0x80808080, 0x00808080, 0x01010101, 0xFFEAFBFE, 0xFF08C9FF,
    0xFF666666, 0xFF091899, 0xFF3232C8, 0xFFC88332, 0xFF85B45E};

constexpr int32_t kGameFirstId = 45;
constexpr size_t kGameCount = size_t(kPaletteSize - kGameFirstId);

// The game's table holds 0xAARRGGBB words; the device's colour words carry red in bits 0-7.
constexpr uint32_t PaletteSwapRedBlue(uint32_t c) {
  return (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
}

// The values the game's table is known to hold.
struct GameEntry {
  int32_t id;
  uint32_t argb;
};
constexpr GameEntry kKnownGameEntries[] = {{46, 0xFFF2EFE6}, {50, 0xFF1A1A1A}, {54, 0xFFFA4332},
                                           {58, 0xFFE8D3D1}, {59, 0xFF985B56}, {60, 0xFF522D2A},
                                           {62, 0xFFEB5234}, {63, 0xFF2F2726}};

// The rest of ids 45..629 has no source: the values below are this project's own. The
// text styles take four ids each (main colour, shadow and inner outline, outer outline,
// gradient bottom): a style whose main colour is unknown gets a light colour of a cycle of
// twelve hues; its effect colours are dark shades of a light main colour and light ones of
// a dark main colour, its gradient a mid shade, so every style draws legibly. Ids that no
// style uses are neutral grey.
constexpr uint32_t kStyleHues[12] = {0xFFF4F1EA, 0xFFFFF0A0, 0xFFFF9A8A, 0xFFA8F0A0,
                                     0xFFA0C8FF, 0xFFFFC070, 0xFF90F0F0, 0xFFFFB0E0,
                                     0xFFF0D060, 0xFFD0D0D0, 0xFFD0B0FF, 0xFFC8F0C0};
constexpr uint32_t kUnstyledGrey = 0xFF808080;

// First palette id of each style block: {first style, its first id} (4 ids per style).
struct StyleBlock {
  int32_t firstStyle;
  int32_t firstId;
};
constexpr StyleBlock kPaletteStyleBlocks[] = {{0, 46},    {75, 350},  {96, 438},  {100, 458},
                                              {104, 478}, {108, 498}, {112, 518}, {140, 630}};

// Each channel moved toward `target` (0 black, 255 white) by num / den.
constexpr uint32_t PaletteShade(uint32_t argb, uint32_t target, uint32_t num, uint32_t den) {
  uint32_t out = argb & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t c = int32_t(argb >> shift & 0xFFu);
    out |= uint32_t(c + (int32_t(target) - c) * int32_t(num) / int32_t(den)) << shift;
  }
  return out;
}

constexpr uint32_t PaletteBrightness(uint32_t argb) {
  return (argb & 0xFFu) + (argb >> 8 & 0xFFu) + (argb >> 16 & 0xFFu);
}

// The ARGB value of colour slot 1..3 (effect 1, effect 2, gradient) of a style's main colour.
constexpr uint32_t PaletteEffectColour(uint32_t main, int32_t slot) {
  const uint32_t target = PaletteBrightness(main) >= 3 * 128 ? 0u : 255u;
  constexpr uint32_t kTowardTarget[4] = {0, 4, 11, 2};  // in twelfths
  return PaletteShade(main, target, kTowardTarget[slot], 12);
}

constexpr std::optional<uint32_t> KnownGameEntry(int32_t id) {
  for (const GameEntry& e : kKnownGameEntries)
    if (e.id == id) return e.argb;
  return std::nullopt;
}

// The whole table.
constexpr std::array<uint32_t, kGameCount> BuildGameTable() {
  std::array<uint32_t, kGameCount> argb{};
  argb.fill(kUnstyledGrey);
  for (size_t b = 0; b + 1 < std::size(kPaletteStyleBlocks); ++b) {
    const StyleBlock block = kPaletteStyleBlocks[b];
    const int32_t count = kPaletteStyleBlocks[b + 1].firstStyle - block.firstStyle;
    for (int32_t s = 0; s < count; ++s) {
      const int32_t id = block.firstId + 4 * s;
      const uint32_t main = KnownGameEntry(id).value_or(kStyleHues[(block.firstStyle + s) % 12]);
      argb[size_t(id - kGameFirstId)] = main;
      for (int32_t slot = 1; slot < 4; ++slot)
        argb[size_t(id + slot - kGameFirstId)] =
            KnownGameEntry(id + slot).value_or(PaletteEffectColour(main, slot));
    }
  }
  return argb;
}
constexpr std::array<uint32_t, kGameCount> kGameTable = BuildGameTable();

// How the table was converted: not (no device), with the identity tone (a device but no
// stage) or through the tone table (the stage exists).
enum class PaletteTone : uint8_t { None, Identity, Toned };

struct Palette {
  std::array<uint32_t, 45> first = kFirstTable;
  std::array<uint32_t, kGameCount> lookup{};
  PaletteTone tone = PaletteTone::None;
  StageTest stageTest = nullptr;
  DeviceTest deviceTest = nullptr;
};

Palette& P() {
  static Palette palette;
  return palette;
}

uint8_t Byte(uint32_t v, int shift) { return uint8_t(v >> shift); }

uint32_t PaletteToned(uint32_t c) {
  return PackArgbToned(Byte(c, 0), Byte(c, 8), Byte(c, 16), Byte(c, 24));
}

void Convert(Palette& p, PaletteTone tone) {
  p.tone = tone;
  p.first = kFirstTable;
  if (tone == PaletteTone::None) {
    p.lookup.fill(0);
    return;
  }
  for (size_t i = 0; i < kGameCount; ++i) p.lookup[i] = PaletteSwapRedBlue(kGameTable[i]);
  if (tone == PaletteTone::Identity) return;
  for (uint32_t& c : p.first) c = PaletteToned(c);
  for (uint32_t& c : p.lookup) c = PaletteToned(c);
}

PaletteTone WantedTone(const Palette& p) {
  if (p.stageTest && p.stageTest()) return PaletteTone::Toned;
  const bool device =
      p.deviceTest ? p.deviceTest() : obgl::CDX9GraphicsDevice::GetDevice() != nullptr;
  return device ? PaletteTone::Identity : PaletteTone::None;
}

}  // namespace

void SetStageTest(StageTest test) { P().stageTest = test; }
bool HasStage() { return P().stageTest && P().stageTest(); }
void SetPaletteDeviceTest(DeviceTest test) { P().deviceTest = test; }

uint32_t GetPaletteColor(int32_t id) {
  Palette& p = P();
  if (const PaletteTone tone = WantedTone(p); tone != p.tone) Convert(p, tone);
  if (id >= 0 && id < kGameFirstId) return p.first[size_t(id)];
  if (id >= kGameFirstId && id < kPaletteSize) return p.lookup[size_t(id - kGameFirstId)];
  return p.first[kPaletteDefaultId];
}

uint32_t HalfColor(uint32_t argb) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) out |= uint32_t((Byte(argb, shift) + 1) / 2) << shift;
  return out;
}

uint32_t SetAlpha(uint32_t c, uint8_t v) { return (c & 0x00FFFFFFu) | (uint32_t(v) << 24); }
uint32_t SetRed(uint32_t c, uint8_t v) { return (c & 0xFF00FFFFu) | (uint32_t(v) << 16); }
uint32_t SetGreen(uint32_t c, uint8_t v) { return (c & 0xFFFF00FFu) | (uint32_t(v) << 8); }
uint32_t SetBlue(uint32_t c, uint8_t v) { return (c & 0xFFFFFF00u) | v; }
