/*
 * Answers questions about a part model id from the scenery model library: a shared object, a model
 * bound into the caller's own instance, and whether the id is instanced. Each lookup first fetches
 * the library and then tests the signed id with IsStageModelId, before the cast to unsigned could
 * turn a negative id into a large one. A missing library, an id out of range or an absent slot
 * gives null or false.
 */
#include "game/map/stage/models/stage_scenery_part_models.h"

#include "game/map/render/scenery_model_library.h"

CMapSceneryModelLibrary* CSceneryPartModels::Library() const {
  return library_ != nullptr ? library_ : CMapSceneryModelLibrary::Get();
}

obgl::CModelObject* CSceneryPartModels::SharedModel(std::int32_t id) {
  CMapSceneryModelLibrary* library = Library();
  if (library == nullptr || !IsStageModelId(id)) return nullptr;
  CSceneryModelSlot* slot = library->PartModel(std::uint32_t(id));
  return slot != nullptr && slot->HasSource() ? &slot->Object() : nullptr;
}

bool CSceneryPartModels::BindModel(std::int32_t id, obgl::CModelObject& instance) {
  CMapSceneryModelLibrary* library = Library();
  if (library == nullptr || !IsStageModelId(id)) return false;
  CSceneryModelSlot* slot = library->PartModel(std::uint32_t(id));
  // Both refusals come before the instance is touched, so on false it keeps the model and texture
  // context it had.
  if (slot == nullptr || !slot->HasSource()) return false;
  instance.SetModel(slot->GetSource());
  instance.SetTextureContext(slot->GetTextures());
  return true;
}

bool CSceneryPartModels::IsInstanced(std::int32_t id) const {
  const CMapSceneryModelLibrary* library = Library();
  return library != nullptr && IsStageModelId(id) && library->IsInstanced(std::uint32_t(id));
}

CSceneryPartModels& ProgramSceneryPartModels() {
  static CSceneryPartModels models;
  return models;
}

obgl::CModelData* ProgramSceneryPartModel(std::uint32_t id) {
  CMapSceneryModelLibrary* library = CMapSceneryModelLibrary::Get();
  if (library == nullptr || !IsStageModelId(std::int32_t(id))) return nullptr;
  const CSceneryModelSlot* slot = library->PartModel(id);
  return slot != nullptr ? slot->GetSource() : nullptr;
}
