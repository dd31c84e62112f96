// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Several workstations at once on one database, for a given time: importing programs (the built
// command-line program, each run importing a new document of its own) and reading programs (the
// calling program again, in the role "reader": the sawmill lists opened as the view opens them, and
// every fifth round the printout "Fuhrinfo A" of a truckload as PDF). Afterwards: every import landed
// exactly once, nothing waited for ever, no program failed; the readers' answer times.
//
// bench_load runs it for two minutes and prints the figures; the test tst_load runs a short form in CI
// and checks only what must hold (speed is the benchmark's business).
#include "common/ProgramPaths.h"
#include "data/ContainsMatch.h"
#include "data/DatabaseLocation.h"
#include "data/MainDataModule.h"
#include "data/SqlRun.h"
#include "data/dataset/TQuery.h"
#include "import/SampleDocument.h"
#include "reports/data/PrintJobReport.h"
#include "reports/data/PrintRun.h"
#include "views/SawmillQueries.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace wzx::load {

// Set in a reading program's environment: "reader"; the time in seconds in kSecondsVariable.
inline constexpr const char *kRoleVariable = "WZX_LOAD_ROLE";
inline constexpr const char *kSecondsVariable = "WZX_LOAD_SECONDS";

struct LoadOptions
{
    QString cli;         // the command-line program
    QString self;        // the program that reads (started with kRoleVariable=reader)
    QString home;        // the program folder of all of them
    QString database;    // --database: the file's path or the server's URL
    QString documents;   // where the generated documents go
    int seconds = 20;
    int graceSeconds = 120;   // how long the last runs may take after the end before it counts as a deadlock
    int importers = 4;
    int readers = 4;
    int truckloadsPerDocument = 5;
    int records = 20;    // logs per truckload
};

struct LoadResult
{
    QStringList failures;        // what went wrong, one line each
    int imports = 0;             // import runs that ended
    int truckloads = 0;          // truckloads the runs imported
    int stored = 0;              // truckloads in the database afterwards
    int storedTwice = 0;         // truckload numbers stored more than once
    std::vector<double> listMs;  // every list answer of the readers
    std::vector<double> printMs; // every printout of the readers
};

