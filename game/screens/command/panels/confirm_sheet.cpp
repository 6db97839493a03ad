// The summary sheets' builder.
#include "game/screens/command/panels/confirm_sheet.h"

#include "game/ui/controls/text_widget.h"

// Builds a page's parts, labels and arrows from a layout table and hands back the labels for
// access by index, where a bad index or null label is ignored on writing and reads as an empty
// string.
void ConfirmSheetWidgets::SetLabel(std::size_t index, const char* text) const {
  if (index < labels.size() && labels[index] != nullptr) labels[index]->SetText(text);
}

const char* ConfirmSheetWidgets::LabelText(std::size_t index) const {
  return index < labels.size() && labels[index] != nullptr ? labels[index]->GetText() : "";
}

ConfirmSheetWidgets BuildConfirmSheet(widget* page, const ConfirmSheetLayout& layout) {
  ConfirmSheetWidgets out;
  BuildPanelParts(page, layout.parts);
  // Every result is stored, even a null one, so a label's index stays equal to its row in the
  // table.
  for (const PanelValueLabel& label : layout.labels)
    out.labels.push_back(BuildPanelValue(page, label));
  BuildPanelArrows(page, layout.arrows);
  return out;
}
