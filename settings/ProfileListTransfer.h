#pragma once
// A profile list as text, the way the sheet reader child (settings/sheetreader, the
// program vltsheet) hands its result to the program: the reader runs in a process of its
// own, and only this text crosses back.
//
// The text is untrusted on the way in: a child that crashed half way, was stopped, or
// wrote anything else gives a list that is not loaded, never records of its own making.
// Form, one item per line ("\n"), items split by tabs, every text escaped ("\\", "\t",
// "\n", "\r" for backslash, tab, line feed, carriage return):
//   vltsheet 1
//   row <line> <0|1 blank> <nine texts>      (any number, lines rising from 1)
//   error <why>                                (instead of rows: not loaded)
//   end <number of row items>
// Plain C++ only, so that the child and the fuzz target link it alone.
#include "settings/ProfileListReader.h"

#include <string>
#include <string_view>

std::string EncodeProfileList(const TProfileList& list);

// The list the text describes; `loaded` false with the reason when the text is not one
// whole, well-formed transfer (rows are then dropped).
TProfileList DecodeProfileList(std::string_view text);
