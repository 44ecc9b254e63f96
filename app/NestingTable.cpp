#include "app/NestingTable.h"

#include "platform/QtMessageReporter.h"

TfrmNestingTable::TfrmNestingTable(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Veltrop"));
    setObjectName(QStringLiteral("frmNestingTable"));
    resize(1280, 800);
    messageReporter_ = new TQtMessageReporter(this);
    messageReporter_->SetParentWindow(this);
    reporter = messageReporter_;
}

TfrmNestingTable::~TfrmNestingTable() = default;
