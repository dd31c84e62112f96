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

// Upper bound of truckloads in one generated document; build splits larger counts into documents
// of this size, and otherTruckloads caps the other family at it.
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
    // The name is built from prefix, first number and count: prefix "S", first 1001 and 1000
    // truckloads give S1001_1000.xml, so the documents of one build never share a name.
    o.fileName = QStringLiteral("%1%2_%3.xml").arg(prefix).arg(firstTruckload).arg(truckloads);
    const QString path = folder + o.fileName;
    {
        // The file lives in its own block so that it is closed, and its content written out,
        // before the import reads the path.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(makeSampleDocument(o)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
            return false;
        }
    }
    SilentFeedback feedback;
    ImportRun run(dm, feedback);
    const bool ok = run.run([&] { run.ImportFile(path); });
    // The document is removed whether or not the run succeeded; only the run's result decides the
    // return value.
    QFile::remove(path);
    return ok;
}

// A tenth as many truckloads of the other family, at least one and at most 1,000 (a receiver's year:
// 10,000 sawmill and 1,000 industrial-wood truckloads).
int otherTruckloads(int truckloads) { return std::clamp(truckloads / 10, 1, kTruckloadsPerDocument); }

// `truckloads` of the family in documents of at most 1,000, then those of the other family.
bool build(const QString &folder, FormatFamily family, int truckloads, int records)
{
    QDir().mkpath(folder + QStringLiteral("Database"));
    QDir().mkpath(folder + QStringLiteral("Temp"));
    const QString database = folder + QStringLiteral("Database/WZXReader.mdb");
    // QFile::copy does not overwrite an existing file, so this relies on provide having removed
    // the folder first.
    if (!QFile::copy(deliveredDatabasePath(), database)) {
        std::fprintf(stderr, "cannot copy %s\n", qUtf8Printable(deliveredDatabasePath()));
        return false;
    }
    // The copy gets owner read and write, so the import can write to it whatever permissions the
    // delivered file carries.
    QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Templates and other files of the built program folder, so that printing finds them.
    const QDir built(QFileInfo(deliveredDatabasePath()).absolutePath() + QStringLiteral("/.."));
    // Only the files of the built folder that are not executable are copied, which leaves out the
    // programs.
    for (const QString &name : built.entryList(QDir::Files)) {
        if (!QFileInfo(built.filePath(name)).isExecutable())
            QFile::copy(built.filePath(name), folder + name);
    }
    // The folder is set before the data module is made, so the module opens this folder's
    // database; it is reset only after the block has destroyed the module.
    ProgramPaths::setProgramFolder(folder);
    bool ok = true;
    {
        TMainDataModule dm;
        QString message;
        // A failed open leaves ok false, so neither the loop nor the other family's import runs.
        if (!dm.open(&message)) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
            ok = false;
        }
        QElapsedTimer timer;
        timer.start();
        const QString temp = folder + QStringLiteral("Temp/");
        const bool sawmill = family == FormatFamily::Sawmill;
        // For 2,500 truckloads this writes documents of 1,000, 1,000 and 500, numbered from 1,
        // 1,001 and 2,001; the loop stops at the first failed import.
        for (int first = 0; ok && first < truckloads; first += kTruckloadsPerDocument) {
            const int count = std::min(kTruckloadsPerDocument, truckloads - first);
            ok = importDocument(dm, temp, family, count, records, sawmill ? QStringLiteral("S") : QStringLiteral("I"), first + 1);
            std::fprintf(stderr, "  %d of %d %s truckloads imported (%.0f s)\n", first + count, truckloads,
                         sawmill ? "sawmill" : "industrial-wood", timer.elapsed() / 1000.0);
        }
        // The other family follows in one document numbered from 1 under the other prefix, e.g.
        // 1,000 industrial-wood truckloads after 10,000 sawmill ones.
        const int others = otherTruckloads(truckloads);
        if (ok)
            ok = importDocument(dm, temp, sawmill ? FormatFamily::IndustrialWood : FormatFamily::Sawmill, others, records,
                                sawmill ? QStringLiteral("I") : QStringLiteral("S"), 1);
    }
    ProgramPaths::setProgramFolder(QString());
    return ok;
}

} // namespace

QString deliveredDatabasePath()
{
    return QStringLiteral(WZX_BENCH_PROGRAM_DIR "/Database/WZXReader.mdb");
}

namespace {

QString provide(const QString &cacheFolder, const QString &name, FormatFamily family, int truckloads, int records)
{
    // The name holds every parameter and the schema version, so a change to any of them builds a
    // new folder instead of reusing an old one.
    const QString folder = QDir(cacheFolder).absoluteFilePath(QStringLiteral("%1_%2x%3+%4_schema%5")
                                                                  .arg(name)
                                                                  .arg(truckloads)
                                                                  .arg(records)
                                                                  .arg(otherTruckloads(truckloads))
                                                                  .arg(kSchemaVersion))
                           + QLatin1Char('/');
    const QString complete = folder + QStringLiteral("complete");
    // The marker is written only after a successful build, so a folder without it holds a partial
    // build and is wiped and rebuilt.
    if (QFileInfo::exists(complete))
        return folder;
    QDir(folder).removeRecursively();
    std::fprintf(stderr, "building %s ...\n", qUtf8Printable(folder));
    if (!build(folder, family, truckloads, records)) {
        // A failed build leaves nothing behind and returns an empty string.
        QDir(folder).removeRecursively();
        return {};
    }
    QFile marker(complete);
    // Opening the file for writing creates the empty marker.
    marker.open(QIODevice::WriteOnly);
    return folder;
}

} // namespace

QString provideSawmillDatabase(const QString &cacheFolder, int truckloads, int logsPerTruckload)
{
    return provide(cacheFolder, QStringLiteral("sawmill"), FormatFamily::Sawmill, truckloads, logsPerTruckload);
}

QString provideIndustrialDatabase(const QString &cacheFolder, int truckloads, int positionsPerTruckload)
{
    return provide(cacheFolder, QStringLiteral("industrial"), FormatFamily::IndustrialWood, truckloads, positionsPerTruckload);
}

} // namespace wzx::bench
