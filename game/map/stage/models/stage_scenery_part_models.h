// The stage objects' model source in the game: the scenery model library's slot of each part
// model id, whose attached object is the shared instance drawn by instancing and whose model
// and texture table a part's own instance binds otherwise.
#pragma once

#include <cstdint>

#include "game/map/stage/models/stage_object.h"

class CMapSceneryModelLibrary;

class CSceneryPartModels final : public IStagePartModels {
 public:
  // Null: the program's library, as it is at each call (none yet: no models).
  explicit CSceneryPartModels(CMapSceneryModelLibrary* library = nullptr) : library_(library) {}

  obgl::CModelObject* SharedModel(std::int32_t id) override;
  bool BindModel(std::int32_t id, obgl::CModelObject& instance) override;
  bool IsInstanced(std::int32_t id) const override;

 private:
  CMapSceneryModelLibrary* Library() const;

  CMapSceneryModelLibrary* library_;
};

// The source over the program's library that the pools bind with until told otherwise.
CSceneryPartModels& ProgramSceneryPartModels();

// The part model lookup of the program (SetPartModelLookup): the model the program's library
// draws for the part id, so that the picks and box tests meet what is drawn; null while the
// library is not loaded or has no model of the id.
obgl::CModelData* ProgramSceneryPartModel(std::uint32_t id);
