#pragma once
// The general number form of the text files the program writes (DXF values, NC1 headers,
// file names): the shortest text with up to 15 significant digits, "." as the decimal
// separator whatever the locale, no grouping, no trailing zeros, whole values without a
// separator (12.5, 100, -3.25); a non-zero magnitude below 0.00001 (or of 1E15 and above)
// in scientific notation with an unpadded exponent (1E-6, -2.5E-7). Not-a-number and the
// infinities read "NAN", "INF" and "-INF".
#include <string>

std::string GeneralNumber(double value);
