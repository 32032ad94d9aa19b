// Clock seam, Julian date, sidereal time, hour angle and sexagesimal text.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <numbers>

#include "astro/TimeString.h"
#include "astro/UtcClock.h"
#include "astro/Wrap.h"
#include "astro/uTime.h"
#include "platform/Angles.h"

using astro::FixedUtcClock;
using astro::makeUtc;
using astro::ScopedUtcClock;
using astro::SteppedUtcClock;
using namespace std::chrono_literals;

// Each ScopedUtcClock overrides the clock only while it lives. The inner one hides the outer,
// leaving it brings the outer back, and leaving both brings back the system clock. That last check
// allows a minute because the real clock keeps running.
TEST(UtcClockTest, ScopedOverrideNestsAndRestoresTheSystemClock) {
  FixedUtcClock outer(makeUtc(2000, 1, 1, 12));
  FixedUtcClock inner(makeUtc(2024, 6, 21));
  {
    ScopedUtcClock a(outer);
    {
      ScopedUtcClock b(inner);
      EXPECT_EQ(astro::utcNow(), makeUtc(2024, 6, 21));
    }
    EXPECT_EQ(astro::utcNow(), makeUtc(2000, 1, 1, 12));
  }
  const auto gap = astro::utcNow() - std::chrono::system_clock::now();
  EXPECT_LT(std::chrono::abs(gap), 1min);
}

// The test expects each getCurrentJulian call to take exactly one clock reading. With readings an
// hour apart, the two Julian dates then differ by 1/24 day.
TEST(UtcClockTest, EveryCallReadsTheClockAnew) {
  SteppedUtcClock clock(makeUtc(2000, 1, 1, 12), 1h);
  ScopedUtcClock use(clock);
  const double first = getCurrentJulian();
  const double second = getCurrentJulian();
  EXPECT_EQ(clock.readings(), 2);
  EXPECT_NEAR(second - first, 1.0 / 24, 1e-9);
}

TEST(StationTimeTest, FillsEveryFieldFromUtc) {
  struct Case {
    astro::UtcTime t;
    std::uint16_t yr, mo, dow, dy, hr, mi, se, ms;
  };
  // Day of week counts 0 as Sunday, so the leap day of 2024, a Thursday, gives 4. The extra 999999
  // ns on the 2100 case is floored away, leaving 789 ms.
  const Case cases[] = {
      {makeUtc(2024, 2, 29, 23, 59, 58, 987), 2024, 2, 4, 29, 23, 59, 58, 987},
      // Before 1970 the count is negative: still floored to whole milliseconds.
      {makeUtc(1970, 1, 1) - 1ns, 1969, 12, 3, 31, 23, 59, 59, 999},
      {makeUtc(1970, 1, 1), 1970, 1, 4, 1, 0, 0, 0, 0},
      {makeUtc(2100, 3, 1, 12, 34, 56, 789) + 999999ns,
       2100, 3, 1, 1, 12, 34, 56, 789},
      {makeUtc(1677, 9, 22, 1, 2, 3, 4), 1677, 9, 3, 22, 1, 2, 3, 4},
  };
  for (const Case& c : cases) {
    FixedUtcClock clock(c.t);
    ScopedUtcClock use(clock);
    // Zero-initialised, so any field the call failed to fill would read 0 and fail the comparison.
    SYSTEMTIME st{};
    getStationTime(st);
    const std::uint16_t got[] = {st.wYear, st.wMonth, st.wDayOfWeek, st.wDay,
                                 st.wHour, st.wMinute, st.wSecond,
                                 st.wMilliseconds};
    const std::uint16_t want[] = {c.yr, c.mo, c.dow, c.dy,
                                  c.hr, c.mi, c.se, c.ms};
    EXPECT_TRUE(std::equal(got, got + 8, want))
        << c.yr << "-" << c.mo << "-" << c.dy;
  }
}

