#pragma once
// The connection to the settings database VELTROP.FDB through Firebird 3 embedded
// (the client library's Engine12 provider opens the file in-process; no server runs).
// GUI-free: Qt Core and Qt Sql (driver QIBASE) only.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <stdexcept>
#include <string>

// A failed database operation; what() carries the database's own message.
class TDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A database error as one text: the engine's message, then the driver's, each ended with a
// full stop (Qt's own text runs the two together: "… is not a valid database Error opening
// database").
std::string DatabaseErrorText(const QSqlError& error);

// The file name the program opens in its working folder.
inline constexpr const char* kDatabaseFileName = "VELTROP.FDB";

// Connection parameters of every connection of the program (main, migration, dialogs).
// The user name and password are deployment settings read from the environment:
// VELTROP_DB_USER (default "SYSDBA") and VELTROP_DB_PASSWORD (default empty; embedded
// access does not check it). The password is never logged or shown.
struct TDatabaseParameters {
    QString database = QString::fromLatin1(kDatabaseFileName); // bare name: the working folder
    QString userName = QStringLiteral("SYSDBA");
    QString password;
    QString role = QStringLiteral("RoleName");
    int sqlDialect = 3;

    static TDatabaseParameters FromEnvironment();
    // The same parameters for another database file (a full path, as the migration uses).
    TDatabaseParameters ForDatabase(const QString& path) const;
};

// Makes the embedded engine usable for the current user with no manual step: unless
// FIREBIRD_LOCK is already set, points it at a private per-user lock folder (the engine's
// default /tmp/firebird belongs to whoever created it first). Must run before the first
// attachment of the process; every open and create below calls it.
void PrepareEmbeddedEnvironment();

// One named Qt SQL connection. Not copyable; closes and removes itself on destruction.
// Writes outside an explicit transaction commit at once.
class TDatabaseConnection {
public:
    explicit TDatabaseConnection(TDatabaseParameters params);
    ~TDatabaseConnection();
    TDatabaseConnection(const TDatabaseConnection&) = delete;
    TDatabaseConnection& operator=(const TDatabaseConnection&) = delete;

    // Opens the connection (no-op when open). Throws TDatabaseError with the driver's message.
    void Open();
    void Close();
    bool IsOpen() const;

    // The Qt handle; valid while this object lives.
    QSqlDatabase Database() const;
    const TDatabaseParameters& Parameters() const { return params_; }

private:
    TDatabaseParameters params_;
    QString name_;
};
