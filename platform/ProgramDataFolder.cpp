/*
 * Resolves a data folder name against the program's folder with one disk probe per call and no
 * cached result.
 */
#include "platform/ProgramDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString DataFolderOfProgramIn(const QString& programFolder, const QString& name)
{
    const QDir folder(programFolder);
    const QString beside = QDir::cleanPath(folder.filePath(name));
    // A plain file of that name is not enough and leads to the share path.
    if (QFileInfo(beside).isDir())
        return beside;
    return QDir::cleanPath(folder.filePath(QStringLiteral("../share/veltrop/") + name));
}

QString ProgramDataFolder(const QString& name)
{
    return DataFolderOfProgramIn(QCoreApplication::applicationDirPath(), name);
}
