// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/SharedChanges.h"

#include "data/Database.h"
#include "data/PostgresSession.h"
#include "data/SqlRun.h"

#include <QRandomGenerator>
#include <QStringList>
#include <atomic>
#include <sqlite3.h>

namespace wzx {

namespace {
// Counts commits over every SQLite connection that countCommitsOf hooked. Relaxed order is enough,
// since only the total is read and nothing else is ordered by it.
std::atomic<quint64> g_commits{0};

// SQLite calls this hook before each commit on a hooked connection. A nonzero return would turn
// that commit into a rollback.
int countCommit(void *)
{
    g_commits.fetch_add(1, std::memory_order_relaxed);
    return 0;   // the commit goes on
}

struct KindWord
{
    SharedChange::Kind kind;
    const char *word;
};
// One table serves both directions, so changeNoticeText and parseChangeNotice agree on every word.
// A kind without an entry would give an empty text.
constexpr KindWord kKindWords[] = {
    {SharedChange::Kind::ImportCommitted, "import"},     {SharedChange::Kind::ImportFileDeleted, "delete"},
    {SharedChange::Kind::DatabaseEmptied, "empty"},      {SharedChange::Kind::DatabaseRestored, "restore"},
    {SharedChange::Kind::ClassViewsRebuilt, "classes"},  {SharedChange::Kind::Unspecified, "data"},
};
} // namespace

QString programToken()
{
    // Drawn once per process, since the static is set on the first call. Written in base 36, the
    // token holds no space and stays one word of the notice.
    static const QString token = QString::number(QRandomGenerator::system()->generate64(), 36);
    return token;
}

QString serverApplicationName() { return QStringLiteral("WZX-Revizi ") + programToken(); }

QString changeNoticeText(const SharedChange &change, const QString &token)
{
    // E.g. {ImportFileDeleted, 42} with the token "k3x" gives "k3x delete 42".
    for (const KindWord &k : kKindWords) {
        if (k.kind == change.kind)
            return QStringLiteral("%1 %2 %3").arg(token, QLatin1String(k.word)).arg(change.id);
    }
    return {};
}

std::optional<ChangeNotice> parseChangeNotice(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    // Only three words with a non-empty token pass. " import 5" splits into an empty first word
    // and is refused.
    if (parts.size() != 3 || parts[0].isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 id = parts[2].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // An id that is no number, or a word outside the table, gives nullopt, so a text that is no
    // notice of these programs is passed over.
    for (const KindWord &k : kKindWords) {
        if (parts[1] == QLatin1String(k.word)) {
            return ChangeNotice{parts[0], {k.kind, id}};
        }
    }
    return std::nullopt;
}

void announceToOtherPrograms(const Database &db, const SharedChange &change)
{
    // A null server handle means a file: nothing is sent, and SQLite's data_version carries the
    // change there.
    pg_conn *server = db.postgresHandle();
    if (!server)
        return;
    const QString text = changeNoticeText(change, programToken());
    try {
        // Channel and text go as bound parameters, so the notice needs no quoting. A server error
        // becomes SqlError, the one type the writers' callers catch.
        PostgresSession(server).exec("select pg_notify($1, $2)", {std::string(kChangeChannel), text.toStdString()});
    } catch (const PostgresError &e) {
        throw SqlError(QString::fromUtf8(e.what()));
    }
}

int otherProgramsConnected(const Database &db)
{
    if (db.engine() != DatabaseEngine::PostgreSql)
        return 0;
    try {
        // distinct counts a program with several connections once, and the own name is left out.
        // Two other programs, one of them with two sessions, give 2.
        return scalar(db, QStringLiteral("select count(distinct application_name) from pg_stat_activity where "
                                         "datname=current_database() and application_name like 'WZX-Revizi %' and "
                                         "application_name<>:OWN"),
                      {{QStringLiteral("OWN"), serverApplicationName()}})
            .toInt();
    } catch (const SqlError &) {
        return 0;   // a server that hides its sessions: the question says nothing more, as on a file
    }
}

void countCommitsOf(sqlite3 *db)
{
    // sqlite3_commit_hook replaces an earlier hook of that connection; a null handle is skipped.
    if (db)
        sqlite3_commit_hook(db, &countCommit, nullptr);
}

quint64 commitsOfThisProgram() { return g_commits.load(std::memory_order_relaxed); }

} // namespace wzx
