#pragma once
// The arithmetic behind the main window's targets: which side of the
// vertical a target is reached on, the commanded motor angles per mount type
// and side, the elevation limit bands and where the limits and the azimuth
// keep-out zone put a target. Degrees throughout; no widgets, no windows.

#include "astro/uOruvanCommon.h"

#include <optional>

namespace targets {

// An azimuth target from 180 on is reached with the elevation axis turned
// past the vertical (the far side).
constexpr bool NearSide(double azTarget) { return azTarget < 180; }

// The commanded azimuth motor angle for the azimuth Value, or none where
// the mount drives no azimuth (Bird Bath). AzStop is the Az El mount's
// azimuth at the motor's zero; on the far side the dish looks back over the
// vertical, so the same motor angle reaches 180 degrees further round.
std::optional<double> AzMotorAngle(TMount mount, bool nearSide, double Value, double AzStop);

// The elevation as the axis sees it: past the vertical on the far side.
constexpr double ElAxisValue(bool nearSide, double el) { return nearSide ? el : 180 - el; }

// The commanded elevation motor angle; ElStart is the elevation at the
// motor's zero.
constexpr double ElMotorAngle(double Value, double ElStart) { return Value - ElStart; }

// Where the elevation limits move a target: 0.1 degree inside the limit
// whose band holds it, the bands being 0 to ElStart and ElStop to 90, both
// ends included, the lower one first. None for a target in neither band,
// which includes any below 0 or above 90.
std::optional<double> ElSnapped(double el, double ElStart, double ElStop);

// Where an azimuth target in the keep-out zone goes: one degree past the
// edge on its own side of the centre (Dif, its offset from the centre; the
// centre itself goes up). In a zone across north a target a turn away from
// the centre's reading (2 for a zone at 358, 358 for one at 2) takes its side
// from the short way round.
double ZoneExit(int Dif, double AzStart, double AzStop);

}  // namespace targets
