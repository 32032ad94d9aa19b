#pragma once
// Types shared by the astronomy routines, the windows and the sky map.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A calendar date and time of day. Seven 16-bit fields and no padding, so the
// layout is the packed one.
struct TTimeSet {
  std::uint16_t yr;  // four digits
  std::uint16_t mo;  // 1..12
  std::uint16_t dy;  // 1..31
  std::uint16_t hr;  // 0..23
  std::uint16_t mi;  // 0..59
  std::uint16_t se;  // 0..59
  std::uint16_t hu;  // hundredths of a second, 0..99
};
static_assert(sizeof(TTimeSet) == 14);
static_assert(std::is_standard_layout_v<TTimeSet>);
static_assert(offsetof(TTimeSet, hu) == 12);

// Declination in degrees, then right ascension in hours.
struct TEquatorialStarLoc {
  float DEC;
  float RA;
};
static_assert(sizeof(TEquatorialStarLoc) == 8);
static_assert(offsetof(TEquatorialStarLoc, RA) == 4);

// Operating mode of the main window.
enum TAntMode : std::uint8_t { antRun = 0, antOff = 1, antSim = 2 };
static_assert(sizeof(TAntMode) == 1);

// Mount type.
enum TMount : std::uint8_t { mtDrift = 0, mtBirdBath = 1, mtAzEl = 2 };
static_assert(sizeof(TMount) == 1);
