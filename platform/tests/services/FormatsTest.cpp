/*
 * Tests the number formatters: FormatFloat with a digit pattern, FormatGeneral with a count of
 * significant digits, FormatData with a width and a number of decimals, and RoundHalfEven. The
 * fixture runs each of its tests under the C locale, so "." is the decimal separator. A separate
 * test switches to the German locale to check that the user's separator is used.
 */
#include "platform/Formats.h"

#include <QLocale>
#include "platform/testing/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Saves the default locale, sets C for the test, and puts the saved locale back in its destructor
// so later tests are not affected.
struct CLocale : ::testing::Test {
    CLocale() : saved(QLocale()) { QLocale::setDefault(QLocale::c()); }
    ~CLocale() override { QLocale::setDefault(saved); }
    QLocale saved;
};

using FormatsTest = CLocale;

// In the cases, '0' forces a digit and '#' shows one only if needed: "#0.0#" turns 12 into "12.0"
// and 0.05 into "0.05", while "#.##" turns 0.5 into ".5" with no leading zero. Ties round away
// from zero, so -2.125 becomes "-2.13".
TEST_F(FormatsTest, FormatFloatPatterns)
{
    struct Case {
        const char* pattern;
        double value;
        const char* text;
    } cases[] = {
        {"#0.0#", 12.5, "12.5"},
        {"#0.0#", 12, "12.0"},
        {"#0.0#", 12.345, "12.35"},  // half away from zero on the decimal value
        {"#0.0#", 0, "0.0"},
        {"#0.0#", -2.125, "-2.13"},
        {"#0.0#", -0.001, "0.0"},    // rounds to zero: no sign
        {"#0.0#", 99.999, "100.0"},
        {"#0.0#", 0.05, "0.05"},
        {"#0.#", 3.2, "3.2"},
        {"#0.#", 1420, "1420"},
        {"#0.#", 12.54, "12.5"},
        {"#0.#", 12.96, "13"},
        {"#0.#", -180, "-180"},
        {"#0#", 12.5, "13"},
        {"#0#", 10, "10"},
        {"#0#", 7, "07"},  // the 0 stands in the tens place
        {"00.00", 3.14159, "03.14"},
        {"#.##", 0.5, ".5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

// With two significant digits, 3.78 becomes "3.8" and 12.096 becomes "12". 99.7 rounds to 100,
// which needs three digits, so it is shown as "1E02", and 123 as "1.2E02". 0.000123 stays in fixed
// form as "0.00012", and 2.25 gives "2.3".
TEST_F(FormatsTest, GeneralFormatWithTwoDigits)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {3.7801149, "3.8"}, {12.096, "12"},   {0.5368, "0.54"}, {0, "0"},
        {99.4, "99"},       {99.7, "1E02"},   {100, "1E02"},    {123, "1.2E02"},
        {4567.8, "4.6E03"}, {-3.7801, "-3.8"}, {2.25, "2.3"},   {1.0, "1"},
        {0.000123, "0.00012"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGeneral(c.value, 2), c.text) << c.value;
}

// With fifteen digits, a float 0.1 widened to double shows its binary error. 123456789012345678
// needs more digits than allowed, so it is shown in exponent form rounded to fifteen digits.
TEST_F(FormatsTest, GeneralFormatWithFifteenDigits)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {double(6.0f * 6.0f), "36"},
        {double(0.1f), "0.100000001490116"},  // a 32-bit result shows its own digits
        {1.0 / 3, "0.333333333333333"},
        {-2.5, "-2.5"},
        {123456789012345678.0, "1.23456789012346E17"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGeneral(c.value, 15), c.text) << c.value;
}

// With width 6 and 2 decimals, values are padded on the left: 12.3 gives " 12.30". 1e6 and
// -1234567 switch to exponent form with a sign and two exponent digits, and so do the small values
// 0.005 and -0.004, while 0.01 and 0 stay fixed. 999999.99 stays fixed even though it is longer
// than 6.
TEST_F(FormatsTest, FormatDataRightAlignsTwoDecimalsOrAnExponent)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {12.3, " 12.30"},       {0, "  0.00"},        {-12.345, "-12.35"},
        {359.999, "360.00"},    {0.01, "  0.01"},     {999999.99, "999999.99"},
        {1e6, "1.00E+06"},      {0.005, "5.00E-03"},  {-0.004, "-4.00E-03"},
        {-1234567, "-1.23E+06"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatData(c.value, 6, 2), c.text) << c.value;
}

TEST_F(FormatsTest, RoundHalfEven)
{
    struct Case {
        double value;
        int rounded;
    } cases[] = {{12.5, 12}, {13.5, 14}, {12.54, 13}, {-2.5, -2}, {-3.5, -4}, {0.49, 0}, {9.5, 10}, {8.5, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

// Not on the fixture: it saves and restores the default locale itself. Under German the decimal
// separator is a comma in all three formatters.
TEST(FormatsLocale, TheUsersDecimalSeparatorIsUsed)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatFloat("#0.0#", 12.5), "12,5");
    EXPECT_EQ(FormatGeneral(3.7801, 2), "3,8");
    EXPECT_EQ(FormatData(12.3, 6, 2), " 12,30");
    QLocale::setDefault(saved);
}

}  // namespace
