// officer_name_plate: the plate under an officer's portrait in message boxes and panels: the
// clan crest at its left end, the name beside it in a text style, and a part list for what
// its owner hangs on it (the face picture of a speaking officer). The compact form (12) of the
// corner messages shows the name alone over the whole plate.
#pragma once

#include <cstdint>

#include "game/ui/controls/part_widget.h"

class framed_text_widget;
class picture_widget;

class officer_name_plate : public part_widget {
 public:
  static constexpr int32_t kDefaultWidth = 140;
  static constexpr int32_t kDefaultHeight = 36;
  static constexpr int32_t kCompactForm = 12;

  officer_name_plate(widget* parent, int32_t px, int32_t py, int32_t w, int32_t h,
                     int32_t textStyle, int32_t colour, const char* text, bool compact);

  // -1 clears the crest.
  void SetCrestPicture(int32_t imageId);
  void SetNameText(const char* text);
  // The crest shown is the player's clan's, standing in for an officer without one.
  void SetFallbackCrest(bool fallback) { fallback_crest_ = fallback; }
  // The name in the plate's second text style (the officer's name-flag switch).
  void SetSecondStyle(bool on);
  // Switches to a form: kCompactForm hides the crest and gives the name the whole plate.
  void SetForm(int32_t form);

  bool IsFallbackCrest() const { return fallback_crest_; }
  bool IsSecondStyle() const { return second_style_; }
  int32_t GetForm() const { return form_; }
  picture_widget* GetCrest() const { return crest_; }
  framed_text_widget* GetNameLabel() const { return name_; }

 private:
  void ArrangeForForm();

  picture_widget* crest_ = nullptr;
  framed_text_widget* name_ = nullptr;
  int32_t text_style_;
  int32_t form_ = 0;
  bool fallback_crest_ = false;
  bool second_style_ = false;
};
