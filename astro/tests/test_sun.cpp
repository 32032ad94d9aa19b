// Ecliptic to equatorial, and the sun by the epoch-1990 model.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/uTime.h"

TEST(EclipticTest, QuadrantPoints) {
  struct Case { float lon; float dec, ra; };
  const Case cases[] = {
      {0, 0, 0},
      {90, 23.441884f, 6},
      {180, 0, 12},
      {270, -23.441884f, 18},
      {45, 16.337825f, 2.8356842f},
      {315, -16.337825f, 21.164316f},
  };
  for (const Case& c : cases) {
    const TEquatorialStarLoc loc = EclipticToRaDEC(c.lon, 0);
    EXPECT_NEAR(loc.DEC, c.dec, 1e-5) << c.lon;
    EXPECT_NEAR(loc.RA, c.ra, 4e-6) << c.lon;  // two float steps
  }
  const TEquatorialStarLoc zero = EclipticToRaDEC(0, 0);
  EXPECT_EQ(zero.DEC, 0.0f);
  EXPECT_EQ(zero.RA, 0.0f);
}

TEST(EclipticTest, HairEitherSideOfTheQuadrants) {
  for (float lon : {90.0f, 180.0f, 270.0f}) {
    const float below = std::nextafter(lon, 0.0f);
    const float above = std::nextafter(lon, 400.0f);
    EXPECT_NEAR(EclipticToRaDEC(below, 0).RA, lon / 15, 1e-5) << lon;
    EXPECT_NEAR(EclipticToRaDEC(above, 0).RA, lon / 15, 1e-5) << lon;
  }
  for (float lon : {359.999f, std::nextafter(360.0f, 0.0f)}) {
    const float ra = EclipticToRaDEC(lon, 0).RA;
    EXPECT_GT(ra, 23.9999f) << lon;
    EXPECT_LE(ra, 24.0f) << lon;
  }
}

TEST(EclipticTest, OffTheEcliptic) {
  // Textbook formulas in double; tolerance for the float radians.
  const TEquatorialStarLoc loc = EclipticToRaDEC(100, 10);
  EXPECT_NEAR(loc.DEC, 33.034159, 1e-4);
  EXPECT_NEAR(loc.RA, 6.7846731, 1e-5);
}

// Expected values from the same model evaluated in double precision;
// tolerance 2e-3 degrees and 2e-4 hours for the float mean longitude.
TEST(SunTest, PositionsOnKnownDates) {
  struct Case { TTimeSet date; double dec, ra; };
  const Case cases[] = {
      {{2024, 6, 21, 0, 0, 0, 0}, 23.441827, 6.0089062},
      {{2024, 12, 21, 0, 0, 0, 0}, -23.441397, 17.973943},
      {{1990, 1, 1, 0, 0, 0, 0}, -23.041398, 18.747621},   // D = 1
      {{1990, 12, 31, 0, 0, 0, 0}, -23.133368, 18.656170},  // D = 365
      {{1989, 12, 31, 0, 0, 0, 0}, -23.116367, 18.674010},  // D = 0
      {{1989, 1, 1, 0, 0, 0, 0}, -23.022088, 18.765436},    // D = -364
      {{1900, 3, 1, 0, 0, 0, 0}, -7.849467, 22.764092},
      {{2000, 3, 20, 0, 0, 0, 0}, -0.123419, 23.981024},
  };
  for (const Case& c : cases) {
    const TEquatorialStarLoc sun = getSunPosition(c.date);
    EXPECT_NEAR(sun.DEC, c.dec, 2e-3) << c.date.yr << "-" << c.date.mo;
    EXPECT_NEAR(sun.RA, c.ra, 2e-4) << c.date.yr << "-" << c.date.mo;
  }
}

TEST(SunTest, TimeOfDayIsIgnored) {
  const TEquatorialStarLoc midnight = getSunPosition({2024, 8, 7, 0, 0, 0, 0});
  const TEquatorialStarLoc late = getSunPosition({2024, 8, 7, 23, 59, 59, 99});
  EXPECT_EQ(midnight.DEC, late.DEC);
  EXPECT_EQ(midnight.RA, late.RA);
}

// Expected bits from a separate step-by-step evaluation that rounds to 32 bits
// exactly where these functions hold a 32-bit float and nowhere else; between
// them the cases show each of those roundings in a last bit.
TEST(SunTest, RoundingsShowInTheLastBit) {
  struct Ecliptic { float lon, lat, dec, ra; };
  const Ecliptic ecliptic[] = {
      {285.79f, -36.61f, -0x1.d592ap+5f, 0x1.3a846cp+4f},
      {278.75f, -72.91f, -0x1.4bea14p+6f, 0x1.247932p+2f},
      {100, 10, 0x1.0845f6p+5f, 0x1.b23816p+2f},
  };
  for (const Ecliptic& c : ecliptic) {
    const TEquatorialStarLoc loc = EclipticToRaDEC(c.lon, c.lat);
    EXPECT_EQ(loc.DEC, c.dec) << c.lon;
    EXPECT_EQ(loc.RA, c.ra) << c.lon;
  }
  struct Sun { TTimeSet date; float dec, ra; };
  const Sun suns[] = {
      {{2045, 8, 9, 0, 0, 0, 0}, 0x1.f9b1bp+3f, 0x1.29126ap+3f},
      {{2078, 9, 15, 0, 0, 0, 0}, 0x1.79ecfcp+1f, 0x1.716d1ap+3f},
      {{2024, 6, 21, 0, 0, 0, 0}, 0x1.7711bap+4f, 0x1.80923ap+2f},
  };
  for (const Sun& c : suns) {
    const TEquatorialStarLoc sun = getSunPosition(c.date);
    EXPECT_EQ(sun.DEC, c.dec) << c.date.yr;
    EXPECT_EQ(sun.RA, c.ra) << c.date.yr;
  }
}
