#pragma once

#include "server/store/keptquery.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <unordered_map>

// The school's database connection: the embedded SQLite file, or a PostgreSQL server named
// "postgresql://user[:password]@host[:port]/dbname". Opens (and on first use creates the
// schema) and runs parameterised statements, raising AppError with the engine's message on
// failure. Each thread uses its own connection.
class SchoolDatabase {
public:
    explicit SchoolDatabase(const QString &location);
    ~SchoolDatabase();
    SchoolDatabase(const SchoolDatabase &) = delete;
    SchoolDatabase &operator=(const SchoolDatabase &) = delete;

    // Runs one statement with positional "?" parameters and returns the active query.
    QSqlQuery run(const QString &sql, const QVariantList &binds = {});
    // The same through a statement kept prepared for the statement's next run (SQLite; the
    // statements a request runs every time).
    KeptQuery runKept(const QString &sql, const QVariantList &binds = {});
    // The first column of the first row, or an invalid value when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &binds = {});
    // The next free key of a table (the server assigns keys so the SQL stays portable).
    qint64 nextId(const QString &table, const QString &keyColumn);
    bool isEmpty();
    // Gathers the statistics the query planner chooses indexes by (after bulk changes).
    void refreshStatistics();

    bool isPostgres() const { return m_postgres; }
    // Whether the location names a PostgreSQL server rather than a file.
    static bool IsPostgresLocation(const QString &location);

    void begin();
    // A read-only transaction: every statement until commit or rollback reads one snapshot.
    void beginRead();
    void commit();
    void rollback();
    QSqlDatabase &connection() { return m_db; }

private:
    void openSqlite(const QString &file);
    void openPostgres(const QString &url);
    void createSchemaIfMissing();
    void addSchemaAdditionsIfMissing();

    void releaseWriter();
    QSqlQuery execute(const QString &sql, const QVariantList &binds);
    bool connectionLost();
    void reconnect();

    QString m_connectionName;
    QSqlDatabase m_db;
    bool m_postgres = false;
    struct Kept {
        QSqlQuery query;
        bool busy = false;
    };
    std::unordered_map<QString, std::unique_ptr<Kept>> m_kept;
    QMutex *m_writers = nullptr; // SQLite: one writer of the file in this process at a time
    bool m_writing = false;
    bool m_inTransaction = false;
    bool m_lost = false; // PostgreSQL: the connection no longer answers
};

// Rolls back an open transaction unless it was committed (exception safety for applies).
class Transaction {
public:
    explicit Transaction(SchoolDatabase &db) : m_db(db) { m_db.begin(); }
    ~Transaction();
    void commit();

private:
    SchoolDatabase &m_db;
    bool m_done = false;
};

// A snapshot for statements that must agree with each other; ended when it goes out of scope.
class ReadTransaction {
public:
    explicit ReadTransaction(SchoolDatabase &db) : m_db(db) { m_db.beginRead(); }
    ~ReadTransaction() { m_db.rollback(); }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    SchoolDatabase &m_db;
};
