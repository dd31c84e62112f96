// SPDX-License-Identifier: GPL-3.0-or-later
// The import into a PostgreSQL server (COPY for nodes, values and measurement rows) beside the import
// into the SQLite file, in one run: the same generated document, the same checks, one transaction each;
// the server's floor is the same NODEDATA rows sent with one COPY into the real table, beside variants
// of it that each leave out one part of the server's work (the key check, an index), and the CPU time
// of the program and of the server backend for each.
//
//   scripts/pg-test-cluster start /tmp/bench-pg.state
//   bench_import_server "$(scripts/pg-test-cluster url /tmp/bench-pg.state)" [--truckloads N] [--runs N]
//   scripts/pg-test-cluster stop /tmp/bench-pg.state
//
// The URL names a server database the benchmark may create databases from (each measurement gets a
// new one, made as "database init" makes it, and dropped afterwards).
#include "common/ProgramPaths.h"
#include "data/Database.h"
#include "data/MainDataModule.h"
#include "data/PostgresSession.h"
#include "data/ServerSchema.h"
#include "import/ImportRun.h"
#include "import/SampleDocument.h"
#include "support/BenchServer.h"
#include "support/SilentFeedback.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <vector>

using namespace wzx;
using bench::SilentFeedback;
using bench::serverConnection;

namespace {

long long countValues(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select count(*) from NODEDATA")) && q.next() ? q.value(0).toLongLong() : -1;
}

// CPU seconds (user + system) of this process and of a server backend of the same machine.
double ownCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double backendCpuSeconds(long long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

long long backendPid(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select pg_backend_pid()")) && q.next() ? q.value(0).toLongLong() : 0;
}

struct Measured
{
    double seconds = 0;
    long long values = 0;
    double clientCpu = 0;   // this program's CPU seconds
    double serverCpu = 0;   // the server backend's CPU seconds (0 for the file)
};

Measured timedImport(const Database &db, const ImportLists &lists, const QString &document, long long serverPid = 0)
{
    SilentFeedback feedback;
    ImportRun run(db, lists, feedback);
    const double client = ownCpuSeconds();
    const double server = serverPid ? backendCpuSeconds(serverPid) : 0;
    QElapsedTimer timer;
    timer.start();
    if (!run.run([&] { run.ImportFile(document); })) {
        std::fprintf(stderr, "the import failed\n");
        return {};
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double clientCpu = ownCpuSeconds() - client;
    const double serverCpu = serverPid ? backendCpuSeconds(serverPid) - server : 0;
    return {seconds, countValues(db), clientCpu, serverCpu};
}

// The floors: as many NODEDATA rows as the import wrote, under one node, by one COPY. The first is the
// work the server cannot be spared (every value's key checked against its node, the table's indexes
// kept); the others leave out one part of it inside the transaction, which is then rolled back, to
// show what that part costs.
struct Floor
{
    const char *name;
    const char *leaveOut;   // statements run before the copy (nothing: the real table)
};
constexpr Floor kFloors[] = {
    {"floor", ""},
    {"without the key check", "alter table NODEDATA drop constraint %FK%"},
    {"without NODEDATA_N_NAME", "drop index NODEDATA_N_NAME"},
    {"without the two partial indexes", "drop index NODEDATA_FUHR_ID; drop index NODEDATA_MARKER"},
    {"key check only", "drop index NODEDATA_N_NAME; drop index NODEDATA_FUHR_ID; drop index NODEDATA_MARKER"},
    {"primary key only", "alter table NODEDATA drop constraint %FK%; drop index NODEDATA_N_NAME; "
                         "drop index NODEDATA_FUHR_ID; drop index NODEDATA_MARKER"},
};
constexpr int kFloorCount = int(std::size(kFloors));

Measured serverFloor(const QSqlDatabase &db, long long values, const Floor &floor)
{
    PostgresSession pg(Database(db).postgresHandle());
    const long long pid = std::stoll(pg.exec("select pg_backend_pid()").text(0, 0));
    pg.beginBulkWrite();
    std::string leaveOut = floor.leaveOut;
    if (const std::size_t at = leaveOut.find("%FK%"); at != std::string::npos) {
        const std::string key = pg.exec("select conname from pg_constraint where conrelid='nodedata'::regclass and contype='f'")
                                    .text(0, 0);
        for (std::size_t p = leaveOut.find("%FK%"); p != std::string::npos; p = leaveOut.find("%FK%"))
            leaveOut.replace(p, 4, key);
    }
    if (!leaveOut.empty())
        pg.exec(leaveOut);
    pg.exec("insert into WZXCHECK (FC_ID, FC_DATUM) values (1, '2024-01-01 00:00:00')");
    pg.exec("insert into WZXFILE (FF_ID, FF_FC_ID, FF_FF_ID) values (1, 1, 1)");
    pg.exec("insert into NODE (N_ID, N_FF_ID, N_NAME, N_DATAERROR) values (1, 1, 'ESTPRO', false)");
    const double client = ownCpuSeconds();
    const double server = backendCpuSeconds(pid);
    QElapsedTimer timer;
    timer.start();
    CopyRows rows;
    for (long long i = 1; i <= values; ++i) {
        rows.integer(i);
        rows.integer(1);
        rows.text("123.45");
        rows.text("MD_GER");
        rows.null();
        rows.real(123.45);
        rows.boolean(true);
        rows.endRow();
        if (rows.bytes() > (8u << 20)) {
            pg.copyIn("NODEDATA", "ND_ID, ND_N_ID, ND_VALUE, ND_NAME, ND_ERROR, ND_VALUE_FLOAT, ND_PFLICHT", rows);
            rows.clear();
        }
    }
    pg.copyIn("NODEDATA", "ND_ID, ND_N_ID, ND_VALUE, ND_NAME, ND_ERROR, ND_VALUE_FLOAT, ND_PFLICHT", rows);
    const double seconds = timer.nsecsElapsed() / 1e9;
    Measured m{seconds, values, ownCpuSeconds() - client, backendCpuSeconds(pid) - server};
    pg.exec("rollback");
    return m;
}

// The run of median wall time.
Measured median(std::vector<Measured> v)
{
    std::sort(v.begin(), v.end(), [](const Measured &a, const Measured &b) { return a.seconds < b.seconds; });
    return v.empty() ? Measured{} : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_import_server URL [--truckloads N] [--runs N]\n");
        return 2;
    }
    const QUrl url(args.at(1));
    int truckloads = 200;
    int runs = 3;
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--truckloads"))
            truckloads = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--runs"))
            runs = args.at(i + 1).toInt();
    }
    QSqlDatabase admin = serverConnection(url, url.path().mid(1));
    if (!admin.isOpen())
        return 1;
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("Database"));
    const QString delivered = QStringLiteral(WZX_BENCH_PROGRAM_DIR "/Database/WZXReader.mdb");

