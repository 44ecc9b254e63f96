// Program start-up: the application object, then the main window (which opens the
// settings database, mirrors the settings and resets the session), then the message loop
// until the main window closes. Closing it stops the workers, backs the database up and
// ends this process normally. "--version" prints "Veltrop <version>" and ends before any
// window, display connection or database is opened.
#include "app/HelpViewer.h"
#include "app/MainView.h"
#include "app/NestingTable.h"

#include <QApplication>
#include <QSurfaceFormat>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Veltrop %s\n", VELTROP_VERSION);
            return 0;
        }
    }
    // Every OpenGL view of the program shares the main view's buffer layout.
    QSurfaceFormat::setDefaultFormat(MainViewSurfaceFormat());
    QApplication app(argc, argv);
    // Qt sets the C locale from the environment; number text is always written and read with ".".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Veltrop"));

    // The main window is created first and becomes the application's main window; the
    // other windows and dialogs of the program are created after it, each once.
    // Our help pages open in the program's own viewer; other addresses on the desktop.
    THelpPageOpener helpOpener;
    SetUrlOpener(&helpOpener);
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
