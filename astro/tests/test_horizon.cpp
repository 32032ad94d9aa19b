// RA/Dec to Az/El and back, with the clock fixed so the hour angle is known.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "astro/UtcClock.h"
#include "platform/Angles.h"
#include "astro/uTime.h"

using astro::FixedUtcClock;
using astro::makeUtc;
using astro::ScopedUtcClock;

namespace {

class HorizonTest : public ::testing::Test {
 protected:
  static constexpr float kLon = 10.0f;
  FixedUtcClock clock{makeUtc(2024, 3, 15, 21, 30)};
  ScopedUtcClock use{clock};

  // The right ascension that stands at hour angle `ha` now.
  float raAtHourAngle(float ha) {
    float ra = GetLSiderealTime(kLon) - ha;
    return ra < 0 ? ra + 24 : ra;
  }
};

// Distance of two azimuths around the circle.
float azGap(float a, float b) {
  const float d = std::fabs(a - b);
  return std::fmin(d, 360 - d);
}

// Textbook formulas in double, for an independent check.
void referenceAzEl(double haHours, double dec, double lat, double& az,
                   double& el) {
  const double r = kDegToRad;
  const double h = haHours * 15 * r;
  dec *= r;
  lat *= r;
  el = std::asin(std::sin(dec) * std::sin(lat) +
                 std::cos(dec) * std::cos(lat) * std::cos(h)) / r;
  az = std::atan2(-std::cos(dec) * std::sin(h),
                  std::sin(dec) * std::cos(lat) -
                      std::cos(dec) * std::sin(lat) * std::cos(h)) / r;
  if (az < 0) az += 360;
}

}  // namespace

TEST_F(HorizonTest, KnownHourAngles) {
  struct Case { float ha, dec, lat, az, el; };
  const Case cases[] = {
      {0, 0, 45, 180, 45},
      {6, 0, 45, 270, 0},
      {18, 0, 45, 90, 0},
      {0, 60, 45, 0, 75},     // north of the zenith on the meridian
      {12, 60, 45, 0, 15},    // lower culmination
      {0, -45, 45, 180, 0},   // on the southern horizon
  };
  for (const Case& c : cases) {
    float az, el;
    RaDecToAzEl(raAtHourAngle(c.ha), c.dec, c.lat, kLon, az, el);
    EXPECT_LT(azGap(az, c.az), 1e-3) << "ha " << c.ha << " dec " << c.dec;
    EXPECT_NEAR(el, c.el, 1e-3) << "ha " << c.ha << " dec " << c.dec;
  }
}

TEST_F(HorizonTest, AgreesWithTextbookFormulas) {
  // Tolerance 2e-3 degrees: the float sines and float hour angle.
  const float points[][3] = {
      {1.3f, 20, 52}, {7.9f, -30, 52}, {14.2f, 75, 35}, {20.6f, 5, -33},
      {3.3f, -70, -33}, {11.1f, 40, 10},
  };
  for (const auto& p : points) {
    const float ra = p[0], dec = p[1], lat = p[2];
    float az, el;
    RaDecToAzEl(ra, dec, lat, kLon, az, el);
    double refAz, refEl;
    referenceAzEl(RAToHa(ra, kLon), dec, lat, refAz, refEl);
    EXPECT_LT(azGap(az, static_cast<float>(refAz)), 2e-3) << ra << " " << dec;
    EXPECT_NEAR(el, refEl, 2e-3) << ra << " " << dec;
  }
}

TEST_F(HorizonTest, PoleStandsNorthAtTheLatitude) {
  for (float ha : {0.0f, 3.0f, 6.0f, 12.0f, 18.0f, 21.5f}) {
    float az, el;
    RaDecToAzEl(raAtHourAngle(ha), 90, 52, kLon, az, el);
    EXPECT_NEAR(el, 52, 1e-4) << ha;
    EXPECT_LT(azGap(az, 0), 1e-4) << ha;
    EXPECT_GE(az, 0) << ha;
    EXPECT_LE(az, 360) << ha;
  }
}

TEST_F(HorizonTest, AzimuthJustBelowZeroBecomesExactly360) {
  // At 18 h the pole's azimuth comes out a few millionths of a degree
  // below zero, which the 32-bit reduction rounds up to 360.
  float az, el;
  RaDecToAzEl(raAtHourAngle(18), 90, 52, kLon, az, el);
  EXPECT_EQ(az, 360.0f);
}

