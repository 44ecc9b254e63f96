#pragma once
// The update check: an HTTP HEAD and GET of a short text file whose first ten characters
// are a date "DD.MM.YYYY"; the whole text is the notice shown when that date is later than
// the program file's modification time. GUI-free (Qt Core and Network); blocks the calling
// thread, running a local event loop, for at most the time-outs of the two requests.
#include <QDateTime>
#include <QString>
#include <stdexcept>
#include <string>

// The text file was fetched but does not begin with a valid date.
class EUpdateTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The two deployment addresses: VELTROP_UPDATE_URL and VELTROP_DOWNLOAD_URL, with defaults.
QString UpdateAddress();
QString DownloadPageAddress();

struct TUpdateInfo {
    bool fetched = false;    // false: the request failed (network, HTTP status, time-out)
    bool newer = false;      // the text's date is later than the program file's time
    QString notice;          // the text with every line feed made CR LF
    QDate updateDate;
};

// The date at the start of the text. Throws EUpdateTextError when the text is shorter than
// ten characters or the three numbers are not a valid date.
QDate ParseUpdateDate(const QString& text);

// Fetches `address` (HEAD, then GET) with the connect and read time-out `timeoutMs` each and
// compares its date with `programFileTime` (an invalid time counts as the earliest time).
// Returns fetched = false on any request failure; throws EUpdateTextError for a fetched
// text that does not begin with a date.
TUpdateInfo ReadUpdatesInfo(const QString& address, const QDateTime& programFileTime, int timeoutMs = 5000);

// The modification time of the running program's file (invalid when it cannot be read).
QDateTime ProgramFileTime();
