#pragma once
// Where the program's read-only data folders (the database schema "db", the help
// documents "help") are found. In the build tree they sit beside the program; in an
// installed tree the program is "<prefix>/bin/Veltrop" and they are under
// "<prefix>/share/veltrop". The current folder is never searched.
#include <QString>

// "<programFolder>/<name>" when that is a folder, else
// "<programFolder>/../share/veltrop/<name>" (cleaned), whether or not it exists, so the
// caller's message names the place that was expected. `name` is one of our fixed folder
// names. The result is absolute when `programFolder` is.
QString DataFolderOfProgramIn(const QString& programFolder, const QString& name);

// DataFolderOfProgramIn for the running program's own folder
// (QCoreApplication::applicationDirPath()); needs the application object.
QString ProgramDataFolder(const QString& name);
