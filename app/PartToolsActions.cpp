/*
 * Owns the part tool dialogs and carries out the commands of the tools palette. The constructor
 * creates the windows and wires palette entries, designers and gallery to the main window through
 * callbacks. A command takes the part index from the palette, or works on the whole list, changes
 * the session's contours, has the parts prepared again through PrepareAgain and then refreshes the
 * view. The session in the window is the shared state, so contours are changed before the
 * preparation, which works from them. The front beam export stands apart: it builds a DXF text
 * from section measures, writes it and then stores the resulting lengths in the session.
 */
#include "app/PartToolsActions.h"

#include "app/NestingTable.h"
#include "app/WindowPlacement.h"
#include "canvas/RotationDialDrawing.h"
#include "canvas/ToolButtons.h"
#include "export/DxfText.h"
#include "export/FrontBeamDxf.h"
#include "geometry/ChainJoint.h"
#include "geometry/ForcedReduction.h"
#include "geometry/LayoutServices.h"
#include "geometry/PartScaling.h"
#include "geometry/ToolPathKerf.h"
#include "parttools/Pipe1.h"
#include "parttools/ShapesGallery.h"
#include "parttools/TubeDesigner.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "platform/SafeFileName.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <exception>

// Both dials take the same centre, and the inner one is drawn second so that it lies on top.
void DrawPartRotationDials(TPainter& painter, double x, double y)
{
    DrawRotationDialOuter(painter, x, y, 0.9, 0.9, 0.3);
    DrawRotationDialInner(painter, x, y, 0.9, 0.9, 0.3);
}

