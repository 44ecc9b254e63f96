#pragma once
// One PDF piece label of a saw and drill job: built by the ".gcode" command for each piece
// of the job, written by the label writers.
#include <string>

struct TLabelData {
    std::string supplier;
    std::string customer;
    std::string order;
    std::string profilePieceMarkCode;
};
