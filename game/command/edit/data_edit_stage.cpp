/*
 * Keeps one global stage pointer and substitutes a do-nothing stage while it is null, so callers
 * can report road levels without testing for a display.
 */
#include "game/command/edit/data_edit_stage.h"

namespace {

class HeadlessDataEditStage final : public IDataEditStage {
 public:
  void SetRoadLevel(std::int32_t, std::int32_t) override {}
};

HeadlessDataEditStage g_headlessDataEditStage;
IDataEditStage* g_dataEditStage = nullptr;

}  // namespace

IDataEditStage& GetDataEditStage() {
  return g_dataEditStage != nullptr ? *g_dataEditStage : g_headlessDataEditStage;
}

// Only the pointer is kept, so the caller must keep the stage alive while it is installed.
IDataEditStage* SetDataEditStage(IDataEditStage* stage) {
  IDataEditStage* previous = g_dataEditStage;
  g_dataEditStage = stage;
  return previous;
}
