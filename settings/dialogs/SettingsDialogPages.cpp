// The pages and controls of the settings dialog.
#include "settings/dialogs/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Yes stands at position 0 and No at position 1, the reverse of rgSharedCuttingLayer on the
// profiles page, which lists No first. Code that reads a group by position must know which order
// that group uses. The radio groups of the custom DXF file format share this list.
const QStringList kYesNo = {QStringLiteral("Yes"), QStringLiteral("No")};

// Appends an empty titled box to the given layout. The caller still has to give the box a layout,
// either through Form or with its own QVBoxLayout. A null name leaves the box without an object
// name. The two boxes of the DXF page that pass one are also kept as members, and a box made here
// is not entered in controls_.
QGroupBox* Group(QLayout* parent, const QString& title, const char* name = nullptr)
{
    auto* g = new QGroupBox(title);
    if (name)
        g->setObjectName(QLatin1String(name));
    parent->addWidget(g);
    return g;
}

// Installs a compact form directly on the widget, which must not have a layout yet, because a Qt
// widget takes only one. Forms that are nested inside another layout are therefore made with a
// bare new QFormLayout elsewhere.
QFormLayout* Form(QWidget* w)
{
    auto* f = new QFormLayout(w);
    f->setContentsMargins(6, 4, 6, 4);
    f->setVerticalSpacing(2);
    return f;
}

// A page of side-by-side columns inside a scroll area, so that no control is squeezed
// below its size when a page holds more than the fixed window shows.
QWidget* Columns(QHBoxLayout*& row)
{
    auto* scroll = new QScrollArea;
    // The inner widget follows the width and height of the viewport but does not shrink below its
    // minimum size. Scroll bars appear only when the content needs more than that.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);
    // The layout has to be on the page before setWidget, as Qt does not show a scroll area's
    // widget that gets its layout later. Columns may still be added to that layout afterwards. The
    // scroll area takes ownership of the page.
    scroll->setWidget(page);
    return scroll;
}

// Adds one more column at the right end of the row. The equal stretch of 1 lets the columns share
// the spare width evenly, so an empty column also takes its share.
QVBoxLayout* Column(QHBoxLayout* row)
{
    auto* c = new QVBoxLayout;
    row->addLayout(c, 1);
    return c;
}
} // namespace

// Adds a captioned row with a line edit and enters the edit in controls_ under its object name.
// The two label names are optional: unitLabel adds a unit text to the right of the edit, and
// captionLabel makes the caption itself reachable by name. Each name serves as a key across all
// pages of the dialog, so a new one must not repeat one already in use.
QLineEdit* TfrmSettings::AddEdit(QFormLayout* form, const char* name, const QString& caption, const QString& text,
                                 const char* unitLabel, const char* captionLabel)
{
    auto* e = new QLineEdit(text);
    e->setObjectName(QLatin1String(name));
    controls_.insert(e->objectName(), e);
    auto* label = new QLabel(caption);
    // Without a captionLabel the caption gets neither an object name nor an entry in controls_,
    // and code that wants to change its text by name has nothing to look up.
    if (captionLabel) {
        label->setObjectName(QLatin1String(captionLabel));
        controls_.insert(label->objectName(), label);
    }
    if (unitLabel) {
        // A form row has one field cell, so the edit and its unit share a wrapper widget. Its
        // margins are zero to keep the edit in line with the edits of rows that have no unit.
        auto* box = new QWidget;
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(e);
        // Each unit starts as "mm" and is registered, so that its text can be replaced through its
        // name. BuildProfilesPage does this for the degree sign.
        auto* unit = new QLabel(QStringLiteral("mm"));
        unit->setObjectName(QLatin1String(unitLabel));
        // Keeps the same room for the unit in each row whatever short text it holds, so the edits
        // beside it end at the same place.
        unit->setMinimumWidth(40);
        controls_.insert(unit->objectName(), unit);
        h->addWidget(unit);
        form->addRow(label, box);
    } else {
        form->addRow(label, e);
    }
    return e;
}

// Adds a check box to either kind of layout and returns it, so that a caller can go on configuring
// it in the same statement. A tag of 0 means no tag: the "Tag" property is then not set at all,
// and reading it gives an invalid QVariant, whose toInt() is 0.
QCheckBox* TfrmSettings::AddCheck(QLayout* layout, const char* name, const QString& caption, int tag)
{
    auto* c = new QCheckBox(caption);
    c->setObjectName(QLatin1String(name));
    if (tag)
        c->setProperty("Tag", tag);
    controls_.insert(c->objectName(), c);
    // QLayout::addWidget would place the box in the field column of a form only. addRow lets it
    // span both columns, which is why the form case is picked out here and in the radio, button
    // and label helpers.
    if (auto* form = qobject_cast<QFormLayout*>(layout))
        form->addRow(c);
    else
        layout->addWidget(c);
    return c;
}

// Adds a radio group whose choices keep the order of items, so a choice can be identified by its
// position in that list. The columns argument is passed on to the group.
TRadioGroup* TfrmSettings::AddRadio(QLayout* layout, const char* name, const QString& title, const QStringList& items,
                                    int columns)
{
    auto* r = new TRadioGroup(QLatin1String(name), title, items, columns);
    // The key is read back from the group, unlike in the helpers that call setObjectName
    // themselves. The constructor must have applied the name by this point, or the entry would be
    // stored under the wrong key.
    controls_.insert(r->objectName(), r);
    if (auto* form = qobject_cast<QFormLayout*>(layout))
        form->addRow(r);
    else
        layout->addWidget(r);
    return r;
}

// Adds a captioned combo box with nothing chosen. An empty items list is allowed and gives a box
// to be filled later, as for cbxKerfWidth and cbxFileExtension. With editable set, the user may
// also type a value that is not in the list.
QComboBox* TfrmSettings::AddCombo(QFormLayout* form, const char* name, const QString& caption, const QStringList& items,
                                  bool editable)
{
    auto* c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    c->addItems(items);
    // Qt selects the first entry when items are added to an empty combo box. Resetting to -1 must
    // therefore come after addItems, or a box that was never given a value would look as if its
    // first entry had been chosen.
    c->setCurrentIndex(-1);
    controls_.insert(c->objectName(), c);
    form->addRow(caption, c);
    return c;
}

