// Program start-up: the application object, then the main window (which opens the
// settings database, mirrors the settings and resets the session), then the message loop
// until the main window closes. Closing it stops the workers, backs the database up and
// ends this process normally. "--version" prints "Veltrop <version>" ("--help" the options)
// and ends before any window, display connection or database is opened. An unattended start (app/StartMode.h)
// shows no message box; when its settings database cannot be opened (no schema to create
// it from, say) it ends with status 1, the cause on stderr, before the window is shown.
// A start on a database another program has open ends with status 1 after saying so, and
// so does a start on a platform that can make no OpenGL context (the views need one).
// SIGTERM, SIGINT and SIGHUP end the program in order from its message loop (a run
// stopped, the database closed and backed up, no question asked), with status 128 + the
// signal's number; one that arrives while a message box of the start is up ends it at once.
#include "app/HelpViewer.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "app/StartMode.h"
#include "platform/TerminationSignals.h"
#include "settings/SettingsDatabase.h"
#include "view/SurfaceFormat.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QSurfaceFormat>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Veltrop %s\n", VELTROP_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: Veltrop [--unattended] [--version] [--help]\n"
                        "Starts Veltrop on the settings database VELTROP.FDB of the working folder.\n"
                        "  --unattended  no message boxes: messages go to stderr, and a start whose\n"
                        "                database cannot be opened ends with status 1\n"
                        "  --version     prints the version and ends\n"
                        "  --help        prints this text and ends\n");
            return 0;
        }
        arguments.emplace_back(argv[i]);
    }
    // Before any thread or library of the program starts: the signals stay blocked in every
    // thread and wait on the descriptor until the message loop reads them.
    const int endRequests = InstallTerminationSignals();
    const TStartEnvironment environment = CurrentStartEnvironment();
    const bool unattended = IsUnattendedStart(arguments, environment);
    // With no display named the start's checks still run, on the offscreen platform; the
    // window then has nowhere to be shown and the start ends with that cause.
    const bool noDisplay = environment.platform.empty() && environment.display.empty()
                           && environment.waylandDisplay.empty();
    if (noDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every OpenGL view of the program shares the main view's buffer layout.
    QSurfaceFormat::setDefaultFormat(MainViewSurfaceFormat());
    QApplication app(argc, argv);
    // Qt sets the C locale from the environment; number text is always written and read with ".".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Veltrop"));

    // Our help pages open in the program's own viewer; other addresses on the desktop.
    THelpPageOpener helpOpener;
    SetUrlOpener(&helpOpener);

    // The main window is created first and becomes the application's main window; the
    // other windows and dialogs of the program are created after it, each once.
    TMainWindowOptions options;
    options.unattended = unattended;
    // A request to end while the window is still being built can only be read inside a
    // message box's loop of the start (the database in use elsewhere, a damaged database):
    // nobody has worked yet and the database on disk is as the last close left it, so the
    // process ends at once, without answering the box (an answer could replace the database
    // or its backup). One read elsewhere during the build waits for the window.
    int signalDuringStart = 0;
    std::unique_ptr<QSocketNotifier> startNotifier;
    if (endRequests >= 0) {
        startNotifier = std::make_unique<QSocketNotifier>(endRequests, QSocketNotifier::Read);
        QObject::connect(startNotifier.get(), &QSocketNotifier::activated, [&] {
            const int signalNumber = ReadTerminationSignal(endRequests);
            if (signalNumber == 0)
                return;
            startNotifier->setEnabled(false);
            if (QApplication::activeModalWidget() != nullptr) {
                std::fprintf(stderr, "Veltrop: ending on signal %d (%s) during the start\n", signalNumber,
                             strsignal(signalNumber));
                std::fflush(stderr);
                std::_Exit(TerminationExitStatus(signalNumber));
            }
            signalDuringStart = signalNumber;
        });
    }
    TfrmNestingTable mainWindow(options);
    // Another program on the same database: the user was told; this copy ends.
    if (mainWindow.Database() && mainWindow.Database()->InUseElsewhere()) {
        std::fprintf(stderr, "Veltrop: the start ends: the settings database is in use by another program\n");
        return signalDuringStart != 0 ? TerminationExitStatus(signalDuringStart) : 1;
    }
    if (unattended && (!mainWindow.Database() || !mainWindow.Database()->IsOpen())) {
        std::fprintf(stderr, "Veltrop: the start ends: the settings database is not open\n");
        return 1;
    }
    if (noDisplay) {
        std::fprintf(stderr, "Veltrop: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n");
        return 1;
    }
    // Every view of the window draws with OpenGL; on a platform that can make no context
    // (Qt's offscreen platform without an X display) the window cannot be shown at all.
    if (!OpenGLViewsCanBeDrawn()) {
        const QString text = QStringLiteral("OpenGL is not available on the \"%1\" platform: the window's views cannot be drawn.")
                                 .arg(QGuiApplication::platformName());
        std::fprintf(stderr, "Veltrop: the start ends: %s\n", qPrintable(text));
        if (!unattended)
            QMessageBox::critical(nullptr, QStringLiteral("Veltrop"), text);
        return 1;
    }
    // A request to end from outside: the close's sequence, then the process ends at once,
    // whatever dialog's loop it was read in (nothing after it may reach the closed database).
    const auto endInOrder = [&mainWindow](int signalNumber) {
        std::fprintf(stderr, "Veltrop: ending on signal %d (%s)\n", signalNumber, strsignal(signalNumber));
        std::fflush(stderr);
        mainWindow.CloseWithoutQuestion();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(TerminationExitStatus(signalNumber));
    };
    startNotifier.reset();
    std::unique_ptr<QSocketNotifier> endNotifier;
    if (endRequests >= 0 && signalDuringStart == 0) {
        endNotifier = std::make_unique<QSocketNotifier>(endRequests, QSocketNotifier::Read);
        QObject::connect(endNotifier.get(), &QSocketNotifier::activated, [&] {
            const int signalNumber = ReadTerminationSignal(endRequests);
            if (signalNumber == 0)
                return;
            endNotifier->setEnabled(false);
            endInOrder(signalNumber);
        });
    }
    mainWindow.show();
    // A request read while the window was built: the close's sequence as for any other.
    if (signalDuringStart != 0)
        QTimer::singleShot(0, &mainWindow, [&] { endInOrder(signalDuringStart); });

    // VELTROP_QUIT_AFTER_MS closes the program after the given time (used by smoke checks).
    if (const char* ms = std::getenv("VELTROP_QUIT_AFTER_MS")) {
        const int delay = std::atoi(ms);
        if (delay > 0)
            QTimer::singleShot(delay, &mainWindow, &QWidget::close);
    }
    return app.exec();
}
