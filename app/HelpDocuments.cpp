/*
 * Turns a help document's name into a file in one folder and hands it, or a web address, to the
 * installed opener. Names are checked before the disk is touched, and failures end in a warning
 * and a false result. The folder override is shared state that each lookup reads again, so a
 * change applies from the next call.
 */
#include "app/HelpDocuments.h"

#include "platform/ProgramDataFolder.h"
#include "platform/UrlOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "platform/MessageReporter.h"

namespace {

QString& FolderOverride()
{
    // Built on first use, so the override is ready even when asked for during static
    // initialisation.
    static QString folder;
    return folder;
}

bool IsPlainFileName(const QString& name)
{
    // The test for ".." is by substring, so a harmless name such as "a..b.html" is refused as
    // well.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String("..")) && name != QLatin1String(".");
}

void Warn(QWidget* parent, TMessageReporter* reporter, const QString& text)
{
    if (reporter) {
        reporter->Show(TMsgKind::Warning, std::string(), text.toStdString());
        return;
    }
    QMessageBox::warning(parent, QString(), text);
}

} // namespace

QString HelpDocumentsFolder()
{
    if (!FolderOverride().isEmpty())
        return QDir(FolderOverride()).absolutePath();
    return ProgramDataFolder(QStringLiteral("help"));
}

QString SetHelpDocumentsFolder(const QString& folder)
{
    // A copy, not a reference: the next line overwrites the shared string.
    QString previous = FolderOverride();
    FolderOverride() = folder;
    return previous;
}

QString HelpDocumentPath(const QString& name)
{
    if (!IsPlainFileName(name))
        return {};
    const QDir folder(HelpDocumentsFolder());
    const QString path = folder.absoluteFilePath(name);
    if (QFileInfo(path).isFile())
        return path;
    // completeBaseName drops the last suffix alone: "Cut.v2.png" looks for "Cut.v2.html".
    const QString page = folder.absoluteFilePath(QFileInfo(name).completeBaseName() + QStringLiteral(".html"));
    if (QFileInfo(page).isFile())
        return page;
    return {};
}

bool OpenHelpDocument(const QString& name, QWidget* parent, TMessageReporter* reporter, const QString& anchor)
{
    const QString path = HelpDocumentPath(name);
    if (path.isEmpty()) {
        Warn(parent, reporter,
             QStringLiteral("The help document \"%1\" is not installed in the program's help folder.").arg(name));
        return false;
    }
    // The anchor is set apart from the path, so a "#" in a folder name stays part of the path and
    // does not start a fragment.
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    if (!UrlOpener().Open(url)) {
        Warn(parent, reporter, QStringLiteral("The help document \"%1\" could not be opened.").arg(name));
        return false;
    }
    return true;
}

bool OpenHelpWebPage(const QString& address, QWidget* parent, TMessageReporter* reporter)
{
    // StrictMode makes a malformed address invalid instead of letting QUrl repair it into
    // something the caller did not write.
    const QUrl url(address, QUrl::StrictMode);
    if (!IsWebAddress(url)) {
        Warn(parent, reporter, QStringLiteral("The web page \"%1\" is not an http or https address.").arg(address));
        return false;
    }
    if (!UrlOpener().Open(url)) {
        Warn(parent, reporter, QStringLiteral("The web page \"%1\" could not be opened: no program on this desktop opens web pages.").arg(address));
        return false;
    }
    return true;
}
