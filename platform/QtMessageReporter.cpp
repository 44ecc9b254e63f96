#include "platform/QtMessageReporter.h"

#include "platform/DebugOutput.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

TQtMessageReporter::TQtMessageReporter(QObject* parent) : QObject(parent) {}

TMsgResult TQtMessageReporter::Show(TMsgKind kind, const std::string& caption, const std::string& text,
                                    TMsgButtons buttons)
{
    const QString qCaption = QString::fromStdString(caption);
    const QString qText = QString::fromStdString(text);
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        DebugOutput("MESSAGE " + caption + ": " + text);
        return DefaultAnswer(buttons);
    }
    if (QThread::currentThread() == app->thread())
        return showNow(kind, qCaption, qText, buttons);
    if (guiWaiting_.load() > 0) {
        DebugOutput("MESSAGE (not shown, GUI busy) " + caption + ": " + text);
        return DefaultAnswer(buttons);
    }
    TMsgResult result = DefaultAnswer(buttons);
    QMetaObject::invokeMethod(
        this, [&] { result = showNow(kind, qCaption, qText, buttons); }, Qt::BlockingQueuedConnection);
    return result;
}

TMsgResult TQtMessageReporter::showNow(TMsgKind kind, const QString& caption, const QString& text,
                                       TMsgButtons buttons)
{
    QMessageBox::StandardButtons sb = QMessageBox::Ok;
    switch (buttons) {
    case TMsgButtons::Ok: sb = QMessageBox::Ok; break;
    case TMsgButtons::OkCancel: sb = QMessageBox::Ok | QMessageBox::Cancel; break;
    case TMsgButtons::YesNo: sb = QMessageBox::Yes | QMessageBox::No; break;
    case TMsgButtons::YesNoCancel: sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case TMsgKind::Information: icon = QMessageBox::Information; break;
    case TMsgKind::Warning: icon = QMessageBox::Warning; break;
    case TMsgKind::Error: icon = QMessageBox::Critical; break;
    case TMsgKind::Question: icon = QMessageBox::Question; break;
    }
    QMessageBox box(icon, caption.isEmpty() ? QStringLiteral("Veltrop") : caption, text, sb, parentWindow_);
    switch (box.exec()) {
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    case QMessageBox::Cancel: return TMsgResult::Cancel;
    default: return TMsgResult::Ok;
    }
}
