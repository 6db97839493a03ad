// The fixture font installed as the application's font on a device, with the glyphs of the
// given characters cached.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/font/fontset.h"
#include "fixtures/gfx/ui_font_builder.h"
#include "game/ui/resources/ui_font.h"

namespace uitest {

class InstalledUiFont {
 public:
  explicit InstalledUiFont(obgl::CDX9GraphicsDevice* device) {
    std::array<obgl::CFontset*, 3> sets{};
    for (size_t p = 0; p < 3; ++p) {
      files_[p] = fixtures::BuildUiFontPage(fixtures::kUiFontPageSizes[p]);
      obgl::CByteArrayInputStream stream;
      if (stream.Open(files_[p].data(), 0, static_cast<uint32_t>(files_[p].size())))
        sets[p] = obgl::CFontset::Create(stream, nullptr);
    }
    if (sets[0] && sets[1] && sets[2]) font_ = ui_font::Create(device, sets);
    for (obgl::CFontset* set : sets)
      if (set) set->Release();
    // Every glyph of the fixture font, cached once.
    if (font_) {
      std::vector<char> all;
      for (int b = 0x20; b < 256; ++b) all.push_back(static_cast<char>(b));
      all.push_back('\0');
      font_->RegisterUsedChars(all.data());
      font_->RenderGlyphs();
    }
    SetUiFont(font_.get());
  }
  ~InstalledUiFont() { SetUiFont(nullptr); }
  InstalledUiFont(const InstalledUiFont&) = delete;
  InstalledUiFont& operator=(const InstalledUiFont&) = delete;

  ui_font* Get() const { return font_.get(); }

 private:
  std::array<std::vector<uint8_t>, 3> files_;
  std::unique_ptr<ui_font> font_;
};

}  // namespace uitest
