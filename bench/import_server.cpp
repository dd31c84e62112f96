// SPDX-License-Identifier: GPL-3.0-or-later
// The import into a PostgreSQL server (COPY for nodes, values and measurement rows) beside the import
// into the SQLite file, in one run: the same generated document, the same checks, one transaction each;
// the server's floor is the same NODEDATA rows sent with one COPY and nothing checked.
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

struct Measured
{
    double seconds = 0;
    long long values = 0;
};

Measured timedImport(const Database &db, const ImportLists &lists, const QString &document)
{
    SilentFeedback feedback;
    ImportRun run(db, lists, feedback);
    QElapsedTimer timer;
    timer.start();
    if (!run.run([&] { run.ImportFile(document); }))
        return {};
    return {timer.nsecsElapsed() / 1e9, countValues(db)};
}

// The floor: as many NODEDATA rows as the import wrote, under one node, by one COPY.
Measured serverFloor(const QSqlDatabase &db, long long values)
{
    PostgresSession pg(Database(db).postgresHandle());
    QElapsedTimer timer;
    timer.start();
    pg.exec("begin");
    pg.exec("insert into WZXCHECK (FC_ID, FC_DATUM) values (1, '2024-01-01 00:00:00')");
    pg.exec("insert into WZXFILE (FF_ID, FF_FC_ID, FF_FF_ID) values (1, 1, 1)");
    pg.exec("insert into NODE (N_ID, N_FF_ID, N_NAME, N_DATAERROR) values (1, 1, 'ESTPRO', false)");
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
    pg.exec("commit");
    return {timer.nsecsElapsed() / 1e9, values};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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

    std::printf("| document | engine | import s | floor s | values | import values/s | ratio to floor |\n|---|---|---|---|---|---|---|\n");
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
        std::vector<double> fileSeconds, serverSeconds, floorSeconds;
        long long values = 0;
        for (int run = 0; run <= runs; ++run) {   // the first run warms up
            // The file: a fresh copy of the delivered database.
            const QString path = folder.filePath(QStringLiteral("Database/WZXReader.mdb"));
            QFile::remove(path);
            QFile::copy(delivered, path);
            QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            ProgramPaths::setProgramFolder(folder.path() + QLatin1Char('/'));
            Measured onFile, onServer, floor;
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
                onServer = timedImport(Database(server), lists, document);
                values = onServer.values;
                QSqlQuery(server).exec(QStringLiteral("truncate WZXCHECK, WZXFILE, NODE, NODEDATA, FUHRKOPF, XMLVERMESSSAGE, "
                                                      "XMLVERMESSIND, PRUEFFUHRE, PRUEFBEFUND"));
                floor = serverFloor(server, values);
                server.close();
            }
            QSqlQuery(admin).exec(QStringLiteral("drop database if exists ") + database);
            if (onFile.values != onServer.values)
                std::fprintf(stderr, "different values: file %lld, server %lld\n", onFile.values, onServer.values);
            if (run == 0)
                continue;
            fileSeconds.push_back(onFile.seconds);
            serverSeconds.push_back(onServer.seconds);
            floorSeconds.push_back(floor.seconds);
        }
        const double f = median(fileSeconds), s = median(serverSeconds), fl = median(floorSeconds);
        std::printf("| %s | SQLite file | %.2f | | %lld | %.0f | |\n", qUtf8Printable(name), f, values, values / f);
        std::printf("| %s | PostgreSQL server | %.2f | %.2f | %lld | %.0f | %.2f |\n", qUtf8Printable(name), s, fl, values,
                    values / s, fl / s);
        std::fflush(stdout);
    }
    return 0;
}
