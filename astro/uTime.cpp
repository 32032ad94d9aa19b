// Time, Julian date and sidereal time.
#include "astro/uTime.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "astro/Calendar.h"
#include "astro/TimeString.h"
#include "astro/UtcClock.h"
#include "astro/Wrap.h"
#include "platform/Angles.h"

namespace {

// Month lengths without the leap day, indexed 1..12.
constexpr std::uint16_t days[13] = {0,  31, 28, 31, 30, 31, 30,
                                    31, 31, 30, 31, 30, 31};

// Minutes added to UTC to give station time.
constexpr std::int32_t OruvanNetBias = 0;

// The clock reading broken down as the system's time record. Inline, so that
// the Julian date computes only the fields it reads.
inline SYSTEMTIME stationTimeNow() {
  namespace ch = std::chrono;
  const auto t = ch::floor<ch::milliseconds>(astro::utcNow() +
                                             ch::minutes{OruvanNetBias});
  const ch::sys_days date = ch::floor<ch::days>(t);
  const ch::year_month_day ymd{date};
  // Every field straight from the milliseconds of the day, none waiting for
  // the one before.
  const auto ms = static_cast<std::uint32_t>((t - date).count());
  SYSTEMTIME st;
  st.wYear = static_cast<std::uint16_t>(int(ymd.year()));
  st.wMonth = static_cast<std::uint16_t>(unsigned(ymd.month()));
  st.wDayOfWeek = static_cast<std::uint16_t>(ch::weekday{date}.c_encoding());
  st.wDay = static_cast<std::uint16_t>(unsigned(ymd.day()));
  st.wHour = static_cast<std::uint16_t>(ms / 3600000);
  st.wMinute = static_cast<std::uint16_t>(ms / 60000 % 60);
  st.wSecond = static_cast<std::uint16_t>(ms / 1000 % 60);
  st.wMilliseconds = static_cast<std::uint16_t>(ms % 1000);
  return st;
}

// The present Julian date, and that of 0 h UT of the present date.
struct JulianNow {
  double day;
  double now;
};

inline JulianNow julianNow() {
  const SYSTEMTIME st = stationTimeNow();
  const double day =
      Julian_Date_of_Year(st.wYear) + DOY(st.wYear, st.wMonth, st.wDay);
  return {day, day + Fraction_of_Day(
                         st.wHour, st.wMinute, st.wSecond,
                         static_cast<std::uint16_t>(st.wMilliseconds / 10))};
}

// Greenwich sidereal angle from the Julian date of 0 h UT and the fraction
// of the day since then.
inline double siderealAngle(double jd0, double UT) {
  const double TU = (jd0 - 2451545.0) / 36525;
  double GMST =
      24110.54841 + TU * (8640184.812866 + TU * (0.093104 - TU * 6.2E-6));
  GMST = Modulus(GMST + secday * omega_E * UT, secday);
  return twopi * GMST / secday;
}

}  // namespace

void getStationTime(SYSTEMTIME& StationTime) {
  StationTime = stationTimeNow();
}

double getCurrentJulian() { return julianNow().now; }

double Julian_Date_of_Year(double year) {
  const double y = year - 1;
  const std::int32_t A = static_cast<std::int32_t>(y / 100);
  const std::int32_t B = 2 - A + A / 4;
  return static_cast<double>(static_cast<std::int64_t>(365.25 * y) + 428) +
         1720994.5 + B;
}

std::uint16_t DOY(std::uint16_t yr, std::uint16_t mo, std::uint16_t dy) {
  std::uint16_t n = 0;
  // A month beyond 12 counts the whole year rather than reading past the table.
  for (unsigned i = 1; i < mo && i <= 12; ++i) n += days[i];
  n += dy;
  if (mo > 2 && astro::isLeapYear(yr)) n += 1;
  return n;
}

double Fraction_of_Day(std::uint16_t HR, std::uint16_t mi, std::uint16_t se,
                       std::uint16_t hu) {
  return ((((hu / 100.0) + se) / 60 + mi) / 60 + HR) / 24;
}

double ThetaG_JD(double jd) {
  const double shifted = jd + 0.5;
  const double UT = shifted - std::trunc(shifted);
  return siderealAngle(jd - UT, UT);
}

double Modulus(double x, double m) {
  // The quotient stays a double: the same value as a 64-bit integer for any
  // quotient the callers produce, and no overflow for any other.
  double r = x - m * std::trunc(x / m);
  if (r < 0) r += m;
  return r;
}

double GetGSidereal() {
  // The clock gives the Julian date of 0 h UT with the time of day, and for
  // any date it can give, now - day is exactly the fraction of the day that
  // ThetaG_JD(now) takes apart again: the date's share of the sidereal time
  // need not wait for the time of day.
  const JulianNow jd = julianNow();
  const float degrees = static_cast<float>(
      siderealAngle(jd.day, jd.now - jd.day) * kRadToDeg);
  return DegToHrs(degrees);
}

float GetLSiderealTime(float Lon) {
  const float GST = static_cast<float>(GetGSidereal());
  const float Offset = Lon / 15.0f;
  const float LST = GST + Offset;
  return astro::wrap(LST, 24.0f);
}

float RAToHa(float RA, float longitude) {
  float h = GetLSiderealTime(longitude) - RA;
  if (h < 0) h += 24.0f;
  return h;
}

float HaToRA(float HourAngle, float longitude) {
  double r = static_cast<double>(GetLSiderealTime(longitude)) - HourAngle;
  if (r < 0) r += 24;
  return static_cast<float>(r);
}

float DegToHrs(float Deg) { return Deg / 15.0f; }

std::int8_t Sign(double arg) {
  if (arg > 0) return 1;
  if (arg < 0) return -1;
  return 0;
}

double ArcSin(double arg) {
  if (std::fabs(arg) < 1) return std::atan(arg / std::sqrt(1 - arg * arg));
  return Sign(arg) * (std::numbers::pi / 2);
}

std::string HrsToSex(float DecHours) {
  const double s = std::fabs(static_cast<double>(DecHours)) * 3600;
  std::string text = astro::TimeString(s);
  if (DecHours < 0) text.insert(0, 1, '-');
  return text;
}

std::string DegsToSex(float Deg) { return HrsToSex(Deg); }
