// The field-battle scene as the strategy map's stage drives it. The stage brings the scene up
// with the map heap and takes it down before that heap goes; each frame its unit display
// advances the scene and has the manager that owns the map draw (the army units' display while
// no battle runs, the battle's units while one does), and its shadow pass reads the battle
// figures' boxes. The map reaches the battle only through these.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/matrix_builders.h"

namespace obgl {
struct S_CAMERA;
class CScene;
}  // namespace obgl

// Makes the scene's managers and its map heap; false when they could not be made.
bool BringUpUnitScene();
// Ends a running battle and takes the managers and the heap down.
void TakeDownUnitScene();
// One frame of the scene's time, in seconds.
void AdvanceUnitScene(float seconds);
// The owning manager's render pass: it fills the figures' instance tables between their frame
// start and their drawing, and the map overlays' free geometry from empty; then the scene draws
// its overlays. Nothing is drawn while no manager owns the map.
void RenderUnitScene(const obgl::S_CAMERA& camera, obgl::CScene* scene);
// The instance boxes of a running battle's figures, after the `casters` shadow casters already
// gathered; empty when no battle owns the map.
void CollectBattleFigureBoxes(std::uint32_t casters, std::vector<Matrix44>& boxes);
