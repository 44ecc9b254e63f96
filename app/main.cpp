// Program start-up.
#include "app/NestingTable.h"

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt sets the C locale from the environment; number text is always written and read with ".".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Veltrop"));

    TfrmNestingTable mainWindow;
    mainWindow.show();

    // VELTROP_QUIT_AFTER_MS closes the program after the given time (used by smoke checks).
    if (const char* ms = std::getenv("VELTROP_QUIT_AFTER_MS")) {
        const int delay = std::atoi(ms);
        if (delay > 0)
            QTimer::singleShot(delay, &mainWindow, &QWidget::close);
    }
    return app.exec();
}
