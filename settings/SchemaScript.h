#pragma once
// Creating a fresh settings database from the schema scripts in db/ (beside the program
// in the build tree, under share/veltrop in an installed tree), with no outside tool: the scripts are split into statements here and run
// through the Firebird client library.
#include "settings/DatabaseConnection.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

// Splits an isql-style script into statements: ";" ends a statement unless SET TERM
// changed the terminator (procedure and trigger bodies); comments are dropped; quoted
// strings and identifiers are kept whole. SET TERM and COMMIT lines yield no statement.
std::vector<std::string> SplitSqlScript(std::string_view script);

// The schema scripts of a folder: every *.sql file, in file-name order.
std::vector<QString> SchemaScripts(const QString& schemaFolder);

// The schema folder: "db" beside the program when it exists, else
// "<program folder>/../share/veltrop/db" (platform/ProgramDataFolder.h).
QString DefaultSchemaFolder();

// Creates the database file `path` (dialect 3, default character set UTF8) and runs every
// statement of the scripts: each metadata statement committed on its own, each run of
// row statements (INSERT, UPDATE, DELETE) in one transaction; built without synchronous
// writes, which are turned on before the file is put in place. The file is built under a temporary
// name in the same folder and renamed into place only when every statement succeeded, so a
// failure never leaves a half-built database under `path`. An existing `path` is refused.
// Throws TDatabaseError naming the failing statement.
void CreateDatabaseFromSchema(const QString& path, const QString& schemaFolder, const TDatabaseParameters& params);

// Runs statements (DDL included) on an existing database, each committed on its own, over
// an attachment of its own. For schema changes, which the Qt driver does not commit.
// Throws TDatabaseError at the first failing statement.
void ExecuteStatements(const QString& path, const TDatabaseParameters& params, const std::vector<std::string>& statements);
