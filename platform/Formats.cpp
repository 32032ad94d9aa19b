/*
 * Formats doubles as text by working on their shortest decimal digits rather than on the binary
 * value. toDecimal turns a finite value into a Decimal, and roundDigits rounds it half away from
 * zero at a digit position. integerDigits, fractionDigits and exponentForm read the digits back
 * out, with zeros past either end. FormatFloat, FormatGeneral and FormatData choose how many
 * digits to keep and which layout to use; infinities and NaN skip all of this and become fixed
 * words. The decimal separator comes from the default QLocale.
 */
#include "platform/Formats.h"

#include <QLocale>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A value as its shortest decimal digits: |value| = 0.digits * 10^point.
// Rounding works on these digits, so 12.345 rounds up as the operator reads it.
struct Decimal {
    std::string digits;  // no leading or trailing zeros; empty for 0
    int point = 0;
    bool negative = false;

    bool isZero() const { return digits.empty(); }
    char at(int i) const { return i >= 0 && i < int(digits.size()) ? digits[i] : '0'; }
};

Decimal toDecimal(double value)
{
    Decimal dec;
    // signbit also catches -0.0; withSign later drops the sign for any value that is zero.
    dec.negative = std::signbit(value);
    value = std::fabs(value);
    if (value == 0)
        return dec;
    char buf[64];
    // Scientific to_chars without a precision gives the shortest digits that read back as the same
    // double: 12.345 becomes "1.2345e+01".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string text(buf, res.ptr);
    const auto e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            dec.digits += text[i];
    // Adds one to the exponent because the digits are read as 0.d1d2...: "1.2345e+01" gives digits
    // 12345 and point 2.
    dec.point = std::atoi(text.c_str() + e + 1) + 1;
    while (!dec.digits.empty() && dec.digits.back() == '0')
        dec.digits.pop_back();
    return dec;
}

// Keeps `keep` leading digits, rounding half away from zero.
void roundDigits(Decimal& dec, int keep)
{
    if (keep >= int(dec.digits.size()))
        return;
    // A negative position lies before the first digit, so the value rounds to zero. Keep 0 still
    // rounds by the first digit: 0.6 (digits 6, point 0) becomes digits 1, point 1, that is 1.
    if (keep < 0) {
        dec.digits.clear();
        return;
    }
    const bool up = dec.digits[keep] >= '5';
    dec.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        // Carrying: 0.995 kept to two digits (digits 995, point 0) turns both 9s into 0s, then
        // gains a leading 1 and point 1, and after trimming it is digits 1, that is 1.
        while (i >= 0 && dec.digits[i] == '9')
            dec.digits[i--] = '0';
        if (i < 0) {
            dec.digits.insert(dec.digits.begin(), '1');
            ++dec.point;
        } else {
            ++dec.digits[i];
        }
    }
    while (!dec.digits.empty() && dec.digits.back() == '0')
        dec.digits.pop_back();
}

QString integerDigits(const Decimal& dec)
{
    QString s;
    // Positions past the stored digits read as '0', so digits 12 with point 4 give "1200"; a point
    // of 0 or below gives an empty string.
    for (int i = 0; i < dec.point; ++i)
        s += QLatin1Char(dec.at(i));
    return s;
}

QString fractionDigits(const Decimal& dec, int count)
{
    QString s;
    // Reading starts at the point, so negative positions supply leading zeros: 0.05 (digits 5,
    // point -1) with count 3 gives "050".
    for (int j = 0; j < count; ++j)
        s += QLatin1Char(dec.at(dec.point + j));
    return s;
}

QString separator() { return QLocale().decimalPoint(); }

QString special(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString withSign(const Decimal& dec, const QString& text)
{
    // A value that rounded to zero loses its minus sign: -0.001 with "#0.00" gives "0.00".
    return dec.negative && !dec.isZero() ? QLatin1Char('-') + text : text;
}

QString exponentForm(Decimal dec, int mantissaDecimals, bool plusSign)
{
    // Keeps the leading digit plus the mantissa decimals. A carry moves the exponent: 9.96 with
    // one decimal and a plus sign gives "1.0E+01".
    roundDigits(dec, 1 + mantissaDecimals);
    const int exponent = dec.isZero() ? 0 : dec.point - 1;
    QString text(QLatin1Char(dec.at(0)));
    QString fraction;
    for (int j = 1; j <= mantissaDecimals; ++j)
        fraction += QLatin1Char(dec.at(j));
    if (!fraction.isEmpty())
        text += separator() + fraction;
    text += QLatin1Char('E');
    if (exponent < 0)
        text += QLatin1Char('-');
    else if (plusSign)
        text += QLatin1Char('+');
    // The exponent's magnitude is padded to at least two digits: 5 gives "05", and 123 stays
    // "123".
    text += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    return withSign(dec, text);
}

}  // namespace

