#pragma once
// The system's "open" action: a file or a web address handed to the desktop's default
// program (xdg-open, started as platform/ChildProcess.h starts every program, or
// QDesktopServices::openUrl where there is no xdg-open or a sandbox's portal opens it),
// never a shell command line. The opener in use is
// replaceable, so that tests see what would be opened. GUI thread.
#include <QString>
#include <QUrl>

class TUrlOpener {
public:
    virtual ~TUrlOpener() = default;
    // True when the desktop took the address.
    virtual bool Open(const QUrl& url) = 0;
};

// The desktop's opener itself (what the opener in use is unless replaced): true when the
// address was handed over.
bool OpenUrlOnDesktop(const QUrl& url);

// The opener in use (the desktop's unless replaced; never null).
TUrlOpener& UrlOpener();
// Replaces the opener (not owned); null restores the desktop's. Returns the previous one.
TUrlOpener* SetUrlOpener(TUrlOpener* opener);

// The address of a file of fixed name in folder; empty when the name is not a plain file
// name (a separator or "..") or the file does not exist.
QUrl LocalFileUrl(const QString& folder, const QString& fileName);

// True for an absolute http or https address with a host.
bool IsWebAddress(const QUrl& url);
