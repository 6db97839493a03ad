// What the game-edit commits tell the map display: a road's new level for the road layer.
// The stage installs its own; the headless default shows nothing, and tests install a
// recording one.
#pragma once

#include <cstdint>

class IDataEditStage {
 public:
  virtual ~IDataEditStage() = default;
  // The road layer draws the road at the level (SetRoadLevel of the stage renderer).
  virtual void SetRoadLevel(std::int32_t road, std::int32_t level) = 0;
};

// The installed stage; never null (the default when none is installed).
IDataEditStage& GetDataEditStage();
// Installs a stage (null restores the default); returns the previous one, null for the
// default.
IDataEditStage* SetDataEditStage(IDataEditStage* stage);
