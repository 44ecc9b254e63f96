#include "parttools/CreateMatrixPipe.h"

#include "parttools/PipeSlotList.h"

#include <QLabel>
#include <QPainter>

namespace {

// The pipe's cross-section with the face's quarter drawn thick in its colour: U at the
// bottom, V on the right, O at the top, H on the left.
QPixmap PipeFacePicture(int face, const QColor& colour)
{
    QPixmap pm(90, 60);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(25, 5, 50, 50);
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawEllipse(body);
    // Qt's angles run counter-clockwise from 3 o'clock, in sixteenths of a degree.
    const int start[4] = {225, 315, 45, 135};
    p.setPen(QPen(colour.darker(120), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(body, start[face] * 16, 90 * 16);
    return pm;
}

} // namespace

TfrmCreateMatrixPipe::TfrmCreateMatrixPipe(TMessageReporter& reporter, QWidget* parent)
    : TfrmCreateMatrixTube(reporter, parent)
{
    setObjectName(QStringLiteral("frmCreateMatrixPipe"));
    slotLimit = TPipeSlotList::SlotLimit(true);
    const QColor colours[4] = {QColor(0x33, 0x99, 0xFF), QColor(0xFF, 0xFF, 0x91), QColor(0xB1, 0x64, 0xFF),
                               QColor(0xE0, 0x91, 0x56)};
    QLabel* pictures[4] = {imgSectionU, imgSectionV, imgSectionO, imgSectionH};
    for (int f = 0; f < 4; ++f)
        pictures[f]->setPixmap(PipeFacePicture(f, colours[f]));
}

void TfrmCreateMatrixPipe::UpdateMatrixForm(int ACurrentSection)
{
    const int section = ACurrentSection >= PipeSectionU && ACurrentSection <= PipeSectionH2 ? ACurrentSection : -1;
    if (section != prevSelectedSection)
        ResetDuplicate();
    LCurrentSection = section;
    ShowFaceLook(section == PipeSectionH2 ? PipeSectionH1 : section);
    prevSelectedSection = section;
}

void TfrmCreateMatrixPipe::showEvent(QShowEvent* e)
{
    TfrmCreateMatrixTube::showEvent(e);
    if (LPipeMode == 1) {
        LCurrentSection = -1;
        UpdateMatrixForm(-1);
    }
}

double TfrmCreateMatrixPipe::RowSign() const { return PipeMatrixRowSign(LCurrentSection); }

std::string TfrmCreateMatrixPipe::SlotLimitText() const { return PipeSlotLimitMessage(slotLimit); }
