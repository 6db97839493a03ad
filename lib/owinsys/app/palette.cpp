// The UI colour palette.
#include "lib/owinsys/app/palette.h"

#include <array>

#include "lib/owinsys/app/pixel_format.h"

namespace {

constexpr std::array<uint32_t, 45> kFirstTable = {
    0x80800000, 0x80545454, 0x80000045, 0x80404040, 0x80004000, 0x807A7880, 0x80487748, 0x807D6743,
    0x80008000, 0x80737058, 0x80000080, 0x80756743, 0x80008080, 0x80737A7D, 0x800B080A, 0x806B7375,
    0x80536E76, 0x8067787C, 0x8067787C, 0x80336B80, 0xC053FFDF, 0x80323040, 0xFF607472, 0xFF1E8078,
    0xFF016C80, 0xFF1E8078, 0x5C5CF14E, 0x4E40D8FF, 0x64F85C3C, 0x502424F4, 0x34304AFF, 0x5CF0F060,
    0xFFA4A4A4, 0xD22D859C, 0x80000000, 0x80808080, 0x00808080, 0x01010101, 0xFFEAFBFE, 0xFF08C9FF,
    0xFF666666, 0xFF091899, 0xFF3232C8, 0xFFC88332, 0xFF85B45E};

// The game's table for ids 45..629, as far as the framework knows it.
struct GameEntry {
  int32_t id;
  uint32_t argb;
};
constexpr GameEntry kGameEntries[] = {{46, 0xFFF2EFE6}, {50, 0xFF1A1A1A}, {54, 0xFFFA4332},
                                      {58, 0xFFE8D3D1}, {59, 0xFF985B56}, {60, 0xFF522D2A},
                                      {62, 0xFFEB5234}, {63, 0xFF2F2726}};

struct Palette {
  std::array<uint32_t, 45> first = kFirstTable;
  std::array<uint32_t, kPaletteSize - 45> lookup{};
  bool converted = false;
  StageTest stageTest = nullptr;
};

Palette& P() {
  static Palette palette;
  return palette;
}

uint8_t Byte(uint32_t v, int shift) { return uint8_t(v >> shift); }

void ConvertOnce(Palette& p) {
  for (uint32_t& c : p.first) c = PackArgbToned(Byte(c, 0), Byte(c, 8), Byte(c, 16), Byte(c, 24));
  for (const GameEntry& e : kGameEntries) {
    uint32_t c = e.argb;
    // Red and blue exchanged: the device's colour order.
    p.lookup[size_t(e.id - 45)] = PackArgbToned(Byte(c, 16), Byte(c, 8), Byte(c, 0), Byte(c, 24));
  }
  p.converted = true;
}

}  // namespace

void SetStageTest(StageTest test) { P().stageTest = test; }
bool HasStage() { return P().stageTest && P().stageTest(); }

uint32_t GetPaletteColor(int32_t id) {
  Palette& p = P();
  if (!p.converted && HasStage()) ConvertOnce(p);
  if (id >= 0 && id < 45) return p.first[size_t(id)];
  if (id >= 45 && id < kPaletteSize) return p.lookup[size_t(id - 45)];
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
