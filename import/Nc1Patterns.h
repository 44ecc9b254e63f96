#pragma once
// The line grammars of the NC1 reader, written as PCRE2 patterns and compiled once. Every
// text tested here comes from an untrusted file; the patterns are anchored and linear.
#include <string_view>

namespace vltp {

// A decimal number as a header field holds it: optional sign, digits with an optional
// fraction (or a fraction alone), nothing else.
bool IsNc1Decimal(std::string_view s);
// A whole number without sign or fraction (a quantity).
bool IsNc1Whole(std::string_view s);
// A block header line: exactly two upper-case letters.
bool IsNc1BlockHeader(std::string_view s);
// A block name of the DSTV format (ST, EN, AK, IK, BO, SI, KO, PU, KA and the further
// blocks the format defines that this reader drops).
bool IsDstvBlockName(std::string_view s);

} // namespace vltp