// The window's reporter must exist by now, since it is dereferenced at once. The dialogs get the
// window as parent, so Qt deletes them with it. The callbacks capture this, so the object has to
// live as long as the palette and the designers can call it.
TPartTools::TPartTools(TfrmNestingTable& window) : w_(window)
{
    TMessageReporter& rep = *w_.reporter;
    frmScaleFactor = new TfrmScaleFactor(rep, &w_);
    frmToolPathsKerf = new TfrmToolPathsKerf(rep, &w_);
    QuantityDlg = new TQuantityDlg(rep, &w_);
    frmRotationAngle = new TfrmRotationAngle(rep, &w_);
    frmDuplicateType = new TfrmDuplicateType(&w_);
    frmToolsActions = new TfrmToolsActions(&w_);
    frmAboutSoftware = new TfrmAboutSoftware(&w_);
    frmFeedback = new TfrmFeedback(qEnvironmentVariable("VELTROP_FEEDBACK_MAIL", QStringLiteral("feedback@veltrop.example")),
                                   qEnvironmentVariable("VELTROP_SUPPORT_URL", QStringLiteral("https://veltrop.example/support")),
                                   &w_);
    auto& a = frmToolsActions->actions;
    a[TfrmToolsActions::ScalePart] = [this] { ToolsActionsScalePart(); };
    a[TfrmToolsActions::ScaleAllParts] = [this] { ToolsActionsScaleAllParts(); };
    a[TfrmToolsActions::ForceReducePoints] = [this] { ToolsActionsForceReducePoints(); };
    a[TfrmToolsActions::ChainJoin] = [this] { ToolsActionsChainJoint(); };
    a[TfrmToolsActions::ToolPath] = [this] { ToolsActionsToolPath(); };
    a[TfrmToolsActions::Rotate] = [this] { w_.ToolsActionsRotate(); };
    a[TfrmToolsActions::Inverse] = [this] { w_.ToolsActionsInverse(); };
    // Copies and deletions of the palette's part: the window's commands with the palette
    // hidden first.
    a[TfrmToolsActions::Duplicate] = [this] {
        frmToolsActions->hide();
        w_.CurrIndex = frmToolsActions->PartCurrentIndex;
        w_.tbtnDuplicateClick();
    };
    // Unlike its neighbours, this entry hands the part over in PartCurrentIndex and does not hide
    // the palette itself. The area figures are renewed only when the deletion reports success.
    a[TfrmToolsActions::DeleteFocusedPart] = [this] {
        w_.PartCurrentIndex = frmToolsActions->PartCurrentIndex;
        if (ToolsActionsDeleteFocusedPart(w_, w_.PartButtonsHost(), w_.DeletionHost()))
            w_.updateAreaFigures();
    };
    a[TfrmToolsActions::DeleteAllParts] = [this] {
        frmToolsActions->hide();
        w_.tbtnDeleteAllPartsClick();
    };
    a[TfrmToolsActions::CutLargePart] = [this] {
        frmToolsActions->hide();
        w_.CurrIndex = frmToolsActions->PartCurrentIndex;
        w_.ToolActionsCutLargePart();
    };
    a[TfrmToolsActions::DeleteNestedParts] = [this] {
        frmToolsActions->hide();
        w_.DeleteNestedPartsClick();
    };
    frmToolsActions->onClose = [this] { ToolsActionsClose(); };

    // Connects a menu action by name and does nothing if there is no such action. The window is
    // the connection's context, so Qt drops the connection when the window goes.
    const auto on = [this](const char* name, auto f) {
        if (auto* action = w_.findChild<QAction*>(QLatin1String(name)))
            QObject::connect(action, &QAction::triggered, &w_, f);
    };
    on("VeltropAbout1", [this] { miAboutClick(); });

    // The part hand-off's window side: the part's buttons (only its own mirror flag), the
    // parts panel, the timers that follow a load and the repaint.
    TPartHandOffHooks handOff;
    handOff.partAdded = [this](int p) {
        AddItemButtonForEntry(w_, w_.PartButtonsHost(), p, TMirrorReset::NewPartOnly);
    };
    handOff.showPartButtons = [this] {
        w_.pnlPatterns->setEnabled(true);
        w_.pnlPatterns->setVisible(true);
        QPalette pal = w_.pnlPatterns->palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
        w_.pnlPatterns->setPalette(pal);
        // A child widget normally does not paint its own background, so the new palette colour
        // would not show without this.
        w_.pnlPatterns->setAutoFillBackground(true);
        w_.ScrollBoxCommands->setEnabled(true);
        w_.ScrollBoxCommands->setVisible(true);
        // The height follows the number of loaded parts, so the count must already include the new
        // part when this hook is called.
        w_.pnlCommands->setFixedHeight(w_.PartsPanelHeight(w_.AllLoadedPartsCount));
    };
    handOff.startAfterLoadTimers = [this] {
        // The timers fire from the event loop, so the connection made just below still catches
        // this timeout. It is added only while the line shows a text, and Qt removes it after one
        // call, so loading several parts does not pile up connections. Slots run in the order they
        // were connected, which puts this one after the earlier ones.
        w_.TimerAfterFileOpen->start();
        w_.TimerAfterLoadDXF->start();
        // The figure the view shows (a run's utilisation) follows the job once the preparation
        // after the timer has laid the new part beside the sheet or bar.
        if (!w_.AlertLines().line111.empty())
            QObject::connect(w_.TimerAfterLoadDXF, &QTimer::timeout, &w_, [this] { w_.updateAreaFigures(); },
                             Qt::SingleShotConnection);
    };
    handOff.repaint = [this] { w_.FormPaint(); };
    // One set of hooks serves the gallery, the tube designer and the pipe designer, so a part from
    // one of them arrives in the session the same way.
    frmVLShapes = new TfrmVLShapes(w_, rep, handOff, &w_);
    frmTube1 = new TfrmTube1(w_, rep, handOff, &w_);
    frmVLShapes->openTubeDesigner = [this] { frmTube1->exec(); };
    frmTube1->enableAutonest = [this] { w_.tbtnNFClient->setEnabled(true); };
    // Closing the tube designer also closes the gallery that opened it; the pipe designer does the
    // same below.
    frmTube1->closed = [this] {
        frmVLShapes->close();
        w_.FormPaint();
    };
    // The settings dialog shows the two boxes the designer set in the mirror.
    frmTube1->settingsBoxesChanged = [this] {
        TfrmSettings* settings = w_.frmSettings;
        if (!settings || !w_.settingsMirror)
            return;
        // The boxes are set first and TakeMainWindowWrites is called after them, so that it finds
        // the new values. The repaints draw both boxes at once.
        settings->Ck("chbxInverseItem")->setChecked(w_.settingsMirror->chbxInverseItem);
        settings->Ck("chbxEnableColor")->setChecked(w_.settingsMirror->chbxEnableColor);
        settings->TakeMainWindowWrites();
        settings->Ck("chbxInverseItem")->repaint();
        settings->Ck("chbxEnableColor")->repaint();
    };
    frmPipe1 = new TfrmPipe1(w_, rep, handOff, &w_);
    frmPipe1->enableAutonest = [this] { w_.tbtnNFClient->setEnabled(true); };
    frmPipe1->closed = [this] { frmVLShapes->close(); };
    frmVLShapes->openPipeDesigner = [this] { frmPipe1->exec(); };
    // A gallery that is already open but hidden behind another window is brought to the front by
    // raise and activateWindow; show alone would not do that.
    w_.showShapesGallery = [this] {
        frmVLShapes->show();
        frmVLShapes->raise();
        frmVLShapes->activateWindow();
    };

    // Kept as a replaceable callback. The dialog's own overwrite question is switched off because
    // MakeFrontBeamForDXF asks it later, for the final path.
    saveDxfDialog = [](QWidget* parent, const QString& proposed) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save"), proposed, QStringLiteral("dxf (*.dxf)"),
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    };
}

