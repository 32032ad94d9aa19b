/*
 * Checks the mapping between COM-style port numbers and device paths in both directions: 1–32 map
 * to ttyS0–31, 33–64 to ttyUSB0–31, 65–96 to ttyACM0–31, and numbers from 97 on to the entries of
 * ANTENNA_EXTRA_PORTS in order. A path outside these maps to 0, and a number outside them maps to
 * an empty string.
 */
#include "platform/PortNumbers.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace rotor::ports;

namespace {

class PortNumbersTest : public ::testing::Test {
 protected:
  // The value has an empty entry between its two paths, yet the paths get 97 and 98, so an empty
  // entry takes no number.
  void SetUp() override { setenv("ANTENNA_EXTRA_PORTS", "/tmp/antenna-rotor::/dev/pts/7", 1); }
  void TearDown() override { unsetenv("ANTENNA_EXTRA_PORTS"); }
};

TEST_F(PortNumbersTest, NumbersAndPathsMapBothWays) {
  struct Case {
    int number;
    const char* path;
  } cases[] = {{1, "/dev/ttyS0"},     {32, "/dev/ttyS31"},   {33, "/dev/ttyUSB0"},
               {64, "/dev/ttyUSB31"}, {65, "/dev/ttyACM0"},  {96, "/dev/ttyACM31"},
               {97, "/tmp/antenna-rotor"}, {98, "/dev/pts/7"}};
  for (const auto& c : cases) {
    EXPECT_EQ(pathForNumber(c.number), c.path) << c.number;
    EXPECT_EQ(numberForPath(c.path), c.number) << c.path;
    EXPECT_EQ(resolvePortName("COM" + std::to_string(c.number)), c.path);
  }
}

TEST_F(PortNumbersTest, NumbersAndPathsWithoutCounterpart) {
  // With two extra ports the last number is 98, so 99 maps to nothing, like 0 and -1.
  for (int n : {-1, 0, 99}) EXPECT_EQ(pathForNumber(n), "") << n;
  for (const char* p : {"/dev/ttyS32", "/dev/ttyUSB", "/dev/ttyUSB1a", "/dev/ttyACM-1",
                        "/dev/pts/3", "", "/dev/ttyS00000"})
    EXPECT_EQ(numberForPath(p), 0) << p;
  EXPECT_EQ(resolvePortName("/dev/pts/3"), "/dev/pts/3");
  EXPECT_EQ(resolvePortName("COM0"), "");
  // A name that is neither a known path nor COM with a mapped number passes through unchanged, but
  // COM0 resolves to an empty string.
  EXPECT_EQ(resolvePortName("COM"), "COM");
}

TEST(PortNumbers, NoExtraPortsWithoutTheVariable) {
  // This test has no fixture, so it clears the variable itself in case another test left it set.
  unsetenv("ANTENNA_EXTRA_PORTS");
  EXPECT_EQ(pathForNumber(97), "");
  EXPECT_TRUE(extraPorts().empty());
}

}  // namespace
