// CAnimatedPictureWidget: a picture that cycles through a range of picture ids, one id a
// frame time (the help pages' arrow between their two pictures).
#pragma once

#include <cstdint>

#include "game/ui/controls/element_widgets.h"

class CAnimatedPictureWidget : public picture_widget {
 public:
  static constexpr uint32_t kFrameMs = 200;

  // The picture of the first id in the rectangle; the ids first..last follow in turn.
  CAnimatedPictureWidget(widget* parent, int32_t firstId, int32_t lastId, int32_t x, int32_t y,
                         int32_t width, int32_t height);

  // Steps to the next id once the frame time has passed (on the toolkit's clock).
  void Update() override;

  int32_t GetFirstId() const { return first_; }
  int32_t GetLastId() const { return last_; }

 private:
  int32_t first_;
  int32_t last_;
  uint32_t shown_ms_ = 0;
  bool started_ = false;
};
