#pragma once
// The main window's part tools: the small windows it owns (scale factor, kerf width,
// quantity, rotation angle, duplicate kind, tools palette, About, feedback, the shapes
// gallery, the tube designer and their part hand-off into the window's session), the palette's
// commands on the session (scaling, forced reduction, chain joint) and the front contour
// export of the settings dialog. Thin: read the window, call the kernel, show the result.
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TfrmNestingTable;
class TPainter;
class TfrmScaleFactor;
class TfrmToolPathsKerf;
class TQuantityDlg;
class TfrmRotationAngle;
class TfrmDuplicateType;
class TfrmToolsActions;
class TfrmAboutSoftware;
class TfrmFeedback;
class TfrmVLShapes;
class TfrmTube1;
class TfrmPipe1;

// Both rotation dials around (x, y), view coordinates.
void DrawPartRotationDials(TPainter& painter, double x, double y);

class TPartTools {
public:
    explicit TPartTools(TfrmNestingTable& window);
    ~TPartTools();

    // The windows, created once with the main window as parent.
    TfrmScaleFactor* frmScaleFactor = nullptr;
    TfrmToolPathsKerf* frmToolPathsKerf = nullptr;
    TQuantityDlg* QuantityDlg = nullptr;
    TfrmRotationAngle* frmRotationAngle = nullptr;
    TfrmDuplicateType* frmDuplicateType = nullptr;
    TfrmToolsActions* frmToolsActions = nullptr;
    TfrmAboutSoftware* frmAboutSoftware = nullptr;
    TfrmFeedback* frmFeedback = nullptr;
    // The shapes gallery with its nineteen shape windows; the main window's shapes button
    // shows it (showShapesGallery).
    TfrmVLShapes* frmVLShapes = nullptr;
    // The rectangular tube designer, opened modally by the gallery's tube picture.
    TfrmTube1* frmTube1 = nullptr;
    // The pipe designer, opened modally from the gallery's pipe picture.
    TfrmPipe1* frmPipe1 = nullptr;

    // Shows the tools palette for a part (-1: none) with its top left corner 50 pixels right
    // of and 50 pixels above the screen position (screenX, screenY), moved inside the
    // screen's available area where that would leave it.
    void ShowToolsPalette(int partIndex, int screenX, int screenY);

    // Palette commands (each hides the palette first).
    void ToolsActionsScalePart();
    // The kerf window, then the tool paths at half the width (inches converted first).
    void ToolsActionsToolPath();
    void ToolsActionsScaleAllParts();
    void ToolsActionsForceReducePoints();
    void ToolsActionsChainJoint();
    void ToolsActionsClose();
    // Menu commands.
    void miAboutClick();

    // The front contour of an I or U profile: proposes a name, asks for the file (an
    // existing one is replaced only after a question), writes it through QSaveFile and
    // takes the contour's lengths into the session only once it is written.
    void MakeFrontBeamForDXF(char type, const QString& name, double tw, double tf, double W, double H, double R,
                             double r);
    // The save dialog of the front contour: (parent, proposed path) -> chosen path, empty
    // when cancelled. Replaceable, so that tests answer it.
    std::function<QString(QWidget*, const QString&)> saveDxfDialog;

private:
    void PrepareAgain();
    TfrmNestingTable& w_;
};
