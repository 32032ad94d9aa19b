// Horizon and equatorial conversions for the site at the present moment.
#include <cmath>

#include "astro/Wrap.h"
#include "platform/Angles.h"
#include "astro/uTime.h"

namespace {

// Radians held as a 32-bit float, widened again for the trigonometry.
double radians32(float deg) { return static_cast<float>(deg * kDegToRad); }
}  // namespace

// One clock reading, through RAToHa, gives the hour angle, which is turned into degrees and then
// radians in double. DEC and Lat pass through float radians, and their sines and cosines are held
// as floats. The standard formulas follow: sin(alt) = cosH cosDec cosLat + sinDec sinLat, and
// azimuth is atan2(-cosDec cosLat sinH, sinDec - sinLat sin(alt)).
void RaDecToAzEl(float RA, float DEC, float Lat, float Lon, float& Az,
                 float& El) {
  const double HrAngledeg = static_cast<double>(RAToHa(RA, Lon)) * 15;
  const double HaRad = HrAngledeg * kDegToRad;

  const float SinDec = static_cast<float>(std::sin(radians32(DEC)));
  const float CosDec = static_cast<float>(std::cos(radians32(DEC)));
  const float SinLat = static_cast<float>(std::sin(radians32(Lat)));
  const float CosLat = static_cast<float>(std::cos(radians32(Lat)));

  const double sinAltitude =
      std::cos(HaRad) * (static_cast<double>(CosDec) * CosLat) +
      static_cast<double>(SinDec) * SinLat;
  El = static_cast<float>(ArcSin(sinAltitude) * kRadToDeg);

  const float SinHa = static_cast<float>(std::sin(HaRad));
  const float y =
      static_cast<float>(-static_cast<double>(CosDec) * CosLat * SinHa);
  const float x = static_cast<float>(SinDec - SinLat * sinAltitude);
  // atan2 gives (-180, 180] degrees, and the wrap moves negative azimuths up by a full turn.
  const float angle = static_cast<float>(std::atan2(double(y), double(x)));
  const float A = static_cast<float>(angle * kRadToDeg);
  // On the 32-bit value: a hair below 0 becomes 360 exactly.
  Az = astro::wrap(A, 360.0f);
}

// This inverts RaDecToAzEl. Only the inputs pass through float radians; the trigonometry stays in
// double up to the hour angle.
void AzElToRaDec(float Az, float El, float Lat, float Lon, float& RA,
                 float& DEC) {
  const double el = radians32(El);
  const double lat = radians32(Lat);
  const double az = radians32(Az);
  const double sinEl = std::sin(el), cosEl = std::cos(el);
  const double sinLat = std::sin(lat), cosLat = std::cos(lat);

  const double SinDec = sinEl * sinLat + cosEl * cosLat * std::cos(az);
  DEC = static_cast<float>(ArcSin(SinDec) * kRadToDeg);

  const double y = -cosEl * cosLat * std::sin(az);
  const double x = sinEl - sinLat * SinDec;
  const double H = std::atan2(y, x) * kRadToDeg;  // hour angle, west positive
  // atan2 gives an hour angle in (-180, 180]. The wrap puts it in [0, 360) as a double before it
  // is narrowed to float. HaToRA then subtracts it in hours from the LST, adding 24 at most once.
  const float Ha = static_cast<float>(astro::wrap(H, 360.0));
  RA = HaToRA(DegToHrs(Ha), Lon);
}
