#pragma once
// Time base and coordinate conversions of the sky map.
//
// Free functions without state. Those that need the present moment read the
// UTC clock (astro::utcNow) anew on every call; nothing is cached. Right
// ascension, hour angle and sidereal time are in hours; declination, azimuth,
// elevation, latitude and longitude in degrees, longitude positive east.
// The float/double widths are part of the contract: results depend on them
// to the last bit.

#include <cstdint>
#include <string>

#include "astro/uOruvanCommon.h"

inline constexpr double twopi = 6.283185307179586;
inline constexpr double secday = 86400;
inline constexpr double omega_E = 1.00273790934;  // sidereal days per solar day
inline constexpr double daysSI = 365.256363004;   // days in a sidereal year
// One sixth of a sidereal year in seconds: the sun's offset of L4 and L5.
inline constexpr double secSIyear = 5259691.6272576;

// The clock reading, laid out as the system's time record.
struct SYSTEMTIME {
  std::uint16_t wYear;
  std::uint16_t wMonth;
  std::uint16_t wDayOfWeek;  // 0 = Sunday
  std::uint16_t wDay;
  std::uint16_t wHour;
  std::uint16_t wMinute;
  std::uint16_t wSecond;
  std::uint16_t wMilliseconds;
};

// --- Time and sidereal time ---

// The present station time, which is UTC.
void getStationTime(SYSTEMTIME& StationTime);
// Julian date of the present moment, to whole hundredths of a second.
double getCurrentJulian();
// Julian date of January 0.0 (0 h UT of December 31 before) of `year`.
double Julian_Date_of_Year(double year);
// Day of the year, 1 for January 1; Gregorian leap years. 16-bit arithmetic.
std::uint16_t DOY(std::uint16_t yr, std::uint16_t mo, std::uint16_t dy);
// Fraction of the day elapsed at HR:mi:se.hu.
double Fraction_of_Day(std::uint16_t HR, std::uint16_t mi, std::uint16_t se,
                       std::uint16_t hu);
// Greenwich mean sidereal angle (IAU 1982) in radians, [0, 2pi).
double ThetaG_JD(double jd);
// `x` reduced into [0, m) for a positive, nonzero m.
double Modulus(double x, double m);
// Greenwich mean sidereal time in hours, [0, 24), at float precision.
double GetGSidereal();
// Local mean sidereal time in hours, [0, 24).
float GetLSiderealTime(float Lon);
// Hour angle of `RA` now; 24 is added at most once.
float RAToHa(float RA, float longitude);
// Right ascension at `HourAngle` now; 24 is added at most once.
float HaToRA(float HourAngle, float longitude);
float DegToHrs(float Deg);
std::int8_t Sign(double arg);
// Arcsine in radians; +-pi/2 at or beyond +-1 instead of failing.
double ArcSin(double arg);
// "hh:mm:ss.cc", with a leading "-" for a negative value; truncated.
std::string HrsToSex(float DecHours);
// "ddd:mm:ss.cc" of degrees, arcminutes, arcseconds.
std::string DegsToSex(float Deg);

// --- Horizon and equatorial conversions (one clock reading each) ---

// Azimuth from north through east in [0, 360], elevation in [-90, 90].
void RaDecToAzEl(float RA, float DEC, float Lat, float Lon, float& Az,
                 float& El);
// Right ascension in [0, 24], declination in [-90, 90].
void AzElToRaDec(float Az, float El, float Lat, float Lon, float& RA,
                 float& DEC);

// --- Ecliptic and the sun (no clock) ---

TEquatorialStarLoc EclipticToRaDEC(float EclipticLongitude,
                                   float EclipticLatitude);
// The sun at 0 h UT of the date; only yr, mo and dy are read.
TEquatorialStarLoc getSunPosition(const TTimeSet& date);