// Puts a caption above a multi-line edit, as two separate items of the layout. There is no form
// case as in the other helpers, so it is meant for box layouts such as the columns. The caption is
// not registered, only the edit is.
QPlainTextEdit* TfrmSettings::AddMemo(QLayout* layout, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption);
    layout->addWidget(label);
    auto* m = new QPlainTextEdit;
    m->setObjectName(QLatin1String(name));
    m->setMinimumHeight(50);
    controls_.insert(m->objectName(), m);
    layout->addWidget(m);
    return m;
}

// Adds a button, registers it and returns it, so that callers can chain a tooltip. No signal is
// connected here; the name is what ties the button to its handler.
QPushButton* TfrmSettings::AddButton(QLayout* layout, const char* name, const QString& caption, int tag)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default, so Enter pressed in a line edit would click one
    // of them. Clearing the flag for every button made here, ButtonOK included, keeps Enter from
    // setting off a command such as a reset or a clear.
    b->setAutoDefault(false);
    if (tag)
        b->setProperty("Tag", tag);
    controls_.insert(b->objectName(), b);
    if (auto* form = qobject_cast<QFormLayout*>(layout))
        form->addRow(b);
    else
        layout->addWidget(b);
    return b;
}

// Adds a text label that can be found by name later. It suits texts that may change at run time;
// fixed captions go through the caption arguments of the other helpers.
QLabel* TfrmSettings::AddLabel(QLayout* layout, const char* name, const QString& text)
{
    auto* l = new QLabel(text);
    l->setObjectName(QLatin1String(name));
    controls_.insert(l->objectName(), l);
    if (auto* form = qobject_cast<QFormLayout*>(layout))
        form->addRow(l);
    else
        layout->addWidget(l);
    return l;
}

// Builds the whole dialog: window properties, then the tab pages in their order on screen, then
// the OK row. Run it once, since it installs the layout of the dialog and fills controls_ and
// grids_. The data sets that the grids are bound to must exist beforehand, because the page
// builders dereference them.
void TfrmSettings::BuildPages()
{
    setWindowTitle(QStringLiteral("Settings"));
    setProperty("Tag", 140);
    // CustomizeWindowHint turns off the default window decorations and WindowTitleHint brings back
    // the title alone. The title bar has no close button, which leaves ButtonOK as the visible way
    // out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Wide and high enough for the three columns of the profile page in every language, so
    // that no page needs scrolling (every page lies in a scroll area only as a safeguard).
    setFixedSize(1160, 680);
    QFont f(QStringLiteral("Tahoma"));
    // A size in pixels does not grow with the resolution setting of the screen, as a point size
    // would. It thereby stays in proportion to the fixed window size, which is in pixels as well.
    f.setPixelSize(11);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    pcSettings_ = new QTabWidget;
    pcSettings_->setObjectName(QStringLiteral("pcSettings"));
    pcSettings_->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 100px; height: 25px; }"));
    layout->addWidget(pcSettings_);
    // Of the pages built here, this one is kept as a member, besides pcGCode_, which
    // BuildGCodePage stores itself. The order of the addTab calls fixes the tab indexes: Nesting
    // is 0 and Application is 4.
    tsNesting_ = BuildNestingPage();
    pcSettings_->addTab(tsNesting_, QStringLiteral("Nesting"));
    pcSettings_->addTab(BuildProfilesPage(), QStringLiteral("Profiles nesting"));
    pcSettings_->addTab(BuildDxfPage(), QStringLiteral("DXF/NC1"));
    pcSettings_->addTab(BuildGCodePage(), QStringLiteral("M/G-code"));
    pcSettings_->addTab(BuildApplicationPage(), QStringLiteral("Application"));
    auto* ok = new QHBoxLayout;
    // The stretch takes up the free width first and pushes the button to the right edge.
    ok->addStretch();
    AddButton(ok, "ButtonOK", QStringLiteral("Ok"));
    layout->addLayout(ok);
}

// Builds two columns: the sheet sizes and the measurement units on the left, distances, rotation
// and options on the right. The names given to the controls are lookup keys, so their spelling has
// to be kept exactly, as in ckckEnablePartsNumeration.
QWidget* TfrmSettings::BuildNestingPage()
{
    QHBoxLayout* row = nullptr;
    QWidget* page = Columns(row);
    page->setObjectName(QStringLiteral("tsNesting"));
    QVBoxLayout* left = Column(row);
    QGroupBox* sheets = Group(left, QStringLiteral("Create table/sheet dimensions"));
    auto* sv = new QVBoxLayout(sheets);
    // The grid works on the data set passed by reference, which must therefore outlive it. The
    // flags choose the navigator commands. Grids are entered in grids_ and not in controls_, under
    // the same name that the constructor receives.
    auto* sheetGrid = new TDbGrid(QStringLiteral("dbgSheetDimmensions"), *sdsInsertTableDimensions_,
                                  navInsert | navDelete | navEdit | navPost | navCancel | navRefresh);
    grids_.insert(QStringLiteral("dbgSheetDimmensions"), sheetGrid);
    sv->addWidget(sheetGrid);
    AddLabel(sv, "lblSheetSizeUnit", QStringLiteral("mm"));
    AddRadio(left, "RadioGroupMeasurements", QStringLiteral("Measurement units"),
             {QStringLiteral("millimeters"), QStringLiteral("inches")}, 2);

    QVBoxLayout* right = Column(row);
    QFormLayout* dist = Form(Group(right, QStringLiteral("Distances and material")));
    AddEdit(dist, "edItemsDistance", QStringLiteral("Parts distance"), {}, "lblItemsDistanceUnit");
    AddEdit(dist, "edItemsSheetEdgeDistance", QStringLiteral("Sheet edge distance"), {}, "lblSheetEdgeDistanceUnit");
    AddEdit(dist, "edMaterialDensity", QStringLiteral("Material density"), {}, "lblMaterialDensityUnit");
    AddEdit(dist, "edMaterialThickness", QStringLiteral("Material thickness"), {}, "lblMaterialThicknessUnit");
    // The positions do not follow the size of the angle: 0 is no rotation, 1 is 180°, 2 is 90° and
    // 3 is free rotation. Sorting the captions would change the meaning of any position read from
    // or written to this group.
    AddRadio(right, "rgNestingAngleRange", QStringLiteral("Rotation"),
             {QStringLiteral("No rotation"), QStringLiteral("180°"), QStringLiteral(" 90°"), QStringLiteral("Free rotation")}, 2);
    QFormLayout* opts = Form(Group(right, QStringLiteral("Options")));
    AddCheck(opts, "chbxInverseItem", QStringLiteral("Enable inverse parts"));
    AddCheck(opts, "ckckEnablePartsNumeration", QStringLiteral("Enable parts numeration"));
    AddCheck(opts, "chbxEnableColor", QStringLiteral("Enable parts color"));
    AddCheck(opts, "chckKeepMaxDistance", QStringLiteral("Keep max. distance"));
    AddCheck(opts, "chckOverlappedAfterNestingCheck", QStringLiteral("Enable overlapped parts check (after nesting)"));
    AddCheck(opts, "chckPartsGeometryCheck", QStringLiteral("Enable parts geometry check (while browsing parts)"));
    AddCheck(opts, "chckTurboBoostedCPU", QStringLiteral("Turbo boost CPU mode (CPU speed about 3.0 GHz)"));
    AddCheck(opts, "chckCodeClassification", QStringLiteral("Code classification"));
    // The stretch at the end of a column collects the spare height at the bottom. Without it the
    // boxes would spread out over the full height of the page.
    right->addStretch();
    return page;
}

