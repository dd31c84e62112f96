// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/DatabaseDiagnosis.h"

#include "data/BusyWait.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wzx {

namespace {

DatabaseDiagnosis problem(DatabaseProblem kind, const QString &what, const QString &path, const QString &detail)
{
    QString message = what + QStringLiteral("\n\n[") + path + QLatin1Char(']');
    if (!detail.isEmpty())
        message += QStringLiteral("\n\n") + detail;
    return {kind, message};
}

DatabaseDiagnosis damaged(const QString &path, const QString &detail)
{
    return problem(DatabaseProblem::Damaged, QStringLiteral("Die Datenbank ist beschädigt: die Datei ist keine Datenbank."),
                   path, detail);
}

quint32 bigEndian(const unsigned char *p, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The 100 bytes of the file header: the magic text, the page size and the page count it states.
// *shorter tells a file shorter than its header says from the other problems.
DatabaseDiagnosis checkHeader(const QString &path, int fd, qint64 size, bool *shorter)
{
    *shorter = false;
    if (size == 0)
        return damaged(path, QStringLiteral("Die Datei ist leer (0 Byte)."));
    unsigned char header[100];
    const ssize_t n = ::pread(fd, header, sizeof header, 0);
    if (n < 0)
        return problem(DatabaseProblem::NotWritable, QStringLiteral("Die Datenbank kann nicht gelesen werden."), path,
                       systemError(errno));
    if (n < 100 || std::memcmp(header, "SQLite format 3", 16) != 0)
        return damaged(path, QStringLiteral("Die Datei beginnt nicht wie eine SQLite-Datenbank (%1 Byte).").arg(size));
    qint64 pageSize = bigEndian(header + 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return damaged(path, QStringLiteral("Die Seitengröße im Kopf der Datei ist ungültig (%1).").arg(pageSize));
    // The page count in the header is valid when the change counter matches "version-valid-for".
    const quint32 pages = bigEndian(header + 28, 4);
    const bool countValid = pages > 0 && bigEndian(header + 24, 4) == bigEndian(header + 92, 4);
    if (countValid && size < pageSize * pages) {
        *shorter = true;
        return damaged(path, QStringLiteral("Die Datei ist abgeschnitten: %1 von %2 Byte.").arg(size).arg(pageSize * pages));
    }
    return {};
}

// A log or journal with content beside the file: another program has written, or writes, the file.
bool anotherProgramWrites(const QString &path)
{
    return QFileInfo(path + QStringLiteral("-wal")).size() > 0 || QFileInfo(path + QStringLiteral("-journal")).size() > 0;
}

} // namespace

DatabaseDiagnosis checkDatabaseFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {DatabaseProblem::Missing, QStringLiteral("Datenbank nicht gefunden!\n\n[") + path + QLatin1Char(']')};
        return problem(DatabaseProblem::NotWritable, QStringLiteral("Die Datenbank kann nicht gelesen werden."), path,
                       systemError(errno));
    }
    if (!S_ISREG(st.st_mode))
        return damaged(path, QStringLiteral("Unter diesem Namen liegt keine Datei, sondern ein Ordner oder ein Gerät."));
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return problem(DatabaseProblem::NotWritable, QStringLiteral("Die Datenbank kann nicht gelesen werden."), path,
                       systemError(errno));
    bool shorter = false;
    DatabaseDiagnosis header = checkHeader(path, fd, st.st_size, &shorter);
    // Another program that writes the file (a checkpoint of its log, a transaction with the rollback
    // journal) writes the first page, with the new page count, before the pages that make the file
    // that long: its size and its header then disagree for a moment. Only a file that stays shorter
    // than its header says while no log or journal lies beside it is truncated; otherwise SQLite's own
    // reading judges it when it is opened.
    for (int look = 0; shorter && look < 3; ++look) {
        if (anotherProgramWrites(path)) {
            header = {};
            break;
        }
        ::usleep(100000);
        struct stat now;
        if (::fstat(fd, &now) == 0)
            header = checkHeader(path, fd, now.st_size, &shorter);
    }
    ::close(fd);
    if (!header.usable())
        return header;
    // The program writes (imports, edits, the connect step): a file or folder it cannot write is told at
    // once. The folder holds the journal of every transaction.
    if (::access(name.constData(), W_OK) != 0)
        return problem(DatabaseProblem::NotWritable, QStringLiteral("Die Datenbank kann nicht geschrieben werden."), path,
                       QStringLiteral("Die Datei ist schreibgeschützt: %1").arg(systemError(errno)));
    const QString folder = QFileInfo(path).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return problem(DatabaseProblem::NotWritable, QStringLiteral("Die Datenbank kann nicht geschrieben werden."), path,
                       QStringLiteral("Im Ordner %1 kann nicht geschrieben werden: %2").arg(folder, systemError(errno)));
    return {};
}

DatabaseDiagnosis diagnoseOpenFailure(const QString &path, int sqliteErrorCode, const QString &detail)
{
    switch (sqliteErrorCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return problem(DatabaseProblem::InUse,
                       QStringLiteral("Die Datenbank wird von einem anderen Programm benutzt und ist gesperrt."), path, detail);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return problem(DatabaseProblem::NotWritable, QStringLiteral("Die Datenbank kann nicht geschrieben werden."), path,
                       detail);
    case SQLITE_NOTADB:
        return damaged(path, detail);
    default:
        break;
    }
    // Damage or a schema that is not this program's: an integrity check tells them apart.
    sqlite3 *db = nullptr;
    QStringList findings;
    int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    if (code == SQLITE_OK) {
        installBusyWait(db);
        code = sqlite3_prepare_v2(db, "PRAGMA quick_check(5)", -1, &statement, nullptr);
    }
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW)
            findings << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    const QString engine = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (code != SQLITE_DONE) {
        if ((code & 0xff) == SQLITE_BUSY)
            return diagnoseOpenFailure(path, code, engine);
        if ((code & 0xff) != SQLITE_CORRUPT && (code & 0xff) != SQLITE_NOTADB)
            return problem(DatabaseProblem::Damaged, QStringLiteral("Die Datenbank kann nicht geprüft werden."), path,
                           engine);
        findings << engine;
    }
    if (findings != QStringList{QStringLiteral("ok")})
        return problem(DatabaseProblem::Damaged,
                       QStringLiteral("Die Datenbank ist beschädigt: die Prüfung der Datenbank ist fehlgeschlagen."), path,
                       detail + QStringLiteral("\n") + findings.join(QLatin1Char('\n')));
    return problem(DatabaseProblem::Damaged,
                   QStringLiteral("Die Datenbank ist beschädigt: ihr fehlen Tabellen oder Spalten dieses Programms."), path,
                   detail);
}

int exitCodeFor(DatabaseProblem problem)
{
    switch (problem) {
    case DatabaseProblem::None:
        return 0;
    case DatabaseProblem::Missing:
        return 3;
    case DatabaseProblem::InUse:
        return 4;
    case DatabaseProblem::NotWritable:
        return 5;
    case DatabaseProblem::Damaged:
        return 6;
    }
    return 1;
}

} // namespace wzx