inline double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(share * double(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// A reading program: until the time is up, the sawmill truckload list and import list as the view opens
// them (open reads the first chunk, then the row count), each printed as "list MS"; every fifth round
// "Fuhrinfo A" of the list's first truckload as PDF ("print MS"); a failure as "error TEXT" (exit 1).
// Needs a QGuiApplication (the printout paints).
inline int runReader(const QString &home, const QString &database, int seconds)
{
    ProgramPaths::setProgramFolder(home);
    setDatabaseChoice(database);
    TMainDataModule dm;
    if (!dm.open()) {
        std::printf("error the database cannot be opened\n");
        return 1;
    }
    const QSqlDatabase db = dm.database();
    registerContainsFunction(db);
    const views::ProtocolFamily family = views::sawmill::family();
    views::TruckloadFilter truckloads;
    truckloads.from = QDate(2000, 1, 1);
    truckloads.to = QDate(2100, 12, 31);
    views::ImportFilter imports;
    imports.from = truckloads.from;
    imports.to = truckloads.to;
    const views::FilterLines truckloadLines = views::truckloadFilter(truckloads);
    const views::FilterLines importLines = views::importFilter(imports);
    const QString pdf = QDir(home).filePath(QStringLiteral("load-%1.pdf").arg(QCoreApplication::applicationPid()));
    int failures = 0;
    QElapsedTimer running;
    running.start();
    for (int round = 1; running.elapsed() < qint64(seconds) * 1000; ++round) {
        try {
            qint64 first = 0;
            for (const auto &[sql, filter] : {std::pair{views::fuhrenQuery(family), truckloadLines},
                                              std::pair{views::importDateiQuery(family), importLines}}) {
                QElapsedTimer answer;
                answer.start();
                TQuery list(dm.handle());
                list.setSql(sql);
                list.setFilterSql(filter.lines);
                list.setParamValues(filter.params);
                list.open();
                list.recordCount();
                std::printf("list %.2f\n", double(answer.nsecsElapsed()) / 1e6);
                // The truckload list's first row is the truckload printed.
                if (first == 0 && !list.isEmpty() && list.findField(QStringLiteral("FF_ID")))
                    first = list.value(QStringLiteral("FF_ID")).toLongLong();
                list.close();
            }
            if (round % 5 == 0 && first > 0) {
                QElapsedTimer printing;
                printing.start();
                bool ok = false;
                QString error;
                PrintRequest request;
                request.printout = Printout::FuhrinfoA;
                request.currentTruckload = first;
                request.markedTruckloads = {first};
                runPrintout(db, request, pdfWriter(pdf, &ok, &error));
                if (!ok)
                    throw std::runtime_error(error.toStdString());
                std::printf("print %.2f\n", double(printing.nsecsElapsed()) / 1e6);
            }
        } catch (const std::exception &e) {
            std::printf("error %s\n", QString::fromUtf8(e.what()).simplified().toUtf8().constData());
            ++failures;
        }
        std::fflush(stdout);
        // A person looks at the list a moment before the next click.
        QThread::msleep(50);
    }
    QFile::remove(pdf);
    return failures == 0 ? 0 : 1;
}

namespace detail {

// One importing program: a new document of truckloads numbered "L<slot>x<n>-1" ... each time.
struct Importer
{
    std::unique_ptr<QProcess> process;
    int documents = 0;
    int truckloads = 0;   // of the document being imported
};

inline QString writeDocument(const LoadOptions &o, int slot, int n)
{
    SampleOptions sample;
    sample.fileName = QStringLiteral("load-%1-%2.xml").arg(slot).arg(n);
    sample.truckloads = o.truckloadsPerDocument;
    sample.records = o.records;
    sample.truckloadPrefix = QStringLiteral("L%1x%2-").arg(slot).arg(n);
    const QString path = QDir(o.documents).filePath(sample.fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(makeSampleDocument(sample)) <= 0)
        return QString();
    return path;
}

inline QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

inline QStringList cliArguments(const LoadOptions &o, const QStringList &command)
{
    return QStringList{QStringLiteral("--home"), o.home, QStringLiteral("--database"), o.database} + command;
}

// The first value of the command line's CSV answer to a statement (after its header line).
inline QString sqlValue(const LoadOptions &o, const QString &sql, QString *error)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(o.cli, cliArguments(o, {QStringLiteral("sql"), sql}));
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
        *error = QString::fromUtf8(process.readAllStandardError());
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).section(QLatin1Char('\n'), 1, 1);
}

} // namespace detail