// Builds the three columns that determine the window size set in BuildPages: the layouts with the
// profile's values, then the sheet and kerf lists, then the cutting layout with the markers. More
// rows or wider captions here can bring up the scroll bars.
QWidget* TfrmSettings::BuildProfilesPage()
{
    QHBoxLayout* row = nullptr;
    QWidget* page = Columns(row);
    page->setObjectName(QStringLiteral("tsProfilesNesting"));

    QVBoxLayout* c1 = Column(row);
    QGroupBox* layouts = Group(c1, QStringLiteral("Create nesting sheet"));
    auto* lv = new QVBoxLayout(layouts);
    auto* layoutGrid = new TDbGrid(QStringLiteral("dbgBeamLayouts"), *sdBeamSheetDimensions_,
                                   navInsert | navDelete | navEdit | navPost | navCancel | navRefresh);
    // The height limits on the grids of this page leave room for the controls below them; a grid
    // shows its further rows by scrolling.
    layoutGrid->setMaximumHeight(170);
    layoutGrid->View()->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(255, 255, 244); }"));
    grids_.insert(QStringLiteral("dbgBeamLayouts"), layoutGrid);
    lv->addWidget(layoutGrid);
    auto* filters = new QHBoxLayout;
    // The filter edits have no caption and sit in a horizontal layout, so they are made by hand,
    // as AddEdit needs a form. They are still entered in controls_ like any other control.
    for (const char* n : {"edCodeFilter", "edWidthFilter", "edHeightFilter"}) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(n));
        controls_.insert(e->objectName(), e);
        filters->addWidget(e);
    }
    AddButton(filters, "btnResetFilter", QStringLiteral("Reset filter"));
    // The filter widgets have no parent until this call. Joining the layout of the group box makes
    // them children of the box, which then owns them.
    lv->addLayout(filters);
    // The cross-section's values in two forms side by side, its picture and Save below them.
    auto* paramsBox = new QVBoxLayout(Group(c1, QStringLiteral("Profile parameters")));
    paramsBox->setContentsMargins(0, 0, 0, 4);
    auto* paramForms = new QHBoxLayout;
    paramsBox->addLayout(paramForms);
    // Form cannot be used for these two, since it installs its layout on a widget and the group
    // box already holds paramsBox. They repeat its spacing, but with a bottom margin of 0 because
    // the Save row follows directly.
    auto* params = new QFormLayout;
    auto* params2 = new QFormLayout;
    for (QFormLayout* f : {params, params2}) {
        f->setContentsMargins(6, 4, 6, 0);
        f->setVerticalSpacing(2);
        paramForms->addLayout(f, 1);
    }
    // Position 0 is I, 1 is U, 2 is M and 3 is RU. AddCombo leaves the box at -1, so no type is
    // chosen until one is set.
    AddCombo(params, "cbxProfileType", QStringLiteral("Profile type"),
             {QStringLiteral("I"), QStringLiteral("U"), QStringLiteral("M"), QStringLiteral("RU")});
    AddEdit(params, "edBeamHeight", QStringLiteral("Height"), QStringLiteral("0"));
    AddEdit(params, "edBeamWidth", QStringLiteral("Width"), QStringLiteral("0"));
    AddEdit(params, "edFlangeThickness", QStringLiteral("tf"), QStringLiteral("0"));
    AddEdit(params2, "edWebThickness", QStringLiteral("tw"), QStringLiteral("0"));
    // The null skips the unit label, so that the last argument can name the caption. The captions
    // of the two radii can thus be reached by name, while those of tf and tw cannot.
    AddEdit(params2, "edWebRadius", QStringLiteral("R"), QStringLiteral("0"), nullptr, "lblWebRadius");
    AddEdit(params2, "edFlangeOuterRadius", QStringLiteral("r"), QStringLiteral("0.5"), nullptr, "lblFlangeOuterRadius");
    auto* saveRow = new QHBoxLayout;
    saveRow->setContentsMargins(6, 0, 6, 0);
    paramsBox->addLayout(saveRow);
    // Despite its prefix this is an ordinary QLabel that starts with a text. A QLabel shows either
    // a text or a pixmap, so setting a picture on it replaces the text.
    AddLabel(saveRow, "imgProfile", QStringLiteral("I-Beam-711x464"));
    saveRow->addStretch();
    AddButton(saveRow, "btnSaveParameters", QStringLiteral("Save parameters"));
    // The part and profile commands of the page under the profile's values.
    auto* partRow = new QHBoxLayout;
    c1->addLayout(partRow);
    AddCheck(partRow, "chkEnablePartsColor", QStringLiteral("Enable parts color"));
    AddCheck(partRow, "chkEnablePartQuantity", QStringLiteral("Enable parts quantity > 1"));
    partRow->addStretch();
    AddButton(c1, "btnSaveFrontBeamContour", QStringLiteral("Save profile cross-section as .dxf"));
    auto* profileRow = new QHBoxLayout;
    c1->addLayout(profileRow);
    AddButton(profileRow, "btnImportProfiles", QStringLiteral("Import profiles"))->setToolTip(QStringLiteral("Import profiles (mm)"));
    AddButton(profileRow, "btnCreateHolesMatrix", QStringLiteral("Create holes matrix"));
    c1->addStretch();

    QVBoxLayout* c2 = Column(row);
    QGroupBox* list = Group(c2, QStringLiteral("Sheet dimensions list"));
    auto* listV = new QVBoxLayout(list);
    // The 0 passes none of the navigator flags, unlike the other grids of the dialog. The Clear
    // button below the grid is added as a separate command.
    auto* listGrid = new TDbGrid(QStringLiteral("dbgSheetDimensionsList"), *sdSheetDimensionsList_, 0);
    grids_.insert(QStringLiteral("dbgSheetDimensionsList"), listGrid);
    listGrid->setMaximumHeight(160);
    listV->addWidget(listGrid);
    AddButton(listV, "btnClearDimensionsList", QStringLiteral("Clear"));
    AddCheck(listV, "chckApplyToSheetDimensionsMenu", QStringLiteral("Apply to 'Sheet Dimensions' menu"));
    QGroupBox* kerf = Group(c2, QStringLiteral("Kerf width list"));
    auto* kv = new QVBoxLayout(kerf);
    auto* kerfGrid = new TDbGrid(QStringLiteral("dbgKerfList"), *sdsKerfList_, navInsert | navDelete | navPost | navCancel);
    grids_.insert(QStringLiteral("dbgKerfList"), kerfGrid);
    kerfGrid->setMaximumHeight(150);
    kv->addWidget(kerfGrid);
    // A nested form again, because the kerf box already carries kv as its layout.
    auto* kf = new QFormLayout;
    kv->addLayout(kf);
    AddCombo(kf, "cbxKerfWidth", QStringLiteral("Cutting tool"), {});
    AddEdit(kf, "edKerfWidth", QStringLiteral("Kerf width"), QStringLiteral("0.0"));

    QVBoxLayout* c3 = Column(row);
    QFormLayout* lay = Form(Group(c3, QStringLiteral("Layout")));
    AddLabel(lay, "lblLayoutMode", QStringLiteral("Simple layout"));
    AddCheck(lay, "chckSawBladePlasmaCutting", QStringLiteral("Saw / blade / plasma cutting (full layout)"));
    AddCheck(lay, "chckEnableCuttingLayer", QStringLiteral("Enable cut path layer"));
    AddCheck(lay, "chckShapedContours", QStringLiteral("Shaped contours"));
    AddRadio(lay, "rgCutLayerTool", QStringLiteral("Cut layer tool"), {QStringLiteral("Saw, blade"), QStringLiteral("Plasma")}, 2);
    AddLabel(lay, "lblSharedCutting", QStringLiteral("Shared cutting"));
    // The title is empty as the label above serves as the caption. No is position 0 and Yes is
    // position 1, the opposite of kYesNo.
    AddRadio(lay, "rgSharedCuttingLayer", QString(), {QStringLiteral("No"), QStringLiteral("Yes")}, 2);
    AddCheck(lay, "chkInitalCut", QStringLiteral("Initial cut"));
    AddCheck(lay, "chckFinalCut", QStringLiteral("Final cut"));
    AddLabel(lay, "lblScrapDistance", QStringLiteral("Scrap distance:"));
    AddEdit(lay, "edInitialScrapDistance", QStringLiteral("Initial"), QStringLiteral("0.0"));
    AddEdit(lay, "edFinalScrapDistance", QStringLiteral("Final"), QStringLiteral("0.0"));
    // The degree sign stands beside its box, as "mm" does beside the lengths.
    AddEdit(lay, "edTrimLineToDegrees", QStringLiteral("Trim line to degrees"), QStringLiteral("0.0"), "lblDegrees",
            "lblTrimLineToDegrees");
    // These calls must follow the AddEdit above, which creates and registers lblDegrees with the
    // text "mm" and a minimum width of 40. Setting the width back to 0 lets the short sign stand
    // close to its edit.
    Lb("lblDegrees")->setText(QStringLiteral("°"));
    Lb("lblDegrees")->setMinimumWidth(0);
    AddEdit(lay, "edLayoutSpacing", QStringLiteral("Layout spacing"), QStringLiteral("0.0"));
    QFormLayout* marks = Form(Group(c3, QStringLiteral("Markers")));
    AddRadio(marks, "rgMarkerPosition", QStringLiteral("Marker position"),
             {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")}, 3);
    // After Auto-scale at position 0, the size is ten times the position: position 3 is 30 and
    // position 5 is 50. An entry added anywhere but at the end would break this relation.
    AddCombo(marks, "cbxPieceMarkSize", QStringLiteral("Piece mark size"),
             {QStringLiteral("Auto-scale"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
              QStringLiteral("40"), QStringLiteral("50")});
    // The "vltCaptionItems" property marks a box whose entries are captions to be translated and
    // not values. The language box of the application page is marked in the same way.
    Cb("cbxPieceMarkSize")->setProperty("vltCaptionItems", true); // "Auto-scale" is a caption
    AddEdit(marks, "edMinWebRadius", QStringLiteral("Min.Radius"), QStringLiteral("18"));
    AddLabel(marks, "lblMirror", QStringLiteral("Mirror"));
    AddCheck(marks, "chkMarkerMirror", QString());
    AddCheck(c3, "chkReduceArcBulge", QStringLiteral("Reduce web arc bulge"));
    // The box is hidden and disabled but remains in controls_, so code that reads or writes it by
    // name still finds it. The explicit setVisible(false) also keeps it hidden when the dialog is
    // shown.
    Ck("chkReduceArcBulge")->setVisible(false);
    Ck("chkReduceArcBulge")->setEnabled(false);
    c3->addStretch();
    return page;
}

// Builds two columns: how arcs, splines and units of DXF files are treated on the left, and how
// exported profile files are named on the right. The two group boxes kept as members can be
// enabled or greyed as a whole, since Qt disables the children along with their box.
QWidget* TfrmSettings::BuildDxfPage()
{
    QHBoxLayout* row = nullptr;
    QWidget* page = Columns(row);
    page->setObjectName(QStringLiteral("tsDXF"));
    QVBoxLayout* c1 = Column(row);
    AddRadio(c1, "RadioGroupDXFExport", QStringLiteral("DXF export"),
             {QStringLiteral("Arcs as lines"), QStringLiteral("Arcs as arcs")});
    gbxArcCircleImport_ = Group(c1, QStringLiteral("Arc/Circle DXF Import"), "gbxArcCircleImport");
    QFormLayout* arc = Form(gbxArcCircleImport_);
    // The slider is kept as a member and is not entered in controls_, so a lookup by name there
    // does not find it. It starts disabled at 0, the low end of its range of 0 to 10.
    trbPointsDensity_ = new QSlider(Qt::Horizontal);
    trbPointsDensity_->setObjectName(QStringLiteral("trbPointsDensity"));
    trbPointsDensity_->setRange(0, 10);
    trbPointsDensity_->setEnabled(false);
    arc->addRow(QStringLiteral("Points density"), trbPointsDensity_);
    AddEdit(arc, "edArcPointsDistance", QStringLiteral("Points distance"), QStringLiteral("0.1"), "lblPointsDistanceUnit");
    QFormLayout* misc = Form(Group(c1, QStringLiteral("DXF files")));
    AddEdit(misc, "edMarkersLayerName", QStringLiteral("Markers/labels layer name"));
    AddCheck(misc, "chkLoadDXFMillimeters", QStringLiteral("Millimeters"));
    AddCheck(misc, "chkLoadDXFInches", QStringLiteral("Inches"));
    AddRadio(c1, "rgSplineType", QStringLiteral("Spline type"), {QStringLiteral("NURBS"), QStringLiteral("B-Spline")}, 2);
    c1->addStretch();

    QVBoxLayout* c2 = Column(row);
    // The enable box stays usable while the rest of the group is greyed.
    AddCheck(c2, "chkEnableCustomDXFFileFormat", QStringLiteral("Enable"));
    gbxCustomDXFFileFormat_ = Group(c2, QStringLiteral("Profiles export file name (format), import parameters"),
                                    "gbxCustomDXFFileFormat");
    auto* g = new QVBoxLayout(gbxCustomDXFFileFormat_);
    AddLabel(g, "lblDefaultDXFSaveFolder", QStringLiteral("Default save .dxf folder path:"));
    // Added without AddEdit, which works on forms only, so that the path gets the full width below
    // its label. The tilde is ordinary text to Qt: code that opens this path has to replace it
    // with the home directory itself.
    auto* folder = new QLineEdit(QStringLiteral("~/Veltrop/"));
    folder->setObjectName(QStringLiteral("edDefaultDXFSaveFolder"));
    controls_.insert(folder->objectName(), folder);
    g->addWidget(folder);
    auto* grid = new QGridLayout;
    g->addLayout(grid);
    // Names and titles are matched by index, and the loop below runs to a literal 8. A new entry
    // must be added to both arrays at the same position and the bound raised with them.
    const char* names[] = {"rgEnumeration", "rgProfileCode", "rgProfileLength", "rgProfileWidth",
                           "rgProfileHeight", "rgProfileRadius", "rgProfileThickness", "rgProfileLayoutRadiusValue"};
    const char* titles[] = {"Enumeration", "Code", "Length", "Width", "Height", "Radius", "Fl. thickness",
                            "Layout Radius value"};
    for (int i = 0; i < 8; ++i) {
        auto* r = new TRadioGroup(QLatin1String(names[i]), QLatin1String(titles[i]), kYesNo, 2);
        controls_.insert(r->objectName(), r);
        // Fills the grid row by row with two groups in each. For example, i = 5, rgProfileRadius,
        // gives row 5 / 2 = 2 and column 5 % 2 = 1, to the right of rgProfileHeight.
        grid->addWidget(r, i / 2, i % 2);
    }
    // Disabled on its own account, not just through its group: in Qt, enabling the group again
    // does not enable a child that was disabled explicitly. It needs its own setEnabled(true).
    AddCheck(g, "chkCreateSubfolder", QStringLiteral("Create subfolder using code, length, height"))->setEnabled(false);
    AddCheck(c2, "chkNC1TorchConversion", QStringLiteral("Enable NC1-Torch Conversion"));
    c2->addStretch();
    return page;
}

// Builds a tab widget that serves as the page itself, with the plasma settings in a further tab
// widget inside it. Each block in braces makes one tab and keeps its own row and page variables,
// so the blocks can be moved without their names clashing. Moving one changes the tab indexes.
QWidget* TfrmSettings::BuildGCodePage()
{
    pcGCode_ = new QTabWidget;
    pcGCode_->setObjectName(QStringLiteral("pcGCode"));

    // General
    {
        QHBoxLayout* row = nullptr;
        QWidget* page = Columns(row);
        QVBoxLayout* c1 = Column(row);
        QFormLayout* f = Form(Group(c1, QStringLiteral("Output")));
        // The box starts without entries. The extensions themselves are edited in the DBGrid1 grid
        // of this tab, which is bound to sdsNCFileExtensions_.
        AddCombo(f, "cbxFileExtension", QStringLiteral("File extension"), {});
        AddRadio(c1, "rgJobSelection", QStringLiteral("Fabrication cutting method"),
                 {QStringLiteral("Blade/Drill"), QStringLiteral("Plasma")}, 2);
        // The positions run from 0 for "( )" to 4 for "--", and the column count of 5 matches the
        // number of choices, one column for each.
        AddRadio(c1, "rgCommentType", QStringLiteral("Comment type"),
                 {QStringLiteral("( )"), QStringLiteral(";"), QStringLiteral("<>"), QStringLiteral("//"), QStringLiteral("--")}, 5);
        QFormLayout* h = Form(Group(c1, QStringLiteral("Header")));
        AddCheck(h, "chckJobName", QStringLiteral("Job name"));
        AddCheck(h, "chckProfileType", QStringLiteral("Profile type"));
        AddCheck(h, "chckJobDate", QStringLiteral("Date"));
        AddCheck(h, "chkProfileCode", QStringLiteral("Profile code"));
        AddCheck(h, "chkJobToolList", QStringLiteral("Job tool list"));
        AddCheck(h, "chckCommentPath", QStringLiteral("Comment path"));
        QFormLayout* used = Form(Group(c1, QStringLiteral("Sheet (used length)")));
        AddCheck(used, "chkUsedSheetLengthComment", QStringLiteral("Caption before value"));
        AddEdit(used, "edUsedLengthComment", QStringLiteral("Caption"));
        QVBoxLayout* c2 = Column(row);
        QFormLayout* labels = Form(Group(c2, QStringLiteral("Print labels (50 x 30) PDF")));
        AddEdit(labels, "edSupplier", QStringLiteral("Supplier"));
        AddEdit(labels, "edCustomer", QStringLiteral("Customer"));
        AddEdit(labels, "edOrderData", QStringLiteral("Order"));
        AddEdit(labels, "edLeftMargine", QStringLiteral("Left"));
        AddEdit(labels, "edTopMargine", QStringLiteral("Top"));
        AddEdit(labels, "edDistanceBetweenLabels", QStringLiteral("Labels distance"));
        AddRadio(labels, "rgPaperPrintOrientation", QStringLiteral("Paper orientation"),
                 {QStringLiteral("Portrait"), QStringLiteral("Landscape")}, 2);
        AddCheck(labels, "chkAllAtOnePagePrint", QStringLiteral("All labels - one page (40 X 30)"));
        // The extension list stands in the second column, which has the room for its rows in
        // every language (below the header options it pushed the page past the window).
        QGroupBox* ext = Group(c2, QStringLiteral("File extensions"));
        auto* ev = new QVBoxLayout(ext);
        auto* extGrid = new TDbGrid(QStringLiteral("DBGrid1"), *sdsNCFileExtensions_, navInsert | navDelete | navPost);
        grids_.insert(QStringLiteral("DBGrid1"), extGrid);
        ev->addWidget(extGrid);
        c1->addStretch();
        c2->addStretch();
        pcGCode_->addTab(page, QStringLiteral("General"));
    }
    // Blade/Drill
    {
        QHBoxLayout* row = nullptr;
        QWidget* page = Columns(row);
        QVBoxLayout* c1 = Column(row);
        AddMemo(c1, "memStartProcess", QStringLiteral("Start process"));
        AddMemo(c1, "memEndProcess", QStringLiteral("End process"));
        QFormLayout* tc = Form(Group(c1, QStringLiteral("Tool change")));
        AddEdit(tc, "edHOffsetTAG", QStringLiteral("H offset"));
        AddEdit(tc, "edToolChangeTAG", QStringLiteral("Tool change"));
        AddEdit(tc, "edToolChangeGXKZ", QStringLiteral("GXKZ"));
        AddEdit(tc, "edComment", QStringLiteral("Comment"));
        QVBoxLayout* c2 = Column(row);
        QFormLayout* cmd = Form(Group(c2, QStringLiteral("Commands")));
        AddEdit(cmd, "edDrillBeforeCommand", QStringLiteral("Drill before command"));
        AddEdit(cmd, "edDrillAfterCommand", QStringLiteral("Drill after command"));
        AddEdit(cmd, "edBladeBeforeCommand", QStringLiteral("Blade before command"));
        // The empty caption leaves the label cell blank, so this edit reads as a second line of
        // the Blade before command above it.
        AddEdit(cmd, "edBladeBeforeCommandM54", QString());
        AddEdit(cmd, "edBladeAfterCommand", QStringLiteral("Blade after command"));
        AddEdit(cmd, "edLongAxis", QStringLiteral("Long axis"));
        // The last vise move line of the latest drilled program, shown, never typed.
        QLineEdit* gMove = AddEdit(cmd, "edGCommandMove", QString(), QStringLiteral("G00 X..."));
        gMove->setReadOnly(true);
        gMove->setEnabled(false);
        AddEdit(cmd, "edPauseCut", QStringLiteral("Pause blade (common cuts)"));
        // This key and the next begin with "ed" but belong to check boxes. A lookup has to treat
        // them as QCheckBox, since a cast to QLineEdit would fail.
        AddCheck(cmd, "edPauseInitialCut", QStringLiteral("Initial cut"));
        AddCheck(cmd, "edPauseFinalCut", QStringLiteral("Final cut"));
        QGroupBox* sp = Group(c2, QStringLiteral("Tools"));
        auto* spv = new QVBoxLayout(sp);
        auto* spGrid = new TDbGrid(QStringLiteral("dbgSpindleFeed"), *sdsSpindleFeed_,
                                   navInsert | navDelete | navPost | navCancel | navRefresh);
        grids_.insert(QStringLiteral("dbgSpindleFeed"), spGrid);
        spv->addWidget(spGrid);
        // Placed below the grid as a nested form, because spv is already the layout of the box.
        auto* uf = new QFormLayout;
        spv->addLayout(uf);
        AddEdit(uf, "edMaxUsageCount", QStringLiteral("Max. usage count"), QStringLiteral("1000"));
        AddButton(uf, "btnSetMaxUsageCount", QStringLiteral("Set"));
        pcGCode_->addTab(page, QStringLiteral("Blade/Drill"));
    }
    // Drill cycle
    {
        QHBoxLayout* row = nullptr;
        QWidget* page = Columns(row);
        // Describes one column of the drill cycle tab. The letter goes into the object names, the
        // titles and the captions; r, e and sz are the texts first shown in the read-only edits.
        // The speed member is a complete object name, because Edit1 to Edit3 do not follow the
        // letter pattern.
        struct TOffset { const char* letter; const char* r; const char* e; const char* sz; const char* speed; };
        const TOffset offsets[] = {{"O", "G0 Z 195", "G1 Z 175", "G0 Z 210", "Edit1"},
                                   {"V", "G0 Z 108.25", "G1 Z 96.75", "G0 Z 123.25", "Edit2"},
                                   {"U", "G0 Z 5", "G1 Z -15", "G0 Z 20", "Edit3"}};
        // Both lists are offered in editable boxes, so they are suggestions and do not limit which
        // axis can be entered.
        const QStringList axesY = {"X", "Y", "A", "B", "C", "U", "V", "W"};
        const QStringList axesZ = {"Z", "U", "V", "W"};
        // Each pass builds the same form for another letter in a column of its own. A control
        // added here appears once for every letter, and its name must contain L, or the passes
        // would register the same key more than once.
        for (const TOffset& o : offsets) {
            const QString L = QLatin1String(o.letter);
            // Builds a key from the prefix, the letter and the pattern: for O, n("BeforeCommand")
            // gives "edOBeforeCommand". It returns a temporary QByteArray, so the constData()
            // pointer is valid only until the end of the full statement. That suffices for the Add
            // helpers, which copy the name into a QString, but the pointer must not be kept in a
            // variable.
            auto n = [&](const char* pattern) { return (QStringLiteral("ed") + L + QLatin1String(pattern)).toLatin1(); };
            QFormLayout* f = Form(Group(Column(row), L));
            AddEdit(f, n("BeforeCommand").constData(), QStringLiteral("Before"));
            AddEdit(f, n("Value").constData(), L + QStringLiteral(" ="));
            AddEdit(f, n("AfterCommand").constData(), QStringLiteral("After"));
            AddCombo(f, ("cbx" + L + "AxisY").toLatin1().constData(), QStringLiteral("Y ="), axesY, true);
            AddCombo(f, ("cbx" + L + "AxisZ").toLatin1().constData(), QStringLiteral("Z ="), axesZ, true);
            AddEdit(f, n("AxisBeforeCommand").constData(), QStringLiteral("Axis before"));
            // The read-only edits of this form can still be selected and copied, as they are not
            // disabled, unlike edGCommandMove. Their texts can be changed only from code.
            AddEdit(f, n("AxisCommand").constData(), QStringLiteral("Axis"), QStringLiteral("G0 Y..."))->setReadOnly(true);
            AddEdit(f, n("AxisAfterCommand").constData(), QStringLiteral("Axis after"));
            AddCheck(f, ("chk" + L + "AxisNegative").toLatin1().constData(), QStringLiteral("Negative"));
            AddEdit(f, n("AxisZBeforeCommand").constData(), QStringLiteral("Z before"));
            AddEdit(f, n("AxisR").constData(), QStringLiteral("R"), QLatin1String(o.r))->setReadOnly(true);
            AddEdit(f, n("AxisE").constData(), QStringLiteral("E"), QLatin1String(o.e))->setReadOnly(true);
            AddEdit(f, n("AxisSZ").constData(), QStringLiteral("SZ"), QLatin1String(o.sz))->setReadOnly(true);
            AddEdit(f, n("AxisFinal").constData(), QStringLiteral("Final"));
            AddEdit(f, n("RotationSpeed").constData(), QStringLiteral("Rot.speed"), QStringLiteral("M3 S"));
            // The edit for the speed stands without a caption right under Rot.speed, which starts
            // with the text "M3 S".
            AddEdit(f, o.speed, QString());
            AddEdit(f, n("CoolantOff").constData(), QStringLiteral("Cool. off"));
        }
        pcGCode_->addTab(page, QStringLiteral("Drill cycle"));
    }
    // Cycle distance
    {
        QHBoxLayout* row = nullptr;
        QWidget* page = Columns(row);
        QVBoxLayout* c1 = Column(row);
        QFormLayout* f = Form(Group(c1, QStringLiteral("Cycle distance")));
        AddEdit(f, "edCycleR", QStringLiteral("R"), QStringLiteral("0.0"));
        AddEdit(f, "edCycleE", QStringLiteral("E"), QStringLiteral("0.0"));
        AddEdit(f, "edCycleSZ", QStringLiteral("SZ"), QStringLiteral("0.0"));
        AddRadio(c1, "rgUProfileDrillPosition", QStringLiteral("U profile drill position"),
                 {QStringLiteral("Up"), QStringLiteral("Down")}, 2);
        c1->addStretch();
        // An empty second column takes half of the width, so the form on the left does not stretch
        // across the whole window.
        Column(row)->addStretch();
        pcGCode_->addTab(page, QStringLiteral("Cycle distance"));
    }
    // Disclaimer
    {
        auto* text = new QLabel(QStringLiteral(
            "The drilling macros of this page are written into the line programs as they stand. Check every custom "
            "macro on the machine before production use: the program does not verify their effect."));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        pcGCode_->addTab(text, QStringLiteral("Disclaimer"));
    }
    // Plasma
    {
        pcPlasma_ = new QTabWidget;
        pcPlasma_->setObjectName(QStringLiteral("pcPlasma"));
        {
            // This tab has no scroll area: its few rows are placed directly on a plain widget
            // through Form.
            auto* page = new QWidget;
            QFormLayout* f = Form(page);
            AddEdit(f, "edDefaultDirectory", QStringLiteral("Default export directory"), QStringLiteral("~/RotaryPlasma/"));
            AddEdit(f, "edFileName", QStringLiteral("File name"), QStringLiteral("Plasma-"));
            AddCombo(f, "cbxPlasmaFileExtension", QStringLiteral("Extension"),
                     {QStringLiteral("gcode"), QStringLiteral("tap"), QStringLiteral("nc"), QStringLiteral("cnc")});
            AddEdit(f, "edPostprocessor", QStringLiteral("Postprocessor"), QStringLiteral("Mach3"));
            pcPlasma_->addTab(page, QStringLiteral("File"));
        }
        {
            QHBoxLayout* row = nullptr;
            QWidget* page = Columns(row);
            QVBoxLayout* c1 = Column(row);
            AddMemo(c1, "memHeader", QStringLiteral("Header"));
            AddMemo(c1, "memMoveHome", QStringLiteral("Move home"));
            auto* ff = new QFormLayout;
            c1->addLayout(ff);
            AddEdit(ff, "edMoveFastZ", QStringLiteral("Move fast Z"), QStringLiteral("G00 Z"));
            AddCheck(c1, "chkEnableHeaderExport", QStringLiteral("Enable header export"));
            QVBoxLayout* c2 = Column(row);
            QGroupBox* preview = Group(c2, QStringLiteral("Cutting parameters preview"));
            QFormLayout* p = Form(preview);
            // Adding a preview row takes just one more entry here with name, caption and starting
            // text. The name becomes the key under which the value can later be updated.
            const struct { const char* name; const char* caption; const char* text; } edits[] = {
                {"edSafeZExtension", "Safe Z extension", "20"}, {"edFeedRate", "Feed rate", "2000"},
                {"edSafeTorchDistanceFactor", "Safe torch distance factor", "2.0"},
                {"edTrimOnFlangesEdge", "Trim on flanges edge", "0.0"},
                {"edMinHoleDiameter", "Min. hole diameter", "5.0"}, {"edMaxFeedRate", "Max. Feed rate", "4000"}};
            for (const auto& e : edits) {
                QLineEdit* ed = AddEdit(p, e.name, QLatin1String(e.caption), QLatin1String(e.text));
                // Both calls apply to every preview edit: read-only blocks typing, and disabled
                // greys the edit and takes it out of the tab order. The values are only displayed
                // here, as the text of the Help tab explains.
                ed->setReadOnly(true);
                ed->setEnabled(false);
            }
            c2->addStretch();
            pcPlasma_->addTab(page, QStringLiteral("G/M-1"));
        }
        {
            QHBoxLayout* row = nullptr;
            QWidget* page = Columns(row);
            QVBoxLayout* c1 = Column(row);
            AddMemo(c1, "memNewPart", QStringLiteral("New part"));
            AddMemo(c1, "memStartNewPath", QStringLiteral("Start new path"));
            QVBoxLayout* c2 = Column(row);
            AddMemo(c2, "memEndPath", QStringLiteral("End path"));
            AddMemo(c2, "memEndOfProgram", QStringLiteral("End of program"));
            auto* tf = new QFormLayout;
            c1->addLayout(tf);
            AddEdit(tf, "edPostCodeFileName", QStringLiteral("Post code file name"));
            auto* tb = new QHBoxLayout;
            // Adding the button row to the form before it is filled gives it a parent widget, so
            // the buttons get their parent as soon as they are added.
            tf->addRow(tb);
            AddButton(tb, "btnSaveCodePost", QStringLiteral("Save"))->setToolTip(QStringLiteral("Save"));
            AddButton(tb, "btnOpenCodePost", QStringLiteral("Open"))->setToolTip(QStringLiteral("Open"));
            pcPlasma_->addTab(page, QStringLiteral("G/M-2"));
        }
        {
            auto* help = new QLabel(QStringLiteral(
                "File: where the plasma programs are written and how they are named.\n"
                "G/M-1: the program header, the move home and the fast Z move; the cutting parameters are edited "
                "in the cutting-parameters dialog and previewed here.\n"
                "G/M-2: the snippets written before each part, at the start and end of each path and at the end "
                "of the program."));
            help->setWordWrap(true);
            help->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            pcPlasma_->addTab(help, QStringLiteral("Help"));
        }
        // The plasma tabs are attached once they are complete, as the last tab of the page. From
        // then on pcGCode_ owns pcPlasma_, and the member is a plain way to reach it.
        pcGCode_->addTab(pcPlasma_, QStringLiteral("Plasma"));
    }
    return pcGCode_;
}

// Builds the page for the program's own settings: language, login password, translation list and
// nesting mode. The column on the left holds all of them and the empty one on the right keeps it
// at half width.
QWidget* TfrmSettings::BuildApplicationPage()
{
    QHBoxLayout* row = nullptr;
    QWidget* page = Columns(row);
    page->setObjectName(QStringLiteral("tsApplication"));
    QVBoxLayout* c1 = Column(row);
    QFormLayout* f = Form(Group(c1, QStringLiteral("Application")));
    // The position is what identifies a language, from 0 for English to 7 for German, because the
    // captions are translated. New languages belong at the end, so that the existing positions
    // keep their meaning.
    AddCombo(f, "cbxLanguage", QStringLiteral("Language"),
             {QStringLiteral("English"), QStringLiteral("Italian"), QStringLiteral("Chinese"), QStringLiteral("French"),
              QStringLiteral("Spanish"), QStringLiteral("Portuguese"), QStringLiteral("Russian"), QStringLiteral("German")});
    // The languages are named in the language in use, like every caption.
    Cb("cbxLanguage")->setProperty("vltCaptionItems", true);
    AddCheck(f, "chckLoginPassword", QStringLiteral("Settings login password"), 154);
    // Made by hand, as it has no caption and needs an echo mode that hides the typed characters.
    // It starts hidden below its check box and is entered in controls_, so that it can be found
    // and shown by name.
    auto* pw = new QLineEdit;
    pw->setObjectName(QStringLiteral("edLoginPassword"));
    pw->setEchoMode(QLineEdit::Password);
    pw->setVisible(false);
    controls_.insert(pw->objectName(), pw);
    f->addRow(pw);
    AddButton(f, "btnTranslationList", QStringLiteral("Translation list"));
    AddCheck(f, "chkOnlyProfileNesting", QStringLiteral("Profiles nesting mode"));
    c1->addStretch();
    Column(row)->addStretch();
    return page;
}