// Century years are leap years only when divisible by 400. March 1 is therefore day 61 in 2000 but
// day 60 in 1900.
TEST(CalendarTest, DayOfYear) {
  struct Case { std::uint16_t yr, mo, dy, doy; };
  const Case cases[] = {
      {2024, 3, 1, 61},  {2000, 3, 1, 61},    {1900, 3, 1, 60},
      {2024, 1, 31, 31}, {2024, 2, 29, 60},   {2023, 12, 31, 365},
      {2024, 12, 31, 366}, {2024, 1, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DOY(c.yr, c.mo, c.dy), c.doy) << c.yr << "-" << c.mo << "-" << c.dy;
}

// The month loop also stops at 12, so month 13 sums all twelve months (365) and adds dy 1, giving
// 366. 2023 is not a leap year, so no leap day is added.
TEST(CalendarTest, MonthBeyondTwelveStaysInsideTheTable) {
  EXPECT_EQ(DOY(2023, 13, 1), 366);
  EXPECT_EQ(DOY(2023, 65535, 1), 366);
}

// For 2024: y = 2023, A = 20, B = 2 - 20 + 5 = -13; trunc(365.25 * 2023) = 738900, plus 428 and
// 1720994.5 gives 2460322.5, and adding B gives 2460309.5.
TEST(JulianTest, JanuaryZeroOfTheYear) {
  EXPECT_EQ(Julian_Date_of_Year(2024), 2460309.5);
  EXPECT_EQ(Julian_Date_of_Year(2000), 2451543.5);
  EXPECT_EQ(Julian_Date_of_Year(1900), 2415019.5);
}

// The last argument is hundredths, so 23:59:59.99 falls 0.01 s short of a whole day.
TEST(JulianTest, FractionOfDay) {
  EXPECT_EQ(Fraction_of_Day(12, 0, 0, 0), 0.5);
  EXPECT_EQ(Fraction_of_Day(0, 0, 0, 0), 0.0);
  EXPECT_DOUBLE_EQ(Fraction_of_Day(18, 0, 0, 0), 0.75);
  EXPECT_NEAR(Fraction_of_Day(23, 59, 59, 99), 1 - 0.01 / 86400, 1e-15);
}

// January 1 of 2024 is 2460309.5 plus DOY 1, with a zero fraction. Noon of January 1 of 2000 is
// 2451543.5 + 1 + 0.5. Both sums are exact in double, so EXPECT_EQ holds.
TEST(JulianTest, CurrentJulianFromTheClock) {
  struct Case { astro::UtcTime t; double jd; };
  const Case cases[] = {
      {makeUtc(2024, 1, 1), 2460310.5},
      {makeUtc(2000, 1, 1, 12), 2451545.0},
  };
  for (const Case& c : cases) {
    FixedUtcClock clock(c.t);
    ScopedUtcClock use(clock);
    EXPECT_EQ(getCurrentJulian(), c.jd);
  }
}

// Milliseconds enter as integer ms / 10: both 999 and 990 give 99 hundredths, while 980 gives 98.
TEST(JulianTest, SubSecondEntersAsWholeHundredths) {
  FixedUtcClock clock(makeUtc(2024, 1, 1, 12, 0, 0, 999));
  ScopedUtcClock use(clock);
  const double at999 = getCurrentJulian();
  clock.set(makeUtc(2024, 1, 1, 12, 0, 0, 990));
  EXPECT_EQ(getCurrentJulian(), at999);
  clock.set(makeUtc(2024, 1, 1, 12, 0, 0, 980));
  EXPECT_LT(getCurrentJulian(), at999);
}

// Modulus is x - m * trunc(x / m), plus m when the result is negative. For -100, trunc gives 0, so
// r = -100 and then 86300. For -86400, r is exactly 0 and is not moved up to 86400.
TEST(SiderealTest, ModulusOfNegativeAndLargeValues) {
  EXPECT_EQ(Modulus(-100, 86400), 86300);
  EXPECT_EQ(Modulus(3 * 86400.0 + 5, 86400), 5);
  EXPECT_EQ(Modulus(0, 86400), 0);
  EXPECT_EQ(Modulus(-86400, 86400), 0);
}

// At JD 2451545.0 the split is jd0 = 2451544.5 and UT = 0.5. Radians times 12 / pi gives hours,
// since 2pi is 24 h.
TEST(SiderealTest, GreenwichAngleAtJ2000) {
  EXPECT_EQ(ThetaG_JD(2451545.0), 4.894961212789146);
  EXPECT_NEAR(ThetaG_JD(2451545.0) * 12 / std::numbers::pi, 18.697374558, 1e-9);
}

// GetGSidereal narrows the angle to float degrees and divides by 15 in float. Its double result is
// that float widened, which is why it differs from the exact 18.697374558.
TEST(SiderealTest, GreenwichSiderealTimeKeepsItsFloatRounding) {
  FixedUtcClock clock(makeUtc(2000, 1, 1, 12));
  ScopedUtcClock use(clock);
  EXPECT_EQ(GetGSidereal(), 18.697376251220703);
  EXPECT_EQ(GetLSiderealTime(0), 18.697376251220703f);
}

TEST(SiderealTest, GreenwichSiderealTimeIsThetaOfTheCurrentJulianDate) {
  // Day ends, a negative clock count and the ends of the clock's range.
  const astro::UtcTime moments[] = {
      makeUtc(2000, 1, 1, 12),
      makeUtc(2024, 1, 1),
      makeUtc(2024, 6, 30, 23, 59, 59, 999),
      makeUtc(1969, 12, 31, 23, 59, 59, 995),
      makeUtc(1700, 3, 1, 6),
      makeUtc(1677, 9, 22, 0, 0, 0, 10),
      makeUtc(2262, 4, 10, 23, 59, 59, 990),
  };
  for (const astro::UtcTime& t : moments) {
    FixedUtcClock clock(t);
    ScopedUtcClock use(clock);
    // The expected value repeats the same narrowing steps on ThetaG_JD's own day split. This
    // checks that julianNow's day and now - day give the same bits.
    const float degrees =
        static_cast<float>(ThetaG_JD(getCurrentJulian()) * kRadToDeg);
    EXPECT_EQ(GetGSidereal(), DegToHrs(degrees))
        << t.time_since_epoch().count();
  }
}

// Clock moments at which Greenwich sidereal time is near 23 h and near 1 h.
class LocalSiderealTest : public ::testing::Test {
 protected:
  // Chosen so that GST is close to 23 h.
  FixedUtcClock clock{makeUtc(2000, 1, 1, 16, 17, 29)};
  // Members are built in declaration order and destroyed in reverse, so the override ends before
  // the clock it points to is destroyed.
  ScopedUtcClock use{clock};
  float gst() { return static_cast<float>(GetGSidereal()); }
  // 1 h 59 m 40 s later, about 1.9944 h of UT times 1.0027379 gives about 2.000 sidereal hours,
  // taking 23 h past 24 to about 1 h.
  void atOneHour() { clock.set(makeUtc(2000, 1, 1, 18, 17, 9)); }
};

TEST_F(LocalSiderealTest, WrapsAboveTwentyFour) {
  ASSERT_NEAR(gst(), 23.0f, 0.001f);
  // Longitude 30 adds 2 h, and 23 + 2 = 25 wraps to about 1. The tolerance covers the float sums.
  EXPECT_NEAR(GetLSiderealTime(30), gst() + 2 - 24, 1e-5);
}

TEST_F(LocalSiderealTest, WrapsBelowZero) {
  atOneHour();
  ASSERT_NEAR(gst(), 1.0f, 0.001f);
  // Longitude -30 subtracts 2 h, and 1 - 2 = -1 wraps to about 23.
  EXPECT_NEAR(GetLSiderealTime(-30), gst() - 2 + 24, 1e-5);
}

TEST_F(LocalSiderealTest, HourAngleAndRightAscensionWrapOnce) {
  atOneHour();
  const float lst = GetLSiderealTime(0);
  struct Case { float in, hourAngle, rightAscension; };
  // With lst near 1: for RA 23, lst - 23 is about -22, plus 24 gives lst + 1. For lst + 30 the
  // difference is -30, and a single +24 leaves -6.
  const Case cases[] = {
      {23.0f, lst + 1, lst + 1},   // across 0 h: 24 added
      {0.5f, lst - 0.5f, lst - 0.5f},
      {lst, 0.0f, 0.0f},
      {lst + 30, -6.0f, -6.0f},  // 24 added once only
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(RAToHa(c.in, 0), c.hourAngle, 1e-5) << c.in;
    EXPECT_NEAR(HaToRA(c.in, 0), c.rightAscension, 1e-5) << c.in;
  }
  // With LST near 1, RA 23 lies about two hours west of the meridian.
  EXPECT_NEAR(RAToHa(23, 0), 2.0f, 0.001f);
  EXPECT_NEAR(HaToRA(23, 0), 2.0f, 0.001f);
}

// Below magnitude 1 the result is atan(x / sqrt(1 - x*x)). At or beyond 1 it is Sign(x) * pi/2, so
// 1.0000001 and -3 give ±pi/2 instead of NaN.
TEST(ArcSinTest, AtAndBeyondOne) {
  const double halfPi = std::numbers::pi / 2;
  EXPECT_EQ(ArcSin(1), halfPi);
  EXPECT_EQ(ArcSin(1.0000001), halfPi);
  EXPECT_EQ(ArcSin(-1), -halfPi);
  EXPECT_EQ(ArcSin(-3), -halfPi);
  EXPECT_EQ(ArcSin(0), 0);
  EXPECT_NEAR(ArcSin(0.5), std::numbers::pi / 6, 1e-15);
}

// DegsToSex calls HrsToSex, so both texts match. 12.999999f is stored a little under 13 and
// truncates to 12:59:59.99. 23.9999f times 3600 gives 86399.64 s. The sign comes from the value,
// not the digits, so -0.25 keeps its "-".
TEST(SexagesimalTest, TextsAreTruncated) {
  struct Case { float value; const char* hours; };
  const Case cases[] = {
      {-12.5f, "-12:30:00.00"},  {12.999999f, "12:59:59.99"},
      {0.0f, "00:00:00.00"},     {1.5f, "01:30:00.00"},
      {-0.25f, "-00:15:00.00"},  {100.0f, "100:00:00.00"},
      {359.5f, "359:30:00.00"},  {23.9999f, "23:59:59.64"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HrsToSex(c.value), c.hours);
    EXPECT_EQ(DegsToSex(c.value), c.hours);
  }
}

TEST(SexagesimalTest, TimeStringOfSeconds) {
  // 3661.5 s is 1 h 1 m 1.5 s. 359999.999 s is truncated to 99:59:59.99 rather than rounded up to
  // 100 h.
  EXPECT_EQ(astro::TimeString(3661.5), "01:01:01.50");
  EXPECT_EQ(astro::TimeString(359999.999), "99:59:59.99");
}

// The reduction of sidereal time and azimuth into one turn, against the
// floor formula it stands for, bit for bit: signs of zero, a hair below 0,
// whole turns and values far outside.
TEST(WrapTest, SameBitsAsTheFloorFormula) {
  for (float period : {24.0f, 360.0f}) {
    const float xs[] = {0.0f, -0.0f, 1e-45f, -1e-45f, -1e-30f, -1e-31f,
                        -period, std::nextafter(-period, -1e9f), 1.5f,
                        std::nextafter(period, 0.0f), period,
                        std::nextafter(2 * period, 0.0f), 2 * period,
                        -3.25f * period, 1e9f, -1e9f};
    // Comparing bit patterns tells +0 from -0 and catches any difference in the last bit, which
    // EXPECT_EQ on the values would miss.
    for (float x : xs)
      EXPECT_EQ(
          std::bit_cast<std::uint32_t>(astro::wrap(x, period)),
          std::bit_cast<std::uint32_t>(x - period * std::floor(x / period)))
          << x << " " << period;
  }
  // The double form is checked against a period of 360 only.
  const double xs[] = {0.0, -0.0, 4.9e-324, -4.9e-324, -1e-300, -360.0,
                       -1e-30, std::nextafter(360.0, 0.0), 360.0, 719.5,
                       720.0, -1080.25, 1e300};
  for (double x : xs)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(astro::wrap(x, 360.0)),
              std::bit_cast<std::uint64_t>(x - 360 * std::floor(x / 360)))
        << x;
}
