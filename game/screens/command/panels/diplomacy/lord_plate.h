// What the diplomacy panels' confirmation pages show of a clan: its lord's face, and the
// plate of the clan's crest and the lord's name.
#pragma once

#include "game/screens/command/panels/panel_routines.h"
#include "game/ui/controls/layout_records.h"

class CSeiryoku;
class framed_text_widget;
class picture_widget;
class widget;

struct LordPlateLayout {
  layout_rect face;
  layout_rect crest;
  PanelValueLabel name;
  // The box the crest and the name are placed in.
  layout_rect plate;
};

class CLordPlate {
 public:
  // The widgets, empty, children of the parent.
  void Build(widget* parent, const LordPlateLayout& layout);
  // The clan's lord (face size 3), its crest and the lord's name; emptied for none.
  void Show(const CSeiryoku* clan);
  const char* Name() const;
  const picture_widget* Face() const { return face_; }
  const picture_widget* Crest() const { return crest_; }
  const framed_text_widget* NameLabel() const { return name_; }

 private:
  const LordPlateLayout* layout_ = nullptr;
  picture_widget* face_ = nullptr;
  picture_widget* crest_ = nullptr;
  framed_text_widget* name_ = nullptr;
};
