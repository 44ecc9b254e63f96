#pragma once
// The TXT nesting list of a saw and drill job: the workshop's piece list (running number,
// piece mark and length of every piece, the quantity of each piece mark, the number of
// pieces and their approximate weight), followed by the job's tool list and the used and
// scrap lengths, which it shares with the program (SawProgram.h). GUI-free.
#include <cstdint>
#include <string>
#include <vector>

class TNestingSession;
struct TProfileLayoutParameters;
struct TSawJobRun;
struct TSettingsDialogValues;

// One quantity line: a piece mark and the number of the job's pieces that carry it.
struct TProfilesQuantitesList {
    std::string profilePieceMarkCode;
    int quantity = 0;
};

// The quantity list of the piece marks in this order: one entry per mark, in the order of its
// first piece, counting every piece of that mark wherever it lies (A, B, A gives A 2, B 1);
// pieces without a mark get no entry.
std::vector<TProfilesQuantitesList> ProfileQuantities(const std::vector<std::string>& marks);

// The weight of an I or U piece in kg from its dimensions (mm) and the density (kg/m3),
// stored in its profileWeight; true then. A piece of any other type (compared exactly, with
// case: "i" is none) keeps its weight and gives false.
bool ComputeProfileWeight(TProfileLayoutParameters& piece, double density);

// A piece of a saw and drill job as the job's list, labels and bar figures name it.
struct TJobPiece {
    std::string mark;    // the record's piece mark; a designer's piece: its parts-list name
    double length = 0.0; // mm: the record's length; a designer's piece: its outline less the kerf
    double weight = 0.0; // kg, from the section and the density; 0 for an unknown section
};

// The piece of part p: from its profile record where the NC1 reader wrote one, else (a tube
// or pipe of the designers) from its outline, the designer's section in the session and its
// name in the parts list. The weight is the record's mass per metre (the file's header) times
// the length, or else the section's steel area times the length times the density (kg/m3): I and U as ComputeProfileWeight, a hollow section ("M", a designer's
// rectangular tube) 2 t (H + W - 2 t), a pipe ("RO", a designer's pipe) pi t (D - t); a
// record of any other type (compared exactly) keeps its profileWeight.
TJobPiece JobPieceOf(const TNestingSession& session, int32_t part, double density);

// The nesting list block: listLines becomes a copy of the program's header lines with the
// list's own first line, then both lists get the "PROFILES NESTING LIST" heading, one line
// per piece of jobPieceOrder, the quantity lines, the piece count and the weight total. The
// same pass fills run.labels and stores the weights of I and U pieces in the session. The
// density (the trimmed materialDensityText) is read for every piece: a text that is not a
// number throws ESawJobValueError at the first piece, before any weight is stored.
void AddNestingListBlock(TNestingSession& session, const TSettingsDialogValues& values, TSawJobRun& run);