TPartTools::~TPartTools() = default;

// Common last step of the scale, reduce, chain and tool path commands. Errors of type
// std::exception end here, so the callers still get to restore the cursor, hide their notice and
// repaint.
void TPartTools::PrepareAgain()
{
    try {
        PrepareParts(w_, true, true, true, w_.NESTING_TYPE, w_.PreparePartsHooks());
    } catch (const std::exception&) {
        // The command goes on; the parts keep what preparation did.
    }
}

// Stores the part in the palette and in the window, since the commands read the palette's index.
// The palette is placed 50 pixels right of and 50 above the given point, so 400, 300 gives 450,
// 250, and is kept inside the available screen area. It is moved before show so that it does not
// jump.
void TPartTools::ShowToolsPalette(int partIndex, int screenX, int screenY)
{
    frmToolsActions->PartCurrentIndex = partIndex;
    w_.PartCurrentIndex = partIndex;
    MoveInsideAvailableArea(frmToolsActions, QPoint(screenX + 50, screenY - 50));
    frmToolsActions->show();
    frmToolsActions->raise();
}

void TPartTools::ToolsActionsScalePart()
{
    const int i = frmToolsActions->PartCurrentIndex;
    if (i < 0)
        return;
    frmToolsActions->hide();
    frmScaleFactor->setWindowTitle(QStringLiteral("Scale part"));
    w_.CurrIndex = i;
    if (frmScaleFactor->exec() == QDialog::Accepted) {
        // Repaints before the scaling so that the canvas is not left showing the closed dialog's
        // place.
        w_.FormPaint();
        // A factor that is not a finite number above 0 changes nothing.
        if (ScalePartBy(w_, i, frmScaleFactor->scaleFactor()))
            PrepareAgain();
    }
    // Also reached when the dialog was cancelled or the factor was refused.
    w_.RefreshView();
}

void TPartTools::ToolsActionsToolPath()
{
    BuildToolPaths(w_, 0.0); // frees the fill triangles
    frmToolsActions->hide();
    if (frmToolPathsKerf->exec() == QDialog::Accepted) {
        // The hourglass has to be taken off again with one restore per set. PrepareAgain helps
        // with that, because a failed preparation does not leave this block early.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const double width = KerfWidthInMillimetres(w_.MeasurementSystem, frmToolPathsKerf->kerfWidth());
        if (width != frmToolPathsKerf->kerfWidth())
            frmToolPathsKerf->SetKerfWidth(width);
        // A width that is not a finite number above 0 builds nothing; the parts are
        // prepared anew either way.
        BuildToolPaths(w_, width);
        PrepareAgain();
        w_.FormPaint();
        QApplication::restoreOverrideCursor();
    }
    // Tested after a cancel as well, since the flag belongs to the session. Once tool paths exist,
    // their entry disappears from the palette.
    if (w_.toolPathsAdded) {
        if (QPushButton* entry = frmToolsActions->panels[TfrmToolsActions::ToolPath])
            entry->hide();
        frmToolsActions->hide();
    }
}

