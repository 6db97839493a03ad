/*
 * Keeps one program-wide pointer to the installed edit-data hooks; while none is set, callers get
 * a do-nothing object whose profile check answers false.
 */
#include "game/save/edit_data_hooks.h"

namespace {

class NoEditDataHooks final : public IEditDataHooks {
 public:
  void ApplyEditDataToBushou(const CEditBushouData&, CBushou&) override {}
  void FillEditDataFromBushou(const CBushou&, CEditBushouData&) override {}
  bool TokuseiFitsProfile(std::int32_t, std::int32_t, bool) override { return false; }
};

NoEditDataHooks g_noEditDataHooks;
IEditDataHooks* g_editDataHooks = nullptr;

}  // namespace

IEditDataHooks& GetEditDataHooks() {
  return g_editDataHooks != nullptr ? *g_editDataHooks : g_noEditDataHooks;
}

// Null brings the do-nothing hooks back. The pointer is only borrowed, and passing the returned
// one in again restores the earlier state.
IEditDataHooks* SetEditDataHooks(IEditDataHooks* hooks) {
  IEditDataHooks* previous = g_editDataHooks;
  g_editDataHooks = hooks;
  return previous;
}
