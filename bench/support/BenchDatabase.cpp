// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BenchDatabase.h"

#include "common/ProgramPaths.h"
#include "data/MainDataModule.h"
#include "data/SchemaVersion.h"
#include "import/ImportFeedback.h"
#include "import/ImportRun.h"
#include "import/SampleDocument.h"
#include "support/SilentFeedback.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace wzx::bench {

namespace {

constexpr int kTruckloadsPerDocument = 1000;

// Writes one sample document into folder and imports it in a run of its own.
bool importDocument(TMainDataModule &dm, const QString &folder, FormatFamily family, int truckloads, int records,
                    const QString &prefix, int firstTruckload)
{
    SampleOptions o;
    o.family = family;
    o.truckloads = truckloads;
    o.records = records;
    o.truckloadPrefix = prefix;
    o.firstTruckload = firstTruckload;
    o.fileName = QStringLiteral("%1%2_%3.xml").arg(prefix).arg(firstTruckload).arg(truckloads);
    const QString path = folder + o.fileName;
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(makeSampleDocument(o)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
            return false;
        }
    }
    SilentFeedback feedback;
    ImportRun run(dm, feedback);
    const bool ok = run.run([&] { run.ImportFile(path); });
    QFile::remove(path);
    return ok;
}

bool build(const QString &folder, int truckloads, int logs)
{
    QDir().mkpath(folder + QStringLiteral("Database"));
    QDir().mkpath(folder + QStringLiteral("Temp"));
    const QString database = folder + QStringLiteral("Database/WZXReader.mdb");
    if (!QFile::copy(deliveredDatabasePath(), database)) {
        std::fprintf(stderr, "cannot copy %s\n", qUtf8Printable(deliveredDatabasePath()));
        return false;
    }
    QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Templates and other files of the built program folder, so that printing finds them.
    const QDir built(QFileInfo(deliveredDatabasePath()).absolutePath() + QStringLiteral("/.."));
    for (const QString &name : built.entryList(QDir::Files)) {
        if (!QFileInfo(built.filePath(name)).isExecutable())
            QFile::copy(built.filePath(name), folder + name);
    }
    ProgramPaths::setProgramFolder(folder);
    bool ok = true;
    {
        TMainDataModule dm;
        QString message;
        if (!dm.open(&message)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
            ok = false;
        }
        QElapsedTimer timer;
        timer.start();
        const QString temp = folder + QStringLiteral("Temp/");
        for (int first = 0; ok && first < truckloads; first += kTruckloadsPerDocument) {
            const int count = std::min(kTruckloadsPerDocument, truckloads - first);
            ok = importDocument(dm, temp, FormatFamily::Sawmill, count, logs, QStringLiteral("S"), first + 1);
            std::fprintf(stderr, "  %d of %d sawmill truckloads imported (%.0f s)\n", first + count, truckloads,
                         timer.elapsed() / 1000.0);
        }
        const int industrial = std::clamp(truckloads / 10, 1, 100);
        if (ok)
            ok = importDocument(dm, temp, FormatFamily::IndustrialWood, industrial, logs, QStringLiteral("I"), 1);
    }
    ProgramPaths::setProgramFolder(QString());
    return ok;
}

} // namespace

QString deliveredDatabasePath()
{
    return QStringLiteral(WZX_BENCH_PROGRAM_DIR "/Database/WZXReader.mdb");
}

QString provideSawmillDatabase(const QString &cacheFolder, int truckloads, int logsPerTruckload)
{
    const QString folder = QDir(cacheFolder).absoluteFilePath(QStringLiteral("sawmill_%1x%2_schema%3")
                                                                  .arg(truckloads)
                                                                  .arg(logsPerTruckload)
                                                                  .arg(kSchemaVersion))
                           + QLatin1Char('/');
    const QString complete = folder + QStringLiteral("complete");
    if (QFileInfo::exists(complete))
        return folder;
    QDir(folder).removeRecursively();
    std::fprintf(stderr, "building %s ...\n", qUtf8Printable(folder));
    if (!build(folder, truckloads, logsPerTruckload)) {
        QDir(folder).removeRecursively();
        return {};
    }
    QFile marker(complete);
    marker.open(QIODevice::WriteOnly);
    return folder;
}

} // namespace wzx::bench