void TPartTools::ToolsActionsScaleAllParts()
{
    frmScaleFactor->setWindowTitle(QStringLiteral("Scale all parts"));
    frmToolsActions->hide();
    if (frmScaleFactor->exec() == QDialog::Accepted) {
        // The notice is set and painted before the loop, because the loop blocks the event loop
        // and the text would otherwise appear too late.
        w_.ShowAlertInfo_111("Scaling parts...");
        w_.FormPaint();
        const double f = frmScaleFactor->scaleFactor();
        // Zero, negative numbers and NaN all fail this comparison and leave the parts unscaled.
        if (f > 0.0) {
            const int n = std::min<int>(static_cast<int>(w_.partsContoursList.size()), MAX_PARTS);
            for (int i = 0; i < n; ++i) {
                scalePolygon(w_, i, f);
                // The index from before the scaling belongs to the old outline, so it is cleared
                // for each part before PrepareAgain runs.
                w_.reducedPatternsIndex[static_cast<size_t>(i)] = -1;
            }
            PrepareAgain();
        }
        w_.HideAlertInfo_111();
    }
    w_.RefreshView();
    frmToolsActions->hide();
}

void TPartTools::ToolsActionsForceReducePoints()
{
    frmToolsActions->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Starts from zero because the label below shows the total after this run.
    w_.allItemsPointsCountREDUCE_NO_LIMIT = 0;
    // The smallest of the three bounds the loop, so the per-part arrays are not read past their
    // end: 12 loaded parts with 15 contours give 12 passes.
    const int n = std::min<int>({w_.AllLoadedPartsCount, static_cast<int>(w_.partsContoursList.size()), MAX_PARTS});
    for (int i = 0; i < n; ++i) {
        ForcedReducePolygonPoints(w_, w_.partsContoursList, w_.reducedPatternsIndex, i, ForcedReduceShortSegmentFactor,
                                  ForcedReduceMultiplier, ForcedReduceMode);
        w_.reducedPatternsIndex[static_cast<size_t>(i)] = -1;
    }
    if (w_.lblPointsCountREDUCED)
        w_.lblPointsCountREDUCED->setText(QString::number(w_.allItemsPointsCountREDUCE_NO_LIMIT));
    PrepareAgain();
    QApplication::restoreOverrideCursor();
    // Read after PrepareAgain, so the label shows the count of the prepared parts.
    if (w_.lblPartsPointsCount)
        w_.lblPartsPointsCount->setText(QString::number(w_.allItemsPointsCount.load()));
    w_.CurrFunction = "Select";
    w_.FormPaint();
}

// Joins two parts chosen by their place in the list; the palette's part plays no role.
void TPartTools::ToolsActionsChainJoint()
{
    frmToolsActions->hide();
    int first = -1, second = -1;
    const int n = std::min<int>({static_cast<int>(w_.partsContoursList.size()),
                                 static_cast<int>(w_.deletedPatternIndex.size()), MAX_PARTS});
    // Takes the first two parts that are neither deleted, where an entry of -1 means not deleted,
    // nor off the sheet. With part 0 deleted and part 2 off the sheet, the pair is 1 and 3. The
    // loop stops as soon as the second is found.
    for (int i = 0; i < n && second < 0; ++i) {
        if (w_.deletedPatternIndex[static_cast<size_t>(i)] != -1 || w_.outOfSheetPatternIndex[static_cast<size_t>(i)])
            continue;
        (first < 0 ? first : second) = i;
    }
    // A valid second index implies a valid first one. The second part is shifted by -500 along the
    // second axis only when the chain was really made; with fewer than two usable parts nothing
    // changes.
    if (second >= 0 && CreateChainBetweenTwoParts(w_, w_.partsContoursList, first, second)) {
        PatternTranslationCenterWithKerf(w_, w_.centerPartsRotation, w_.centerPartsRotationKERF, second, 0.0, -500.0);
        PrepareAgain();
    }
    w_.CurrFunction = "Select";
    w_.FormPaint();
}

void TPartTools::ToolsActionsClose() { w_.FormPaint(); }

void TPartTools::miAboutClick() { frmAboutSoftware->show(); }

