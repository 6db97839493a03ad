// The lord's face and plate of the diplomacy panels' pages.
#include "game/screens/command/panels/diplomacy/lord_plate.h"

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"

namespace {
constexpr std::int32_t kLordFaceSize = 3;
}  // namespace

// Keeps the layout's address, not a copy: Show reads the plate box from it later, so the layout
// must outlive this object.
void CLordPlate::Build(widget* parent, const LordPlateLayout& layout) {
  layout_ = &layout;
  face_ = CreatePictureWidgetInRect(parent, layout.face, 0, true, -1);
  crest_ = CreatePictureWidgetInRect(parent, layout.crest, 0, true, -1);
  name_ = BuildPanelValue(parent, layout.name);
}

// A null layout_ means Build has not run and no widgets exist. A clan without a lord still shows
// its crest, while the face gets picture -1; without a clan both get -1.
void CLordPlate::Show(const CSeiryoku* clan) {
  if (layout_ == nullptr) return;
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  face_->SetImage(lord != nullptr ? lord->GetKaoPictureId(kLordFaceSize) : -1);
  crest_->SetImage(clan != nullptr ? clan->GetKamonPictureId(0) : -1);
  ShowBushouCrestAndName(layout_->plate, lord, crest_, name_);
}

const char* CLordPlate::Name() const { return PanelLabelText(name_); }
