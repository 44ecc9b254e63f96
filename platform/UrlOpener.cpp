#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace {

class TDesktopOpener final : public TUrlOpener {
public:
    bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

TDesktopOpener& DesktopOpener()
{
    static TDesktopOpener opener;
    return opener;
}

TUrlOpener* current = nullptr;

} // namespace

TUrlOpener& UrlOpener() { return current ? *current : DesktopOpener(); }

TUrlOpener* SetUrlOpener(TUrlOpener* opener)
{
    TUrlOpener* previous = current;
    current = opener;
    return previous;
}

QUrl LocalFileUrl(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return {};
    const QString path = QDir(folder).absoluteFilePath(fileName);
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
