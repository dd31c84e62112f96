// SPDX-License-Identifier: GPL-3.0-or-later
// Several workstations at once (support/LoadRun.h): four command-line imports of documents of their
// own, one after another each, and four reading programs (the sawmill lists as the view opens them,
// every fifth round "Fuhrinfo A" as PDF) on one database for two minutes: on a local file, and on a
// PostgreSQL server on this machine when its URL is given.
//
//   scripts/pg-test-cluster start /tmp/bench-pg.state
//   bench_load [--seconds 120] [--server "$(scripts/pg-test-cluster url /tmp/bench-pg.state)"]
//   scripts/pg-test-cluster stop /tmp/bench-pg.state
//
// The URL names a server database from which the benchmark may create a database of its own (made
// as "database init" makes it, dropped afterwards). Prints one table row per engine.
#include "support/LoadRun.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <cstdio>

using namespace wzx;

namespace {

const QString kCli = QStringLiteral(WZX_BENCH_PROGRAM_DIR "/wzx-revizi-cli");

// Runs a statement on the server database the URL names, as its owner (CREATE/DROP DATABASE).
bool onServer(const QUrl &url, const QString &sql)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("loadadmin"));
        const QUrlQuery query(url);
        db.setHostName(query.hasQueryItem(QStringLiteral("host")) ? query.queryItemValue(QStringLiteral("host")) : url.host());
        db.setPort(query.hasQueryItem(QStringLiteral("port")) ? query.queryItemValue(QStringLiteral("port")).toInt() : url.port(5432));
        db.setUserName(url.userName());
        db.setDatabaseName(url.path().mid(1));
        ok = db.open() && QSqlQuery(db).exec(sql);
        if (!ok)
            std::fprintf(stderr, "%s: %s\n", qUtf8Printable(sql), qUtf8Printable(db.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("loadadmin"));
    return ok;
}

void printRow(const char *engine, const load::LoadOptions &o, const load::LoadResult &r)
{
    std::printf("| %s | %d s | %d | %d | %d | %d | %zu | %.0f | %.0f | %.0f | %zu | %.0f | %s |\n", engine, o.seconds, r.imports,
                r.truckloads, r.stored, r.storedTwice, r.listMs.size(), load::percentile(r.listMs, 0.5),
                load::percentile(r.listMs, 0.95), load::percentile(r.listMs, 1.0), r.printMs.size(),
                load::percentile(r.printMs, 0.5), r.failures.isEmpty() ? "none" : qPrintable(r.failures.join(QStringLiteral("; "))));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // The readers print without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariable(load::kRoleVariable) == QLatin1String("reader") && argc >= 3)
        return load::runReader(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                               qEnvironmentVariableIntValue(load::kSecondsVariable));
    int seconds = 120;
    QString server;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--seconds"))
            seconds = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--server"))
            server = args.at(i + 1);
    }
    std::printf("| engine | time | import runs | truckloads imported | stored | stored twice | list answers | list p50 ms "
                "| list p95 ms | list max ms | printouts | printout p50 ms | failures |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    int failed = 0;
    const auto runOn = [&](const char *engine, const QString &database) {
        QTemporaryDir home;
        QTemporaryDir documents;
        QDir(home.path()).mkpath(QStringLiteral("Database"));
        // The templates and other files of the program folder, so that the printouts find them.
        const QDir built(QStringLiteral(WZX_BENCH_PROGRAM_DIR));
        for (const QString &file : built.entryList(QDir::Files)) {
            if (!QFileInfo(built.filePath(file)).isExecutable())
                QFile::copy(built.filePath(file), home.filePath(file));
        }
        if (!QFile::copy(QStringLiteral(WZX_BENCH_PROGRAM_DIR "/Database/WZXReader.mdb"),
                         home.filePath(QStringLiteral("Database/WZXReader.mdb")))) {
            std::fprintf(stderr, "no delivered database in %s\n", WZX_BENCH_PROGRAM_DIR);
            ++failed;
            return;
        }
        load::LoadOptions o;
        o.cli = kCli;
        o.self = QCoreApplication::applicationFilePath();
        o.home = home.path();
        o.database = database.isEmpty() ? home.filePath(QStringLiteral("Database/WZXReader.mdb")) : database;
        o.documents = documents.path();
        o.seconds = seconds;
        const load::LoadResult result = load::runLoad(o);
        printRow(engine, o, result);
        failed += result.failures.isEmpty() && result.stored == result.truckloads && result.storedTwice == 0 ? 0 : 1;
    };
    runOn("SQLite file", QString());
    if (!server.isEmpty()) {
        QUrl url(server);
        const QString name = QStringLiteral("wzx_load_%1").arg(QCoreApplication::applicationPid());
        if (!onServer(url, QStringLiteral("CREATE DATABASE \"%1\"").arg(name)))
            return 1;
        QUrl own = url;
        own.setPath(QLatin1Char('/') + name);
        QProcess init;
        init.start(kCli, {QStringLiteral("--database"), own.toString(), QStringLiteral("database"), QStringLiteral("init")});
        if (!init.waitForFinished(300000) || init.exitCode() != 0) {
            std::fprintf(stderr, "database init: %s\n", init.readAllStandardError().constData());
            ++failed;
        } else {
            runOn("PostgreSQL server", own.toString());
        }
        onServer(url, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    }
    return failed == 0 ? 0 : 1;
}
