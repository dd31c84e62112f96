// SPDX-License-Identifier: GPL-3.0-or-later
// Emptying the database and deleting an import file on a receiver's database (bench/support/
// BenchDatabase), each on a fresh copy of it. Beside each, in the same run, its floor:
// - emptying (`EmptyDatabaseWithoutQuestion`: the backup copy, the delete, the compaction, the reopen)
//   beside copying the database file once, and copying it and flushing the copy to the disk (what a
//   backup cannot beat: it must be on the disk before anything is deleted);
// - deleting the first import file of 1,000 truckloads (`deleteImportFile`, in slices with progress)
//   beside its statements as one would type them into the sqlite3 shell (one per table, children
//   first, one transaction, secure delete off, foreign keys on), run directly through the sqlite3 API.
//
//   bench_maintenance CACHE_FOLDER [--truckloads 1000,10000] [--runs 3]
#include "support/BenchDatabase.h"

#include "common/ProgramPaths.h"
#include "data/ImportFileDeletion.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "support/BenchRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace wzx;
using wzx::bench::median;

namespace {

int g_runs = 3;

// Seconds of CPU (user and system) this process has used so far.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The wall and CPU seconds of one piece of work.
struct Took
{
    double wall = 0;
    double cpu = 0;
};

template<typename Work>
Took measured(Work &&work)
{
    const double cpu = cpuSeconds();
    QElapsedTimer t;
    t.start();
    work();
    return {t.nsecsElapsed() / 1e9, cpuSeconds() - cpu};
}

void medianRow(const char *what, int n, const QList<Took> &program, const QList<Took> &floor)
{
    QList<double> pw, pc, fw, fc;
    for (const Took &t : program)
        pw << t.wall, pc << t.cpu;
    for (const Took &t : floor)
        fw << t.wall, fc << t.cpu;
    std::printf("| %s | %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", what, n, median(pw), median(pc), median(fw), median(fc),
                median(pw) / median(fw), median(pc) / median(fc));
}

// A program folder in work holding a copy of the database; returns what the copy took (with `flush`,
// the copy flushed to the disk as well).
Took copyInto(const QString &work, const QString &database, bool flush = false)
{
    QDir().mkpath(work + QStringLiteral("/Database"));
    QDir().mkpath(work + QStringLiteral("/Temp"));
    const QString target = work + QStringLiteral("/Database/WZXReader.mdb");
    QFile::remove(target);
    QFile::remove(target + QLatin1Char('_'));
    const Took took = measured([&] {
        if (!QFile::copy(database, target)) {
            std::fprintf(stderr, "cannot copy %s\n", qUtf8Printable(database));
            std::exit(1);
        }
        if (flush) {
            const int fd = ::open(QFile::encodeName(target).constData(), O_RDWR);
            ::fsync(fd);
            ::close(fd);
        }
    });
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return took;
}

Took emptying(const QString &work)
{
    ProgramPaths::setProgramFolder(work + QLatin1Char('/'));
    TMainDataModule dm;
    QString message;
    if (!dm.open(&message)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
        std::exit(1);
    }
    const Took took = measured([&] {
        const MaintenanceResult result = dm.EmptyDatabaseWithoutQuestion({}, {});
        if (!result.ok)
            std::fprintf(stderr, "%s\n", qUtf8Printable(result.message));
    });
    ProgramPaths::setProgramFolder(QString());
    return took;
}

qint64 firstLargeFile(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("select FF_FF_ID from WZXFILE where FF_ID<>FF_FF_ID group by FF_FF_ID "
                                     "having count(1)>=1000 order by FF_FF_ID limit 1"))
        .toLongLong();
}

Took deletion(const QString &work)
{
    ProgramPaths::setProgramFolder(work + QLatin1Char('/'));
    TMainDataModule dm;
    QString message;
    if (!dm.open(&message))
        std::exit(1);
    const qint64 file = firstLargeFile(dm.database());
    int calls = 0;
    const Took took = measured([&] { deleteImportFile(dm.database(), file, [&](int, int) { ++calls; }); });
    ProgramPaths::setProgramFolder(QString());
    return took;
}

Took deletionFloor(const QString &work)
{
    const QByteArray path = QFile::encodeName(work + QStringLiteral("/Database/WZXReader.mdb"));
    sqlite3 *db = nullptr;
    sqlite3_open(path.constData(), &db);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "select FF_FF_ID from WZXFILE where FF_ID<>FF_FF_ID group by FF_FF_ID "
                           "having count(1)>=1000 order by FF_FF_ID limit 1", -1, &s, nullptr);
    sqlite3_step(s);
    const QByteArray file = QByteArray::number(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    const QByteArray f = "(select FF_ID from WZXFILE where FF_FF_ID=" + file + ")";
    const QByteArray script = "PRAGMA foreign_keys=ON; PRAGMA secure_delete=OFF; begin immediate;"
                              "delete from NODEDATA where ND_N_ID in (select N_ID from NODE where N_FF_ID in " + f + ");"
                              "delete from NODE where N_FF_ID in " + f + ";"
                              "delete from XMLVERMESSSAGE where XVS_FF_ID in " + f + ";"
                              "delete from XMLVERMESSIND where XVI_FF_ID in " + f + ";"
                              "delete from PRUEFBEFUND where PB_FF_ID in " + f + ";"
                              "delete from PRUEFFUHRE where PF_FF_ID in " + f + ";"
                              "delete from FUHRKOPF where FK_FF_ID in " + f + ";"
                              "delete from PRUEFSUMME where PS_FF_ID in " + f + ";"
                              "delete from DATEIFUHREN where DF_FF_ID=" + file + ";"
                              "delete from WZXFILE where FF_FF_ID=" + file + "; commit;";
    const Took took = measured([&] {
        if (sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    });
    sqlite3_close(db);
    return took;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<bench::BenchArguments> read =
        bench::readBenchArguments(app.arguments(), "bench_maintenance CACHE_FOLDER [--truckloads 1000,10000] [--runs 3]", g_runs);
    if (!read)
        return 2;
    g_runs = read->runs;
    return bench::measureSizes(*read,
                               "| step | truckloads | program s | program CPU s | floor s | floor CPU s | ratio | CPU ratio |\n"
                               "|---|---|---|---|---|---|---|---|\n",
                               [](const QString &cache, int n) {
                                   const QString folder = bench::provideSawmillDatabase(cache, n, 100);
                                   if (folder.isEmpty())
                                       return 1;
                                   const QString database = folder + QStringLiteral("Database/WZXReader.mdb");
                                   QTemporaryDir work(QDir(cache).absoluteFilePath(QStringLiteral("work-XXXXXX")));
                                   QList<Took> copies, flushedCopies, empties, deletes, floors;
                                   for (int i = 0; i < g_runs; ++i) {
                                       copies << copyInto(work.path(), database);
                                       flushedCopies << copyInto(work.path(), database, true);
                                       empties << emptying(work.path());
                                       copyInto(work.path(), database);
                                       deletes << deletion(work.path());
                                       copyInto(work.path(), database);
                                       floors << deletionFloor(work.path());
                                   }
                                   medianRow("empty --yes (backup, delete, compact) beside a file copy", n, empties, copies);
                                   medianRow("empty --yes beside a file copy flushed to the disk", n, empties, flushedCopies);
                                   medianRow("delete an import file of 1,000 truckloads beside its statements", n, deletes, floors);
                                   std::fflush(stdout);
                                   return 0;
                               });
}
