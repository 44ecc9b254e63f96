/*
 * Hands addresses to the desktop through a replaceable opener and builds or checks such addresses
 * first. UrlOpener() picks the object that SetUrlOpener() stored in the shared pointer, or a
 * static default that forwards to OpenUrlOnDesktop().
 */
#include "platform/UrlOpener.h"

#include "platform/ChildProcess.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

class TDesktopOpener final : public TUrlOpener {
public:
    bool Open(const QUrl& url) override { return OpenUrlOnDesktop(url); }
};

TDesktopOpener& DesktopOpener()
{
    static TDesktopOpener opener;
    return opener;
}

TUrlOpener* current = nullptr;

} // namespace

bool OpenUrlOnDesktop(const QUrl& url)
{
    // An invalid or empty address is refused before any program or portal is involved.
    if (!url.isValid() || url.isEmpty())
        return false;
    // In a sandbox the desktop portal opens it and no program of ours is started.
    const bool sandboxed = QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
    if (!sandboxed) {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        // Percent-encoding leaves only ASCII, so Latin-1 loses nothing. Without xdg-open, control
        // falls through to Qt.
        if (!opener.isEmpty())
            return StartDetachedProgram(opener, {QString::fromLatin1(url.toEncoded())});
    }
    return QDesktopServices::openUrl(url);
}

TUrlOpener& UrlOpener() { return current ? *current : DesktopOpener(); }

TUrlOpener* SetUrlOpener(TUrlOpener* opener)
{
    TUrlOpener* previous = current;
    current = opener;
    return previous;
}

QUrl LocalFileUrl(const QString& folder, const QString& fileName)
{
    // Refusing both separators keeps the result directly inside the folder: "../a.pdf" gives an
    // empty address.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return {};
    const QString path = QDir(folder).absoluteFilePath(fileName);
    // A folder of that name is refused too, not just a missing entry.
    if (!QFileInfo(path).isFile())
        return {};
    return QUrl::fromLocalFile(path);
}

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}
