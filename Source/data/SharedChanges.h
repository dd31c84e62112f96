// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What this program changes reaches the other programs on the same database, and what they change
// reaches this one (ChangeWatch). Every writer (the import, the deletion of an import file, the emptying,
// the rebuild of the class views) calls announceToOtherPrograms once inside its transaction, just before
// it commits:
//
//   TransactionGuard transaction(db);
//   ... the change ...
//   announceToOtherPrograms(db, {SharedChange::Kind::ImportFileDeleted, fileId});
//   transaction.commit();
//
// On a server the call is a NOTIFY that the server delivers with the commit (and drops with a rollback);
// on a file SQLite itself tells every other connection that something was committed (PRAGMA
// data_version), so the call sends nothing there.
#include <QMetaType>
#include <QString>
#include <optional>

struct sqlite3;

namespace wzx {

class Database;

// A change as the programs on one database tell each other of it.
struct SharedChange
{
    enum class Kind {
        ImportCommitted,    // an import run committed (id: the run, FC_ID)
        ImportFileDeleted,  // an import file went with its truckloads (id: FF_ID)
        DatabaseEmptied,    // every import run went
        DatabaseRestored,   // a backup took the database's place
        ClassViewsRebuilt,  // the class views were built anew from the diameter classes
        Unspecified,        // imported data changed, what is not known (another program on the same file)
    };
    Kind kind = Kind::Unspecified;
    qint64 id = 0;
};

// The server's channel of the programs' change notices.
inline constexpr const char *kChangeChannel = "wzx_revizi_aenderung";

void announceToOtherPrograms(const Database &db, const SharedChange &change);

// This process among the programs on the database: a random word fixed at its start. Its notices carry
// it, so that it does not follow its own changes twice; on a server it is part of the connections'
// application_name ("WZX-Revizi <word>"), by which the programs count each other.
QString programToken();
QString serverApplicationName();

// The other programs connected to the same server database (counted by their application_name); 0 on a
// file, where no sound count exists, and where the server does not tell.
int otherProgramsConnected(const Database &db);

// A notice as it travels: "<token> <kind> <id>"; nullopt for a text that is none.
QString changeNoticeText(const SharedChange &change, const QString &token);
struct ChangeNotice
{
    QString token;
    SharedChange change;
};
std::optional<ChangeNotice> parseChangeNotice(const QString &text);

// The commits of this process on its SQLite connections (counted on every connection DatabaseConnection
// opens): a file's data_version that moved while this count moved too is this program's own change.
void countCommitsOf(sqlite3 *db);
quint64 commitsOfThisProgram();

} // namespace wzx

Q_DECLARE_METATYPE(wzx::SharedChange)
