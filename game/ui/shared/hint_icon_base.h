// CHintIconBase: the HUD's picture icon that explains itself while the pointer rests on it:
// a picture with a hint text and the mouse enter and leave hooks its kinds extend (the trust
// icon's pop-up, the resource icon's tooltip). The whole rectangle answers the pointer.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/controls/element_widgets.h"

class CHintIconBase : public hover_picture_widget {
 public:
  CHintIconBase(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                int32_t imageId, const char* text);

  int32_t GetIconImage() const { return image_id_; }
  const std::string& GetHintText() const { return text_; }

 protected:
  void SetHintText(const char* text) { text_ = text != nullptr ? text : ""; }

 private:
  int32_t image_id_;
  std::string text_;
};
