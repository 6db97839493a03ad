// What the overlay batch tests share: the recording device with the stage shader slots and
// frame record of the layer tests, a camera at a chosen distance, placed map objects, and
// readers of the alpha and colour of stored vertex words.
#pragma once

#include <cstdint>

#include "fixtures/world/map/grid_objects.h"
#include "game/map/overlay/overlay_device.h"
#include "game/map/view/map_camera.h"
#include "tests/game/map/layers/water_layers_test_stage.h"

namespace overlay_test {

using water_layers_test::DrawsSince;
using water_layers_test::StreamContents;

inline std::uint32_t AlphaOf(std::uint32_t colour) { return colour >> 24; }

// A map camera whose distance is d.
inline CMapCameraController CameraAt(double d) {
  CMapCameraController camera;
  MapCameraState state = MapCameraState::Default();
  state.distance = d;
  camera.LoadState(state);
  return camera;
}

inline fixtures::PlacedMapObject PlacedAt(float x, float y, float z, std::int32_t index = 0) {
  return fixtures::PlacedMapObject(index, WorldPoint{x, y, z, 1.0f});
}

class OverlayBatchTest : public water_layers_test::WaterLayersTest {
 protected:
  obgl::CShader* PlainShader() const {
    return resources_.shaders[stage_shader_slot::kConstantColour];
  }
  // The indexed draws since the mark.
  std::size_t IndexedDraws(std::size_t mark) {
    std::size_t n = 0;
    for (const auto& d : DrawsSince(Log(), mark))
      n += d[0] == static_cast<std::uint64_t>(gfx9::Op::kDrawIndexedPrimitive);
    return n;
  }
};

}  // namespace overlay_test
