// The engine's R-717 (ammonia) saturation table: temperature (F), pressure
// (psia) and saturated liquid density (lb/ft3), 10 F steps from -80 F to
// -50 F and 5 F steps from -50 F to 160 F. Both the temperature and the
// pressure column rise strictly from row to row. The -70 F pressure, 3.391
// psia, is kept as issued although the saturation curve gives about 3.93 psia
// there (the neighbouring entries follow the curve).
#pragma once

#include <array>

namespace lnw::engine {

struct R717SatRow {
  float Temperature; // deg F
  float Pressure;    // psia
  float Density;     // saturated liquid, lb/ft3
};

inline constexpr std::array<R717SatRow, 46> kR717SatTable = {{
    {-80, 2.733f, 44.73f},  {-70, 3.391f, 44.32f},  {-60, 5.539f, 43.91f},  {-50, 7.656f, 43.49f},
    {-45, 8.941f, 43.28f},  {-40, 10.396f, 43.07f}, {-35, 12.04f, 42.85f},  {-30, 13.89f, 42.64f},
    {-25, 15.964f, 42.42f}, {-20, 18.281f, 42.21f}, {-15, 20.861f, 41.99f}, {-10, 23.727f, 41.77f},
    {-5, 26.9f, 41.55f},    {0, 30.402f, 41.33f},   {5, 34.258f, 41.11f},   {10, 38.492f, 40.88f},
    {15, 43.131f, 40.65f},  {20, 48.199f, 40.43f},  {25, 53.724f, 40.2f},   {30, 59.734f, 39.96f},
    {35, 66.258f, 39.73f},  {40, 73.324f, 39.49f},  {45, 80.962f, 39.25f},  {50, 89.204f, 39.01f},
    {55, 98.081f, 38.76f},  {60, 107.62f, 38.51f},  {65, 117.87f, 38.26f},  {70, 128.84f, 38.0f},
    {75, 140.58f, 37.75f},  {80, 153.12f, 37.49f},  {85, 166.5f, 37.22f},   {90, 180.74f, 36.95f},
    {95, 195.9f, 36.68f},   {100, 211.99f, 36.4f},  {105, 229.07f, 36.12f}, {110, 247.17f, 35.84f},
    {115, 266.32f, 35.55f}, {120, 286.57f, 35.26f}, {125, 307.96f, 34.96f}, {130, 330.52f, 34.66f},
    {135, 354.3f, 34.35f},  {140, 379.34f, 34.03f}, {145, 405.67f, 33.71f}, {150, 433.35f, 33.39f},
    {155, 462.42f, 33.05f}, {160, 492.92f, 32.71f},
}};

} // namespace lnw::engine