TEST_F(HorizonTest, RoundTripReturnsTheStart) {
  const float stars[][2] = {{0.5f, 10},  {5.75f, -40}, {12, 0},
                            {18.2f, 60}, {23.9f, -5},  {9.1f, 80}};
  for (const auto& s : stars) {
    float az, el, ra, dec;
    RaDecToAzEl(s[0], s[1], 52, kLon, az, el);
    AzElToRaDec(az, el, 52, kLon, ra, dec);
    EXPECT_LT(std::fabs(std::remainder(ra - s[0], 24.0f)), 2e-4) << s[0];
    EXPECT_NEAR(dec, s[1], 2e-3) << s[0];
    EXPECT_GE(ra, 0);
    EXPECT_LE(ra, 24);
  }
}

TEST_F(HorizonTest, SouthOnTheMeridianIsHourAngleZero) {
  for (float lat : {52.0f, 30.0f, -20.0f}) {
    float ra, dec;
    AzElToRaDec(180, 90 - lat, lat, kLon, ra, dec);
    EXPECT_LT(std::fabs(std::remainder(ra - GetLSiderealTime(kLon), 24.0f)),
              1e-5) << lat;
    EXPECT_NEAR(dec, 0, 1e-4) << lat;
  }
}

TEST_F(HorizonTest, SineBeyondOneGivesNinetyDegrees) {
  // The pole seen from the pole: the float cosines push the sine of the
  // altitude a hair past 1.
  float az, el;
  RaDecToAzEl(raAtHourAngle(0), 90, 90, kLon, az, el);
  EXPECT_EQ(el, 90.0f);
}

// Expected bits from a separate step-by-step evaluation that rounds to 32 bits
// exactly where the conversions hold a 32-bit float and nowhere else; between
// them the cases show each of those roundings in a last bit.
TEST_F(HorizonTest, RoundingsShowInTheLastBit) {
  clock.set(makeUtc(2024, 3, 15, 21, 30, 11, 370));
  struct Case { float in[4]; float out[2]; };
  const Case toAzEl[] = {
      {{22.31f, 50.58f, -48.45f, -178.29f}, {0x1.501202p+3f, -0x1.40e452p+3f}},
      {{18.42f, 2.02f, 30.12f, -141.57f}, {0x1.0a04bcp+8f, 0x1.5a6016p+3f}},
      {{5.5f, 20.25f, 52.1f, 5.3f}, {0x1.026f68p+8f, 0x1.146c8ap+5f}},
  };
  for (const Case& c : toAzEl) {
    float az, el;
    RaDecToAzEl(c.in[0], c.in[1], c.in[2], c.in[3], az, el);
    EXPECT_EQ(az, c.out[0]) << c.in[0];
    EXPECT_EQ(el, c.out[1]) << c.in[0];
  }
  const Case toRaDec[] = {
      {{327.28f, 68.7f, 43.71f, -128.36f}, {0x1.70288ap+4f, 0x1.decd9p+5f}},
      {{71.06f, 30.39f, 15.47f, -123.77f}, {0x1.43e1fp+2f, 0x1.7e080ep+4f}},
      {{120.5f, 30.25f, 52.1f, 5.3f}, {0x1.964d9ap+3f, 0x1.d76508p+2f}},
  };
  for (const Case& c : toRaDec) {
    float ra, dec;
    AzElToRaDec(c.in[0], c.in[1], c.in[2], c.in[3], ra, dec);
    EXPECT_EQ(ra, c.out[0]) << c.in[0];
    EXPECT_EQ(dec, c.out[1]) << c.in[0];
  }
}

TEST(HorizonClockTest, EachConversionReadsTheClockOnce) {
  astro::SteppedUtcClock clock(makeUtc(2024, 3, 15, 21, 30),
                               std::chrono::seconds{1});
  ScopedUtcClock use(clock);
  float a, b;
  RaDecToAzEl(5, 20, 52, 10, a, b);
  EXPECT_EQ(clock.readings(), 1);
  AzElToRaDec(120, 30, 52, 10, a, b);
  EXPECT_EQ(clock.readings(), 2);
}