QString FormatFloat(const QString& pattern, double value)
{
    if (!std::isfinite(value))
        return special(value);
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);

    // '0' forces a digit: in the whole part from the first '0' on, in the
    // fraction up to the last '0'.
    int minInt = 0;
    const int firstZero = intPart.indexOf(QLatin1Char('0'));
    // Each '0' or '#' from the first '0' on counts: "#0" needs one whole digit, "0#" needs two,
    // and "#" needs none.
    if (firstZero >= 0)
        for (int i = firstZero; i < intPart.size(); ++i)
            minInt += intPart[i] == QLatin1Char('0') || intPart[i] == QLatin1Char('#');
    int maxFrac = 0, minFrac = 0;
    // maxFrac counts every digit place and minFrac the places up to the last '0': "0#0#" gives 4
    // and 3.
    for (int i = 0; i < fracPart.size(); ++i) {
        if (fracPart[i] == QLatin1Char('0') || fracPart[i] == QLatin1Char('#'))
            ++maxFrac;
        if (fracPart[i] == QLatin1Char('0'))
            minFrac = maxFrac;
    }

    Decimal dec = toDecimal(value);
    // Rounds maxFrac places after the point: 2.675 with "#0.0#" is digits 2675 with point 1,
    // rounded to 268, giving "2.68" even though the double lies just below 2.675.
    roundDigits(dec, dec.point + maxFrac);
    QString whole = integerDigits(dec);
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    QString fraction = fractionDigits(dec, maxFrac);
    // Only '#' places lose trailing zeros: 2.5 with "#0.0#" gives "2.5", not "2.50".
    while (fraction.size() > minFrac && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = fraction.isEmpty() ? whole : whole + separator() + fraction;
    // A pattern without a '0' and a value that rounds to zero would otherwise give empty text.
    if (text.isEmpty())
        text = QStringLiteral("0");
    return withSign(dec, text);
}

QString FormatGeneral(double value, int digits)
{
    if (!std::isfinite(value))
        return special(value);
    if (digits < 1)
        digits = 1;
    Decimal dec = toDecimal(value);
    roundDigits(dec, digits);
    if (dec.isZero())
        return QStringLiteral("0");
    // More whole digits than significant ones switch to exponent form, with the remaining digits
    // as the mantissa's decimals: 98765 at 3 digits rounds to digits 988 with point 5 and gives
    // "9.88E04".
    if (dec.point > digits)
        return exponentForm(dec, int(dec.digits.size()) - 1, false);
    QString whole = integerDigits(dec);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // For small values, fractionDigits supplies the leading zeros: 0.0123 at 2 digits is digits 12
    // with point -1, so the text is "0" and "012".
    const int fracCount = int(dec.digits.size()) - dec.point;
    const QString text = fracCount > 0 ? whole + separator() + fractionDigits(dec, fracCount) : whole;
    return withSign(dec, text);
}

QString FormatData(double value, int width, int decimals)
{
    QString text;
    if (!std::isfinite(value)) {
        text = special(value);
    } else {
        if (decimals < 0)
            decimals = 0;
        const double magnitude = std::fabs(value);
        Decimal dec = toDecimal(value);
        // The range test uses the unrounded value: 0.009 with 2 decimals gives "9.00E-03".
        if (magnitude != 0 && (magnitude > 999999.99 || magnitude < 0.01)) {
            text = exponentForm(dec, decimals, true);
        } else {
            roundDigits(dec, dec.point + decimals);
            QString whole = integerDigits(dec);
            if (whole.isEmpty())
                whole = QStringLiteral("0");
            text = decimals > 0 ? whole + separator() + fractionDigits(dec, decimals) : whole;
            text = withSign(dec, text);
        }
    }
    // rightJustified pads on the left and does not truncate, so a longer text runs past the width.
    return text.rightJustified(width, QLatin1Char(' '));
}

int RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value);  // the default rounding mode: halves to even
    // Results outside int's range are clamped to its ends; NaN has already returned 0.
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}
