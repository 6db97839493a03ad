// The world's end at program exit: a world left to its holder is released while the
// process-wide objects its end calls (the route searches and their pool, the map graph) still
// stand, whichever of them the program used first.
#include "game/world/world.h"

#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/route_search.h"
#include "game/world/map/map_graph.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Keeps the test world reachable to the end, so that only the world's holder ends the world.
fixtures::TestWorld* gWorldLeftToItsHolder = nullptr;

[[noreturn]] void ExitWithAWorldThatTheSearchesPredate() {
  // The holder is asked for first, the route search made only afterwards: at exit objects
  // end in the reverse order of their making, so a holder made first would end last.
  if (GetWorld() != nullptr) std::exit(2);
  CRouteSearch::GetInstance();
  gWorldLeftToItsHolder = new fixtures::TestWorld();
  fixtures::MapGraphBuilder builder;
  const auto a = builder.AddVertex(0, {1000, 1000});
  const auto b = builder.AddVertex(1, {5000, 1000});
  builder.Chain(a, {{3000, 1000}}, b);
  const std::vector<std::uint8_t> bytes = builder.Build();
  CMapGraph& graph = CMapGraph::GetInstance();
  graph.Release();
  if (!graph.BuildFromData(bytes.data(), bytes.size())) std::exit(3);
  // The world's clear sizes the route searches for the graph.
  GetWorld()->Clear();
  std::exit(0);
}

TEST(WorldExitOrder, AWorldLeftToItsHolderEndsBeforeTheRouteSearches) {
  // A fresh process, so that nothing but the steps below has made the objects.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithAWorldThatTheSearchesPredate(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