    std::printf("| document | engine | import s | floor s | values | import values/s | ratio to floor | client CPU s | server CPU s |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
    std::vector<std::string> floorLines;
    for (const FormatFamily family : {FormatFamily::Sawmill, FormatFamily::IndustrialWood}) {
        SampleOptions options;
        options.family = family;
        options.truckloads = truckloads;
        options.records = 100;
        const QString document = folder.filePath(QStringLiteral("bench.xml"));
        QFile out(document);
        out.open(QIODevice::WriteOnly);
        out.write(makeSampleDocument(options));
        out.close();
        const QString name = QStringLiteral("%1 %2 x 100").arg(family == FormatFamily::Sawmill ? QStringLiteral("sawmill")
                                                                                               : QStringLiteral("industrial wood"))
                                 .arg(truckloads);
        std::vector<Measured> onFiles, onServers;
        std::vector<std::vector<Measured>> floors(kFloorCount);
        long long values = 0;
        for (int run = 0; run <= runs; ++run) {   // the first run warms up
            // The file: a fresh copy of the delivered database.
            const QString path = folder.filePath(QStringLiteral("Database/WZXReader.mdb"));
            QFile::remove(path);
            QFile::copy(delivered, path);
            QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            ProgramPaths::setProgramFolder(folder.path() + QLatin1Char('/'));
            Measured onFile, onServer;
            std::vector<Measured> floor(kFloorCount);
            ImportLists lists;
            {
                TMainDataModule dm;
                if (!dm.open())
                    return 1;
                lists = ImportLists::from(dm);
                onFile = timedImport(dm.handle(), lists, document);
            }
            // The server: a new database as "database init" makes it.
            const QString database = QStringLiteral("wzx_bench_%1").arg(run);
            QSqlQuery(admin).exec(QStringLiteral("drop database if exists ") + database);
            QSqlQuery(admin).exec(QStringLiteral("create database ") + database);
            {
                QSqlDatabase server = serverConnection(url, database);
                createServerSchema(server);
                onServer = timedImport(Database(server), lists, document, backendPid(server));
                values = onServer.values;
                QSqlQuery empty(server);
                if (!empty.exec(QStringLiteral("truncate WZXCHECK, WZXFILE, NODE, NODEDATA, FUHRKOPF, XMLVERMESSSAGE, "
                                               "XMLVERMESSIND, PRUEFFUHRE, PRUEFBEFUND cascade"))) {
                    std::fprintf(stderr, "%s\n", qPrintable(empty.lastError().text()));
                    return 1;
                }
                for (int i = 0; i < kFloorCount; ++i)
                    floor[i] = serverFloor(server, values, kFloors[i]);
                server.close();
            }
            QSqlQuery(admin).exec(QStringLiteral("drop database if exists ") + database);
            if (onFile.values != onServer.values)
                std::fprintf(stderr, "different values: file %lld, server %lld\n", onFile.values, onServer.values);
            if (run == 0)
                continue;
            onFiles.push_back(onFile);
            onServers.push_back(onServer);
            for (int i = 0; i < kFloorCount; ++i)
                floors[i].push_back(floor[i]);
        }
        const Measured f = median(onFiles), s = median(onServers), fl = median(floors[0]);
        std::printf("| %s | SQLite file | %.2f | | %lld | %.0f | | %.2f | |\n", qUtf8Printable(name), f.seconds, values,
                    values / f.seconds, f.clientCpu);
        std::printf("| %s | PostgreSQL server | %.2f | %.2f | %lld | %.0f | %.2f | %.2f | %.2f |\n", qUtf8Printable(name),
                    s.seconds, fl.seconds, values, values / s.seconds, fl.seconds / s.seconds, s.clientCpu, s.serverCpu);
        std::fflush(stdout);
        for (int i = 0; i < kFloorCount; ++i) {
            const Measured m = median(floors[i]);
            char line[300];
            std::snprintf(line, sizeof line, "| %s | %s | %.2f | %.0f | %.2f | %.2f |\n", qUtf8Printable(name), kFloors[i].name,
                          m.seconds, values / m.seconds, m.serverCpu, m.serverCpu * 1e6 / values);
            floorLines.push_back(line);
        }
    }
    std::printf("\nThe floors (one COPY of as many NODEDATA rows under one node; each variant leaves one part out):\n\n"
                "| document | floor | s | values/s | server CPU s | server CPU us/value |\n|---|---|---|---|---|---|\n");
    for (const std::string &line : floorLines)
        std::printf("%s", line.c_str());
    return 0;
}
