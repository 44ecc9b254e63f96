#pragma once
// The record side of the profile list readers (settings/ProfileListReader.h declares the
// record functions): number and blank rules shared by the readers and the import.
#include "settings/ProfileListReader.h"

#include <string_view>

// `s` without leading and trailing blanks and control characters.
std::string_view TrimProfileText(std::string_view s);
// A finite number in "." form, blanks around it and a leading "+" allowed.
bool ReadProfileNumber(std::string_view text, double& value);
