/*
 * Splits SQL scripts into single statements and runs them through the Firebird client library, to
 * build a new database file or to change an existing one. CreateDatabaseFromSchema passes each
 * script through SplitSqlScript, puts runs of row statements into a shared transaction and other
 * statements into one of their own, then attaches once more to set the write mode and renames the
 * finished file. TCreatedDatabase holds the attachment and the open row transaction, so an
 * exception on the way still releases them.
 */
#include "settings/SchemaScript.h"

#include "platform/ProgramDataFolder.h"

#include "platform/PlainText.h"
#include "platform/TerminationSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <ibase.h>

namespace {

// `word` must be given in upper case, since only `text` is converted. The character after the word
// may not be a letter or digit, so "SETTINGS" does not match "SET" while "SET TERM" does.
bool StartsWithWordCI(std::string_view text, std::string_view word)
{
    if (text.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    return text.size() == word.size() || !std::isalnum(static_cast<unsigned char>(text[word.size()]));
}

} // namespace

std::vector<std::string> SplitSqlScript(std::string_view script)
{
    std::vector<std::string> statements;
    std::string terminator = ";";
    std::string current;
    size_t i = 0;
    // Ends the statement gathered so far. It also runs once after the loop, so a last statement
    // without a terminator still counts.
    auto finish = [&] {
        std::string stmt(TrimSpaces(current));
        current.clear();
        if (stmt.empty())
            return;
        if (StartsWithWordCI(stmt, "SET")) {
            std::string_view rest = std::string_view(stmt).substr(3);
            while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
                rest.remove_prefix(1);
            if (StartsWithWordCI(rest, "TERM")) {
                // In "SET TERM ^ ;" the old ";" has already ended the statement, which leaves "^"
                // as the new terminator; later "SET TERM ; ^" is ended by "^" and brings ";" back.
                std::string t(TrimSpaces(rest.substr(4)));
                if (!t.empty())
                    terminator = t;
                return;
            }
        }
        // Only a bare COMMIT is dropped, because the callers commit by themselves; COMMIT followed
        // by other words is kept as a statement.
        if (StartsWithWordCI(stmt, "COMMIT") && TrimSpaces(std::string_view(stmt).substr(6)).empty())
            return;
        statements.push_back(std::move(stmt));
    };
    while (i < script.size()) {
        const char c = script[i];
        // Stops at the line feed without skipping it, so it goes into `current` and keeps the
        // words of the two lines apart.
        if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            while (i < script.size() && script[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            size_t end = script.find("*/", i + 2);
            i = end == std::string_view::npos ? script.size() : end + 2;
            current += ' ';
            continue;
        }
        // Quotes are handled before the terminator test below, so the semicolon in 'a;b' is plain
        // text. An unclosed quote takes in the rest of the script.
        if (c == '\'' || c == '"') {
            // A quoted string or identifier; a doubled quote stands for itself.
            current += c;
            ++i;
            while (i < script.size()) {
                current += script[i];
                if (script[i] == c) {
                    if (i + 1 < script.size() && script[i + 1] == c) {
                        current += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        if (script.compare(i, terminator.size(), terminator) == 0) {
            // The position moves on before finish() is called, because finish() may replace
            // `terminator` with one of another length.
            i += terminator.size();
            finish();
            continue;
        }
        current += c;
        ++i;
    }
    finish();
    return statements;
}

std::vector<QString> SchemaScripts(const QString& schemaFolder)
{
    QDir dir(schemaFolder);
    std::vector<QString> files;
    // The name order is also the run order, so a script that needs tables of another must sort
    // after it.
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files.push_back(dir.filePath(name));
    return files;
}

QString DefaultSchemaFolder()
{
    return ProgramDataFolder(QStringLiteral("db"));
}

namespace {

std::string StatusText(const ISC_STATUS* status)
{
    std::string text;
    char buffer[1024];
    const ISC_STATUS* p = status;
    // Each call writes one message and moves p to the next, until 0 marks the end of the status
    // vector; two messages come out as "first; second".
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!text.empty())
            text += "; ";
        text += buffer;
    }
    return text.empty() ? std::string("unknown database error") : text;
}

// One parameter item is a tag, a length byte and the value. The single length byte is why the
// value is cut at 255 bytes.
void AddDpbText(std::string& dpb, char tag, const std::string& value)
{
    const size_t n = std::min<size_t>(value.size(), 255);
    dpb += tag;
    dpb += static_cast<char>(n);
    dpb.append(value, 0, n);
}

void AddDpbInt(std::string& dpb, char tag, unsigned value)
{
    dpb += tag;
    dpb += static_cast<char>(4);
    // Lowest byte first, as the client library expects: 16384 (0x4000) goes in as 00 40 00 00.
    for (int k = 0; k < 4; ++k)
        dpb += static_cast<char>((value >> (8 * k)) & 0xff);
}

std::string AttachDpb(const TDatabaseParameters& params)
{
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    AddDpbText(dpb, isc_dpb_user_name, params.userName.toStdString());
    if (!params.password.isEmpty())
        AddDpbText(dpb, isc_dpb_password, params.password.toStdString());
    AddDpbText(dpb, isc_dpb_lc_ctype, "UTF8");
    return dpb;
}

// Owns an attachment made through the client library; detaches on every path.
class TCreatedDatabase {
public:
    // An empty tag that tells the attaching constructor from the creating one, whose other
    // arguments are the same.
    struct Attach {};
    // forcedWrites >= 0 sets the file's write mode (1: every page write synchronous).
    TCreatedDatabase(Attach, const std::string& file, const TDatabaseParameters& params, int forcedWrites = -1)
    {
        std::string dpb = AttachDpb(params);
        if (forcedWrites >= 0)
            AddDpbInt(dpb, isc_dpb_force_write, static_cast<unsigned>(forcedWrites));
        ISC_STATUS_ARRAY status{};
        const bool failed = isc_attach_database(status, 0, file.c_str(), &db_, static_cast<short>(dpb.size()), dpb.data());
        ReclaimTerminationSignals(); // the ending signals stay blocked past the engine's set-up
        // A constructor that throws gets no destructor call; that leaks nothing here, as no
        // attachment was made.
        if (failed)
            throw TDatabaseError("Cannot open the database: " + StatusText(status));
    }
    TCreatedDatabase(const std::string& file, const TDatabaseParameters& params)
    {
        std::string dpb(1, static_cast<char>(isc_dpb_version1));
        AddDpbText(dpb, isc_dpb_user_name, params.userName.toStdString());
        if (!params.password.isEmpty())
            AddDpbText(dpb, isc_dpb_password, params.password.toStdString());
        AddDpbText(dpb, isc_dpb_set_db_charset, "UTF8");
        AddDpbText(dpb, isc_dpb_lc_ctype, "UTF8");
        AddDpbInt(dpb, isc_dpb_sql_dialect, 3);
        AddDpbInt(dpb, isc_dpb_page_size, 16384);
        // Built without waiting for the disk at every commit: a file cut short by a crash
        // is never renamed into place. CreateDatabaseFromSchema turns the synchronous
        // writes of every later run on before the rename.
        AddDpbInt(dpb, isc_dpb_force_write, 0);
        ISC_STATUS_ARRAY status{};
        const bool failed = isc_create_database(status, 0, file.c_str(), &db_, static_cast<short>(dpb.size()), dpb.data(), 0);
        ReclaimTerminationSignals();
        if (failed)
            throw TDatabaseError("Cannot create the database: " + StatusText(status));
    }
    ~TCreatedDatabase() { Detach(); }
    void Detach()
    {
        // An open transaction would make the detach fail, so rows not yet committed are rolled
        // back first. Both handles are zeroed, so the destructor's call after an explicit Detach
        // does nothing.
        if (rows_) {
            ISC_STATUS_ARRAY ignored{};
            isc_rollback_transaction(ignored, &rows_);
            rows_ = 0;
        }
        if (db_) {
            ISC_STATUS_ARRAY status{};
            isc_detach_database(status, &db_);
            db_ = 0;
        }
    }
    void Execute(const std::string& statement)
    {
        ISC_STATUS_ARRAY status{};
        isc_tr_handle tr = 0;
        if (isc_start_transaction(status, &tr, 1, &db_, 0, nullptr))
            throw TDatabaseError(StatusText(status));
        // Length 0 says that the statement ends at its null byte, and 3 is the SQL dialect, the
        // same one the database is created with.
        if (isc_dsql_execute_immediate(status, &db_, &tr, 0, statement.c_str(), 3, nullptr)) {
            std::string message = StatusText(status);
            // The rollback gets a status array of its own, and its outcome is ignored so that the
            // caller sees the statement's error.
            ISC_STATUS_ARRAY ignored{};
            isc_rollback_transaction(ignored, &tr);
            throw TDatabaseError(message);
        }
        // Firebird carries out much of a metadata change at commit, so a faulty statement may fail
        // only here.
        if (isc_commit_transaction(status, &tr))
            throw TDatabaseError(StatusText(status));
    }
    // Rows written together: one transaction for a run of data statements, committed by
    // CommitRows (or rolled back with the attachment on an error).
    void ExecuteRow(const std::string& statement)
    {
        ISC_STATUS_ARRAY status{};
        // The transaction starts with the first row of a run and is reused until CommitRows. A
        // failing row below undoes the earlier rows of the same run too.
        if (!rows_ && isc_start_transaction(status, &rows_, 1, &db_, 0, nullptr))
            throw TDatabaseError(StatusText(status));
        if (isc_dsql_execute_immediate(status, &db_, &rows_, 0, statement.c_str(), 3, nullptr)) {
            std::string message = StatusText(status);
            ISC_STATUS_ARRAY ignored{};
            isc_rollback_transaction(ignored, &rows_);
            rows_ = 0;
            throw TDatabaseError(message);
        }
    }
    void CommitRows()
    {
        if (!rows_)
            return;
        ISC_STATUS_ARRAY status{};
        const bool failed = isc_commit_transaction(status, &rows_);
        rows_ = 0;
        if (failed)
            throw TDatabaseError(StatusText(status));
    }

private:
    // The client library wants a zero handle when it attaches or creates; here zero also means
    // that there is nothing to detach.
    isc_db_handle db_ = 0;
    isc_tr_handle rows_ = 0;
};

// A statement that only writes rows (no metadata): such statements of a script share one
// transaction; every other statement is committed on its own, so the next one sees it.
bool WritesRowsOnly(const std::string& statement)
{
    for (const char* word : {"INSERT", "UPDATE", "DELETE"})
        if (StartsWithWordCI(statement, word))
            return true;
    return false;
}

} // namespace

void CreateDatabaseFromSchema(const QString& path, const QString& schemaFolder, const TDatabaseParameters& params)
{
    PrepareEmbeddedEnvironment();
    if (QFileInfo::exists(path))
        throw TDatabaseError("The database file already exists: " + path.toStdString());
    const std::vector<QString> scripts = SchemaScripts(schemaFolder);
    if (scripts.empty())
        throw TDatabaseError("No database schema (*.sql) found in " + schemaFolder.toStdString());

    const QString building = path + QStringLiteral(".creating");
    // A file left by a run that was cut off would make the create call fail.
    QFile::remove(building);
    try {
        TCreatedDatabase db(QFile::encodeName(building).toStdString(), params);
        for (const QString& script : scripts) {
            QFile file(script);
            if (!file.open(QIODevice::ReadOnly))
                throw TDatabaseError("Cannot read " + script.toStdString());
            const QByteArray text = file.readAll();
            std::string current;
            try {
                for (const std::string& statement : SplitSqlScript(std::string_view(text.constData(), text.size()))) {
                    // Remembered outside the inner loop so that the catch below can quote the
                    // statement that failed.
                    current = statement;
                    if (WritesRowsOnly(statement)) {
                        db.ExecuteRow(statement);
                        continue;
                    }
                    // Ends the open run before a statement that gets its own transaction, which
                    // would not see uncommitted rows. INSERT, INSERT, CREATE INDEX thus commits
                    // both rows together and then builds the index.
                    db.CommitRows();
                    db.Execute(statement);
                }
                // Rows do not stay open from one script to the next. The label keeps a failing
                // commit from being blamed on the last statement.
                current = "COMMIT";
                db.CommitRows();
            } catch (const TDatabaseError& e) {
                throw TDatabaseError(QFileInfo(script).fileName().toStdString() + ": " + e.what() +
                                     "\nStatement: " + current.substr(0, 200));
            }
        }
        db.Detach();
        // This second attachment exists only to store the write mode in the file. It is closed at
        // once, so nothing of ours holds the file during the rename.
        TCreatedDatabase(TCreatedDatabase::Attach{}, QFile::encodeName(building).toStdString(), params, 1).Detach();
    } catch (...) {
        // The attachment was already released while the exception left the try block, so the file
        // is closed when it is removed.
        QFile::remove(building);
        throw;
    }
    // QFile::rename does not overwrite, so a file that appeared under `path` during the build is
    // kept and the new one is discarded.
    if (!QFile::rename(building, path)) {
        QFile::remove(building);
        throw TDatabaseError("Cannot move the new database into place: " + path.toStdString());
    }
}

void ExecuteStatements(const QString& path, const TDatabaseParameters& params, const std::vector<std::string>& statements)
{
    PrepareEmbeddedEnvironment();
    TCreatedDatabase db(TCreatedDatabase::Attach{}, QFile::encodeName(path).toStdString(), params);
    // Statements before a failing one stay committed; there is no undo for the list as a whole.
    for (const std::string& statement : statements)
        db.Execute(statement);
    db.Detach();
}
