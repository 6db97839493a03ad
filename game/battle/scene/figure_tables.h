// The soldier figures' lookup tables: by figure kind (0..3) and action (0..7), the animation
// rows, the figure drawables and the models a figure is drawn with.
#pragma once

#include <cstdint>

// Animation rows (two variants), figure drawables and models (three variants) of a figure
// kind and action; 0 for a kind or action out of range.
std::int32_t FigureTable1(std::int32_t kind, std::int32_t action);
std::int32_t FigureTable2(std::int32_t kind, std::int32_t action);
std::int32_t FigureTable3(std::int32_t kind, std::int32_t action);
std::int32_t FigureTable4(std::int32_t kind, std::int32_t action);
std::int32_t FigureTable5(std::int32_t kind, std::int32_t action);
std::int32_t FigureTable6(std::int32_t kind, std::int32_t action);
// The figure set of a figure kind; 0 out of range.
std::int32_t FigureKindTable(std::int32_t kind);
