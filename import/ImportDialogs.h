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

class TImportDialogs {
public:
    virtual ~TImportDialogs() = default;

    // "This file is unitless, please specify mesurement unit inside:" for fileName.
    // choice arrives with millimetres selected and "Apply to all files" unticked.
    // True when the user confirmed with Ok; false when the window was closed otherwise.
    virtual bool ChooseDxfUnit(const std::string& fileName, TUnitChoice& choice) = 0;

    // "Rename piecemark code:" with code preset (at most 20 characters); on Ok, code holds
    // the new text.
    virtual TPieceMarkAnswer RenamePieceMark(std::string& code) = 0;
};

// Answers every dialog as closed without a choice.
class THeadlessImportDialogs final : public TImportDialogs {
public:
    bool ChooseDxfUnit(const std::string&, TUnitChoice&) override { return false; }
    TPieceMarkAnswer RenamePieceMark(std::string&) override { return TPieceMarkAnswer::Cancel; }
};

} // namespace vltp