// Runs the importers and readers for o.seconds; the last runs may end up to o.graceSeconds later (a run
// still waiting after that counts as a deadlock and is ended). The programs write into files, so that
// none waits for this one to read a pipe.
inline LoadResult runLoad(const LoadOptions &o)
{
    LoadResult result;
    QElapsedTimer clock;
    clock.start();
    const qint64 end = qint64(o.seconds) * 1000;
    const qint64 bound = end + qint64(o.graceSeconds) * 1000;
    const QDir outputs(o.documents);

    std::vector<std::unique_ptr<QProcess>> readers;
    QProcessEnvironment readerEnvironment = QProcessEnvironment::systemEnvironment();
    readerEnvironment.insert(QString::fromLatin1(kRoleVariable), QStringLiteral("reader"));
    readerEnvironment.insert(QString::fromLatin1(kSecondsVariable), QString::number(o.seconds));
    for (int i = 0; i < o.readers; ++i) {
        auto reader = std::make_unique<QProcess>();
        reader->setProcessEnvironment(readerEnvironment);
        reader->setStandardInputFile(QProcess::nullDevice());
        reader->setStandardOutputFile(outputs.filePath(QStringLiteral("reader-%1.out").arg(i)));
        reader->setStandardErrorFile(outputs.filePath(QStringLiteral("reader-%1.err").arg(i)));
        reader->start(o.self, {o.home, o.database});
        readers.push_back(std::move(reader));
    }

    std::vector<detail::Importer> importers(static_cast<std::size_t>(o.importers));
    const auto startImport = [&](int slot) {
        detail::Importer &importer = importers[static_cast<std::size_t>(slot)];
        const QString document = detail::writeDocument(o, slot, ++importer.documents);
        if (document.isEmpty()) {
            result.failures << QStringLiteral("document %1/%2 not written").arg(slot).arg(importer.documents);
            return;
        }
        importer.truckloads = o.truckloadsPerDocument;
        importer.process = std::make_unique<QProcess>();
        importer.process->setStandardInputFile(QProcess::nullDevice());
        importer.process->setStandardOutputFile(QProcess::nullDevice());
        importer.process->setStandardErrorFile(document + QStringLiteral(".err"));
        importer.process->start(o.cli, detail::cliArguments(o, {QStringLiteral("import"), QStringLiteral("--duplicates"),
                                                                QStringLiteral("skip"), document}));
    };
    for (int slot = 0; slot < o.importers; ++slot)
        startImport(slot);

    for (;;) {
        bool running = false;
        for (int slot = 0; slot < o.importers; ++slot) {
            detail::Importer &importer = importers[static_cast<std::size_t>(slot)];
            if (!importer.process)
                continue;
            if (importer.process->state() != QProcess::NotRunning) {
                importer.process->waitForFinished(20);
                running = running || importer.process->state() != QProcess::NotRunning;
                if (importer.process->state() != QProcess::NotRunning)
                    continue;
            }
            ++result.imports;
            if (importer.process->exitStatus() != QProcess::NormalExit || importer.process->exitCode() != 0) {
                result.failures << QStringLiteral("import %1/%2 ended with %3: %4")
                                       .arg(slot)
                                       .arg(importer.documents)
                                       .arg(importer.process->exitCode())
                                       .arg(detail::readText(outputs.filePath(QStringLiteral("load-%1-%2.xml.err").arg(slot).arg(importer.documents)))
                                                .simplified());
            } else {
                result.truckloads += importer.truckloads;
            }
            importer.process.reset();
            if (clock.elapsed() < end) {
                startImport(slot);
                running = true;
            }
        }
        for (const auto &reader : readers) {
            if (reader->state() != QProcess::NotRunning)
                reader->waitForFinished(1);   // takes note of a reader that ended
            running = running || reader->state() != QProcess::NotRunning;
        }
        if (!running)
            break;
        if (clock.elapsed() > bound) {
            result.failures << QStringLiteral("a program was still running %1 s after the end (deadlock?)").arg(o.graceSeconds);
            for (detail::Importer &importer : importers) {
                if (importer.process)
                    importer.process->kill();
            }
            for (const auto &reader : readers)
                reader->kill();
            break;
        }
        QThread::msleep(10);
    }

    for (std::size_t i = 0; i < readers.size(); ++i) {
        QProcess &reader = *readers[i];
        reader.waitForFinished(10000);
        const QStringList lines = detail::readText(outputs.filePath(QStringLiteral("reader-%1.out").arg(i))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("list ")))
                result.listMs.push_back(line.mid(5).toDouble());
            else if (line.startsWith(QLatin1String("print ")))
                result.printMs.push_back(line.mid(6).toDouble());
            else if (line.startsWith(QLatin1String("error ")))
                result.failures << QStringLiteral("reader %1: %2").arg(i).arg(line.mid(6));
        }
        if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
            result.failures << QStringLiteral("reader %1 ended with %2: %3")
                                   .arg(i)
                                   .arg(reader.exitCode())
                                   .arg(detail::readText(outputs.filePath(QStringLiteral("reader-%1.err").arg(i))).simplified().left(500));
    }

    QString error;
    result.stored = detail::sqlValue(o, QStringLiteral("select count(1) from WZXFILE where FF_ID<>FF_FF_ID"), &error).toInt();
    result.storedTwice = detail::sqlValue(o, QStringLiteral("select count(1) from (select FF_FUHRNUMMER from WZXFILE "
                                                            "where FF_ID<>FF_FF_ID group by FF_FUHRNUMMER "
                                                            "having count(1)>1) as T"),
                                          &error)
                             .toInt();
    if (!error.isEmpty())
        result.failures << QStringLiteral("counting: %1").arg(error.simplified());
    return result;
}

} // namespace wzx::load
