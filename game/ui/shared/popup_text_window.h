// CPopupTextWindow: the small text panel that shows beside what it explains (a hint icon's
// pop-up, an icon's tooltip): a half-transparent box the size of its one line of text, in the
// small font. It takes no input and is made hidden; its owner places and shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/core/widget.h"

class shape_element;
class text_element;

class CPopupTextWindow final : public widget {
 public:
  // Hidden at (0, 0) of its parent.
  explicit CPopupTextWindow(widget* parent);
  ~CPopupTextWindow() override;

  // The text, the panel sized to it; with showNow the panel shows at once.
  void SetText(const char* text, bool showNow);
  const std::string& GetText() const { return text_; }
  void PostUpdate() override;
  void Draw() override;

 private:
  std::string text_;
  std::unique_ptr<shape_element> back_;
  std::unique_ptr<text_element> label_;
};
