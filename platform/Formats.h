#pragma once
// Number texts.

#include <QString>

// Patterns "#0.0#", "#0.#", "#0#" and alike: '0' a digit always shown, '#'
// a digit shown when not a leading or trailing zero, by place ("#0#" shows 7
// as "07"); rounds half away from zero on the decimal value; the decimal
// separator is the user's. A value that rounds to zero has no sign.
QString FormatFloat(const QString& pattern, double value);

// General format with `digits` significant digits: trailing zeros dropped,
// plain decimal below 10^digits, from there a mantissa, "E" and an exponent
// of at least two digits (digits 2: 3.7801 -> "3.8", 12.096 -> "12",
// 0.5368 -> "0.54", 123 -> "1.2E02").
QString FormatGeneral(double value, int digits);

// Fixed point with `decimals` decimals, right-aligned in a field of at least
// `width` characters (12.3, 6, 2 -> " 12.30"); exponent form for magnitudes
// above 999999.99 or below 0.01 (but not 0): 1234567, 6, 2 -> "1.23E+06".
QString FormatData(double value, int width, int decimals);

// Nearest integer, halves to the even one.
int RoundHalfEven(double value);
