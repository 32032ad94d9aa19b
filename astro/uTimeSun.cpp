// Ecliptic conversion and the sun's position by the epoch-1990 model.
#include <cmath>

#include "astro/Calendar.h"
#include "platform/Angles.h"
#include "astro/uTime.h"

namespace {

constexpr int M = 1990;               // epoch year, from January 0.0
constexpr double Eg = 279.403303;     // ecliptic longitude at the epoch
constexpr double Ep = 282.768422;     // longitude of perigee at the epoch
constexpr double Ee = 0.40913805867057843;  // obliquity, radians
// Degrees per day of mean solar motion.
constexpr double kDailyMotion = 0.98564735638660102;  // 360 / 365.242191
// Amplitude of the equation of centre, in degrees.
constexpr double kCentreAmplitude = 1.9151687260042897;  // 360/pi * e

// Whole days from January 0.0 of 1990 to January 0.0 of yr. The first loop runs for later years
// and the second subtracts for earlier ones, so 1989 gives -365. The cost grows with the distance
// from 1990.
std::int32_t daysSinceEpoch(int yr) {
  std::int32_t count = 0;
  for (int y = M; y < yr; ++y) count += astro::isLeapYear(y) ? 366 : 365;
  for (int y = yr; y < M; ++y) count -= astro::isLeapYear(y) ? 366 : 365;
  return count;
}
}  // namespace

TEquatorialStarLoc EclipticToRaDEC(float EclipticLongitude,
                                   float EclipticLatitude) {
  // Longitude and latitude are rounded to float radians, and sin(dec) and tan(beta) are rounded to
  // float too. Each of these roundings can show in the last bit of the result.
  const double lambda = static_cast<float>(EclipticLongitude * kDegToRad);
  const double beta = static_cast<float>(EclipticLatitude * kDegToRad);
  const double sinEps = std::sin(Ee), cosEps = std::cos(Ee);

  const float sinDelta = static_cast<float>(
      std::sin(beta) * cosEps + std::cos(beta) * sinEps * std::sin(lambda));
  TEquatorialStarLoc loc;
  loc.DEC = static_cast<float>(ArcSin(sinDelta) * kRadToDeg);

  const double tanBeta = static_cast<float>(std::tan(beta));
  const double y = std::sin(lambda) * cosEps - sinEps * tanBeta;
  const double x = std::cos(lambda);
  double ra = std::atan2(y, x) * kRadToDeg;
  // atan2 gives (-180, 180], so negatives are moved into [0, 360). Longitude 315 gives about
  // -42.535, then 317.465, which is 21.164 h after the float division by 15.
  if (ra < 0) ra += 360;
  loc.RA = static_cast<float>(ra) / 15.0f;
  return loc;
}

TEquatorialStarLoc getSunPosition(const TTimeSet& date) {
  const double DayNumb = DOY(date.yr, date.mo, date.dy);
  // D counts from January 0.0 of 1990, so 1990-01-01 gives 0 + 1 = 1 and 1989-01-01 gives -365 + 1
  // = -364.
  const double D = daysSinceEpoch(date.yr) + DayNumb;

  // Whole turns are removed in float until N lies in (-1, 361), not [0, 360). Because Eg - Ep is
  // about -3.37, one +360 then always brings Mdot to non-negative.
  float N = static_cast<float>(D * kDailyMotion);
  while (N <= -1.0f) N += 360.0f;
  while (N >= 361.0f) N -= 360.0f;

  float Mdot = static_cast<float>(Eg + N - Ep);  // mean anomaly
  if (Mdot < 0) Mdot += 360.0f;

  const double MdotRad = static_cast<float>(Mdot * kDegToRad);
  const double Ec = std::sin(MdotRad) * kCentreAmplitude;
  // N in (-1, 361) plus Eg and an Ec of at most about 1.92 keeps lamda between about 276 and 642.
  // A single subtraction therefore brings it to at most 360.
  double lamda = N + Ec + Eg;
  if (lamda > 360) lamda -= 360;
  return EclipticToRaDEC(static_cast<float>(lamda), 0);
}
