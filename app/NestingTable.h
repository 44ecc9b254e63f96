#pragma once
// The main window. It is the session: every session field is a field of the window.
#include "app/session/NestingSession.h"

#include <QMainWindow>

class TQtMessageReporter;

class TfrmNestingTable : public QMainWindow, public TNestingSession {
    Q_OBJECT
public:
    explicit TfrmNestingTable(QWidget* parent = nullptr);
    ~TfrmNestingTable() override;

private:
    TQtMessageReporter* messageReporter_ = nullptr;
};
