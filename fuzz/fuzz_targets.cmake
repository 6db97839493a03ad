# The fuzz targets' entry functions and seeds (fuzz/targets/) as one library, shared by the
# libFuzzer programs (fuzz/CMakeLists.txt) and the normal test run's replay of the kept
# inputs (tests/CMakeLists.txt).
if(NOT TARGET hz_fuzz_targets)
  file(GLOB_RECURSE HZ_FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/targets/*.cpp")
  add_library(hz_fuzz_targets STATIC ${HZ_FUZZ_TARGET_SOURCES})
  target_include_directories(hz_fuzz_targets PUBLIC "${PROJECT_SOURCE_DIR}")
  hz_link_modules(hz_fuzz_targets PUBLIC fixtures_gfx fixtures_effect fixtures_model fixtures_shader fixtures_owinsys fixtures_params
                  fixtures_formula fixtures_save fixtures_world fixtures_msg fixtures_dlc
                  fixtures_sound fixtures_battle fixtures_map fixtures_movie game_app game_ui game_sim game_core owinsys engine sound
                  platform_registry platform_movie portrait_editor_model tool_common fixtures_apps net)
endif()