// Works in a fixed order: build the section, propose a name, ask for the target, confirm a
// replacement, write the file, and store the lengths last. Leaving at an earlier step keeps the
// session's lengths as they were.
void TPartTools::MakeFrontBeamForDXF(char type, const QString& name, double tw, double tf, double W, double H,
                                     double R, double r)
{
    const TFrontBeamSection s{tw, tf, W, H - 2.0 * tf, R, r, W, H};
    const TArrayOfElements elements = type == 'U' ? MakeFront_U_BeamElements(s) : MakeFront_I_BeamElements(s);
    TfrmSettings* settings = w_.frmSettings;
    // The proposed name: the custom profile name in the default DXF folder, else the
    // profile's own text; outside text passes the name cleaner either way.
    QString folder = settings ? settings->Ed("edDefaultDXFSaveFolder")->text().trimmed() : QString();
    // Without a settings dialog or a configured folder, the home folder is proposed.
    if (folder.isEmpty())
        folder = QDir::homePath();
    std::string file = CleanNamePart(name.toStdString());
    // The custom name needs the settings dialog, the nesting type PROFILES in whatever case, and
    // the checked option; otherwise the cleaned profile text stays.
    if (settings && QString::fromStdString(w_.NESTING_TYPE).toUpper() == QLatin1String("PROFILES")
        && settings->Ck("chkEnableCustomDXFFileFormat")->isChecked()) {
        TFrontBeamNameParts p;
        // The first button of a group, index 0, means yes. A group that does not exist counts as
        // no.
        auto yes = [&](const char* rg) { return settings->Rg(rg) && settings->Rg(rg)->ItemIndex() == 0; };
        p.withCode = yes("rgProfileCode");
        p.withWidth = yes("rgProfileWidth");
        p.withHeight = yes("rgProfileHeight");
        p.withRadius = yes("rgProfileRadius");
        p.withThickness = yes("rgProfileThickness");
        TDbTableModel& list = settings->ProfileLayoutList();
        const int row = settings->Grid("dbgSheetDimensionsList")->CurrentRow();
        // With no current row, or one beyond the records, the code part stays empty.
        if (row >= 0 && row < list.RecordCount())
            p.code = list.Value(row, QStringLiteral("CODE")).toString().trimmed().toStdString();
        p.withLayoutValue = yes("rgProfileLayoutRadiusValue");
        p.width = DxfNumber(W);
        p.height = DxfNumber(H);
        p.radius = DxfNumber(R);
        p.thickness = settings->Ed("edFlangeThickness")->text().trimmed().toStdString();
        // Comes after the figures are filled in, so that what it puts into p is not overwritten,
        // and before the name is built from p.
        UseTubeLayoutInFrontBeamName(w_, p);
        file = FrontBeamCustomName(p);
    }
    const QString proposed = folder + QLatin1Char('/') + QString::fromStdString(file) + QStringLiteral(".dxf");
    const QString chosen = saveDxfDialog ? saveDxfDialog(&w_, proposed) : QString();
    // A cancelled dialog returns an empty name, which is reported like a failed save.
    if (chosen.trimmed().isEmpty()) {
        w_.reporter->Message("Front Beam contour cannot be saved!");
        return;
    }
    // The path is settled before the question is asked, because it may differ from the name chosen
    // in the dialog; asking about the chosen name could miss the file that is really replaced.
    const std::string target = FrontBeamTargetPath(chosen.toStdString());
    if (QFileInfo::exists(QString::fromStdString(target))
        && w_.reporter->Show(TMsgKind::Question, "Confirm", InterfaceFormat(std::string("The file %1 exists. Replace it?"), {target}),
                             TMsgButtons::YesNo)
               != TMsgResult::Yes)
        return;
    const bool reduce = settings && settings->Ck("chkReduceArcBulge")->isChecked();
    // A local copy of the session's six lengths. FrontBeamDxfText works with the copy, so a failed
    // write does not touch the session.
    TFrontBeamLengths lengths{w_.reducedInnerFlangeLength, w_.bulgeReduceFactor, w_.bulgeArcLengthPrev,
                              w_.bulgeArcLengthMid, w_.bulgeArcLengthNext, w_.bulgeArcLength};
    const std::string text = FrontBeamDxfText(elements, reduce, lengths);
    std::string error;
    if (!WriteFileAtomically(target, text, error)) {
        w_.reporter->Message("Front Beam contour cannot be saved!\n" + error);
        return;
    }
    // Reached only after the file has been written, so the session's lengths match the saved
    // contour.
    w_.reducedInnerFlangeLength = lengths.reducedInnerFlangeLength;
    w_.bulgeReduceFactor = lengths.bulgeReduceFactor;
    w_.bulgeArcLengthPrev = lengths.bulgeArcLengthPrev;
    w_.bulgeArcLengthMid = lengths.bulgeArcLengthMid;
    w_.bulgeArcLengthNext = lengths.bulgeArcLengthNext;
    w_.bulgeArcLength = lengths.bulgeArcLength;
    // Runs after the six lengths are back in the session, so a calculation that reads them gets
    // the new values. Without arc reduction it is not needed.
    if (reduce && settings)
        settings->btnCalcBeamLayoutHeightClick();
}
