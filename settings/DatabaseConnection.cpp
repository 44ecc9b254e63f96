#include "settings/DatabaseConnection.h"

#include "platform/TerminationSignals.h"

#include <QDir>
#include <QSqlError>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::string DatabaseErrorText(const QSqlError& error)
{
    QString text;
    for (QString part : {error.databaseText().trimmed(), error.driverText().trimmed()}) {
        if (part.isEmpty() || text.contains(part))
            continue;
        if (!part.endsWith(QLatin1Char('.')))
            part += QLatin1Char('.');
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += part;
    }
    return text.toStdString();
}

TDatabaseParameters TDatabaseParameters::FromEnvironment()
{
    TDatabaseParameters p;
    if (const char* user = std::getenv("VELTROP_DB_USER"); user && *user)
        p.userName = QString::fromLocal8Bit(user);
    if (const char* password = std::getenv("VELTROP_DB_PASSWORD"))
        p.password = QString::fromLocal8Bit(password);
    return p;
}

TDatabaseParameters TDatabaseParameters::ForDatabase(const QString& path) const
{
    TDatabaseParameters p = *this;
    p.database = path;
    return p;
}

namespace {

// A folder we own, not a link, not open to others.
bool IsPrivateFolder(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

} // namespace

void PrepareEmbeddedEnvironment()
{
    const char* lock = std::getenv("FIREBIRD_LOCK");
    if (lock && *lock)
        return;
    std::string folder = QDir::tempPath().toStdString() + "/veltrop-firebird-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        folder.clear();
    if (!folder.empty() && !IsPrivateFolder(folder)) {
        // Someone else's folder or a link under the shared name: use a fresh private one.
        std::string templ = QDir::tempPath().toStdString() + "/veltrop-firebird-XXXXXX";
        folder = ::mkdtemp(templ.data()) ? templ : std::string();
    }
    if (!folder.empty())
        ::setenv("FIREBIRD_LOCK", folder.c_str(), 1);
}

TDatabaseConnection::TDatabaseConnection(TDatabaseParameters params) : params_(std::move(params))
{
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("veltrop-db-%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name_);
    db.setDatabaseName(params_.database);
    db.setUserName(params_.userName);
    db.setPassword(params_.password);
    // UTF8 on the wire: texts (with their apostrophes and non-ASCII letters) travel unchanged.
    QString options = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
    if (!params_.role.isEmpty())
        options += QStringLiteral(";ISC_DPB_SQL_ROLE_NAME=") + params_.role;
    db.setConnectOptions(options);
}

TDatabaseConnection::~TDatabaseConnection()
{
    Close();
    QSqlDatabase::removeDatabase(name_);
}

void TDatabaseConnection::Open()
{
    PrepareEmbeddedEnvironment();
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.isValid())
        throw TDatabaseError("The database driver QIBASE is not available");
    if (db.isOpen())
        return;
    const bool opened = db.open();
    // The engine installs its own handlers of the ending signals at its first attachment;
    // they never run while the signals stay blocked in every thread (the program reads
    // them on its GUI thread and closes the database in order instead).
    ReclaimTerminationSignals();
    if (!opened)
        throw TDatabaseError(DatabaseErrorText(db.lastError()));
}

void TDatabaseConnection::Close()
{
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isValid() && db.isOpen())
        db.close();
}

bool TDatabaseConnection::IsOpen() const
{
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    return db.isValid() && db.isOpen();
}

QSqlDatabase TDatabaseConnection::Database() const
{
    return QSqlDatabase::database(name_, false);
}
