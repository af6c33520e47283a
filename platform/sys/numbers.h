// Numbers in files are written and read the same way in every locale: a decimal point,
// never a comma.
#pragma once

#include <cstddef>

namespace qsys {

// Writes value with printf's "%e" in the "C" locale ("1.000000e+00"). Returns false when
// the buffer was too small (the text is then cut and terminated).
bool writeFloatE(char* dst, std::size_t size, double value);

// Reads a floating-point number as strtod does in the "C" locale: leading blanks skipped,
// as many characters as form a number taken. *end (when given) points after the number,
// or at text when none was read; the result is then 0.
double readDouble(const char* text, const char** end = nullptr);

// Reads an integer as strtol does (base 10) in the "C" locale; same end convention.
long readLong(const char* text, const char** end = nullptr);

}  // namespace qsys
