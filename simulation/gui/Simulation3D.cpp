#include "simulation/Simulation3D.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Lengths with "." whatever the locale, without trailing zeros.
QString Length(double mm) { return QString::number(mm, 'g', 12); }

} // namespace

TfrmSimulation3D::TfrmSimulation3D(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmSimulation3D"));
    setWindowTitle(QStringLiteral("3D simulation"));
    resize(760, 420);
    lvProfiles = new QTableWidget(this);
    lvProfiles->setObjectName(QStringLiteral("lvProfiles"));
    lvProfiles->setColumnCount(6);
    lvProfiles->setHorizontalHeaderLabels({QStringLiteral("Type"), QStringLiteral("Code"), QStringLiteral("Piece mark"),
                                           QStringLiteral("Length"), QStringLiteral("Height"),
                                           QStringLiteral("Width")});
    lvProfiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProfiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProfiles->verticalHeader()->setVisible(false);
    lvProfiles->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvProfiles);
    SimulationGLFrame = std::make_unique<simulation::TSimulationFrameCore>();
    TimerRepaint = new QTimer(this);
    TimerRepaint->setObjectName(QStringLiteral("TimerRepaint"));
    TimerRepaint->setInterval(500);
    TimerRepaint->setSingleShot(true);
}

void TfrmSimulation3D::FormShow()
{
    lvProfiles->setRowCount(0);
    lvProfiles->setRowCount(static_cast<int>(profilesLayoutsParameters.size()));
    int row = 0;
    for (const auto& e : profilesLayoutsParameters) {
        const QString cells[] = {QString::fromStdString(e.profileType),
                                 QString::fromStdString(e.profileCode),
                                 QString::fromStdString(e.profilePieceMarkCode),
                                 Length(e.profileLength),
                                 Length(e.profileHeight),
                                 Length(e.profileWidth)};
        for (int col = 0; col < 6; ++col)
            lvProfiles->setItem(row, col, new QTableWidgetItem(cells[col]));
        ++row;
    }
}

void TfrmSimulation3D::showEvent(QShowEvent* event)
{
    FormShow();
    QWidget::showEvent(event);
}
