#pragma once
// The import library's own dialogs, asked through this interface so that the library
// itself needs no widgets: the program installs a Qt implementation, tests a scripted one.
// Without an installed implementation every dialog counts as closed without a choice.
#include <string>

namespace vltp {

// The unit dialog's answer: unitIndex 0 millimetres, 1 inches.
struct TUnitChoice {
    int unitIndex = 0;
    bool applyToAll = false;
};

enum class TPieceMarkAnswer { Ok, Cancel, CancelAll };

// The values of the tube and pipe parameter dialog, as the texts of its fields. The reader
// fills them (numbers written with "."), the dialog shows and edits them, the reader reads
// them back and checks them. tubeType is "Rect.Tube" or "Pipe" (display only); fullLength
// is the length as written in the file (display only).
struct TTubePipeParameters {
    std::string fileName;
    std::string tubeType;
    std::string fullLength;
    std::string profileType; // read-only in the dialog
    std::string quantity;
    std::string codeName;
    std::string length;
    std::string height;
    std::string width;
    std::string tubeThickness;
    std::string edgeRadius;
    std::string diameter;
};

class TImportDialogs {
public:
    virtual ~TImportDialogs() = default;

    // "This file is unitless, please specify measurement unit inside:" for fileName.
    // choice arrives with millimetres selected and "Apply to all files" unticked.
    // True when the user confirmed with Ok; false when the window was closed otherwise.
    virtual bool ChooseDxfUnit(const std::string& fileName, TUnitChoice& choice) = 0;

    // "Rename piecemark code:" with code preset (at most 20 characters); on Ok, code holds
    // the new text.
    virtual TPieceMarkAnswer RenamePieceMark(std::string& code) = 0;

    // "Tube/pipe layout parameters" for a bent plate. True when the user confirmed with Ok
    // (values then holds the edited texts); false when the window was closed otherwise.
    virtual bool EditTubePipeParameters(TTubePipeParameters& values) = 0;
};

// Answers every dialog as closed without a choice.
class THeadlessImportDialogs final : public TImportDialogs {
public:
    bool ChooseDxfUnit(const std::string&, TUnitChoice&) override { return false; }
    TPieceMarkAnswer RenamePieceMark(std::string&) override { return TPieceMarkAnswer::Cancel; }
    bool EditTubePipeParameters(TTubePipeParameters&) override { return false; }
};

} // namespace vltp
