/*
 * Fetches a small text over the network, reads the date at its start and compares it with the
 * program file's time. ReadUpdatesInfo runs the sequence: check the address, HEAD, GET, parse,
 * compare. Network trouble is reported through the fetched flag, while a malformed text throws.
 * Waiting is done in a local event loop, so the calling thread needs no loop of its own.
 */
#include "app/core/UpdateCheck.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <memory>

QString UpdateAddress()
{
    // A variable set to an empty value counts as unset.
    const QString v = qEnvironmentVariable("VELTROP_UPDATE_URL");
    return v.isEmpty() ? QStringLiteral("https://www.veltrop.com/updates/veltrop-update.txt") : v;
}

QString DownloadPageAddress()
{
    const QString v = qEnvironmentVariable("VELTROP_DOWNLOAD_URL");
    return v.isEmpty() ? QStringLiteral("https://www.veltrop.com/download") : v;
}

namespace {

// Reads count characters starting at from. Blanks around the digits are dropped, so " 5" gives 5,
// while "5." throws.
int WholeNumber(const QString& text, int from, int count)
{
    bool ok = false;
    const int v = text.mid(from, count).trimmed().toInt(&ok);
    if (!ok)
        throw EUpdateTextError("'" + text.mid(from, count).toStdString() + "' is not a valid integer value");
    return v;
}

// One request; returns the body, or nullopt-like false on any failure.
bool Fetch(QNetworkAccessManager& manager, const QUrl& url, bool head, int timeoutMs, QByteArray& body)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // Follows redirects, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(head ? manager.head(request) : manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A guard beyond the transfer time-out, so a stalled connect can never hang the caller.
    QTimer guard;
    guard.setSingleShot(true);
    // Aborting makes the reply emit finished, which ends the loop below; the error test then
    // reports failure.
    QObject::connect(&guard, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    guard.start(2 * timeoutMs);
    // A reply that is already finished would not emit the signal again, and the loop would wait
    // without end. User input is held back so that no click starts other work during the wait.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (reply->error() != QNetworkReply::NoError)
        return false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means the reply carries no HTTP status, as with a file address; the error test
    // above has then decided.
    if (status != 0 && (status < 200 || status > 299))
        return false;
    if (!head)
        body = reply->readAll();
    return true;
}

} // namespace

QDate ParseUpdateDate(const QString& text)
{
    if (text.size() < 10)
        throw EUpdateTextError("The update text is shorter than a date");
    // Day, month and year sit at positions 0, 3 and 6; the separators at 2 and 5 are not checked.
    const int day = WholeNumber(text, 0, 2);
    const int month = WholeNumber(text, 3, 2);
    const int year = WholeNumber(text, 6, 4);
    const QDate date(year, month, day);
    // Catches numbers that parse but form no date, such as 31.02.
    if (!date.isValid())
        throw EUpdateTextError("Invalid argument to date encode");
    return date;
}

TUpdateInfo ReadUpdatesInfo(const QString& address, const QDateTime& programFileTime, int timeoutMs)
{
    TUpdateInfo info;
    const QUrl url(address);
    // An address without a scheme counts as a failed request, not as an error to throw.
    if (!url.isValid() || url.scheme().isEmpty())
        return info;
    QByteArray body;
    {
        QNetworkAccessManager manager;
        // HEAD goes first and leaves body alone; if it fails, no GET is sent. At 5000 ms the guard
        // ends each request after 10 seconds at the latest.
        if (!Fetch(manager, url, true, timeoutMs, body) || !Fetch(manager, url, false, timeoutMs, body))
            return info;
    }
    info.fetched = true;
    // The text is in an 8-bit code page; Latin-1 maps every byte to one character.
    const QString text = QString::fromLatin1(body);
    info.notice = QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    info.updateDate = ParseUpdateDate(text);
    // The date counts from midnight in the file's own time zone, so a program file saved at 09:00
    // on that same day is the later one and the update is not newer.
    const QDateTime updateTime(info.updateDate, QTime(0, 0), programFileTime.isValid() ? programFileTime.timeZone() : QTimeZone::systemTimeZone());
    info.newer = !programFileTime.isValid() || updateTime > programFileTime;
    return info;
}

QDateTime ProgramFileTime()
{
    const QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty())
        return {};
    const QFileInfo fi(path);
    return fi.exists() ? fi.lastModified() : QDateTime();
}
