// SPDX-License-Identifier: GPL-3.0-or-later
// What the plausibility audit costs the import: the same document imported as the application does,
// with the audit and without it (ImportRun::setAudit), alternately, each import in a child process of
// its own on a fresh copy of the delivered database. Beside it the audit's own work done directly: the
// values of every log gathered and audited in memory, without the import around it.
//
//   bench_import_audit [--runs N] [--truckloads N]   (defaults: 5 runs, 200 truckloads of 100 logs)
//   bench_import_audit --child audit|plain DB DOC       one import; prints its seconds
#include "audit/Audit.h"
#include "audit/AuditStore.h"
#include "audit/TruckloadCollector.h"
#include "common/ProgramPaths.h"
#include "data/MainDataModule.h"
#include "import/FieldTables.h"
#include "import/ImportRun.h"
#include "import/SampleDocument.h"
#include "import/ValueText.h"
#include "support/SilentFeedback.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <pugixml.hpp>

using namespace wzx;

namespace {

int childImport(bool withAudit, const QString &dbPath, const QString &docPath)
{
    ProgramPaths::setProgramFolder(QFileInfo(dbPath).dir().absolutePath() + QStringLiteral("/../"));
    TMainDataModule dm;
    if (!dm.open())
        return 1;
    bench::SilentFeedback feedback;
    ImportRun run(dm, feedback);
    run.setAudit(withAudit);
    QElapsedTimer timer;
    timer.start();
    if (!run.run([&] { run.ImportFile(docPath); }))
        return 1;
    std::printf("%.4f\n", timer.nsecsElapsed() / 1e9);
    return 0;
}

double measure(const QString &mode, const QString &db, const QString &doc)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, db, doc});
    p.waitForFinished(-1);
    bool ok = false;
    const double seconds = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok)
        std::fprintf(stderr, "measurement failed: %s\n", p.readAllStandardError().constData());
    return seconds;
}

QString freshDatabase(const QString &root, const QString &delivered)
{
    QDir().mkpath(root + QStringLiteral("/Database"));
    const QString target = root + QStringLiteral("/Database/WZXReader.mdb");
    QFile::remove(target);
    QFile::copy(delivered, target);
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

// The audit's own work on the parsed document: every log's fields gathered and each truckload audited
// (the rules as delivered), nothing written.
double auditInMemory(const QString &docPath, const std::vector<audit::VolumeRule> &rules, int *findings)
{
    pugi::xml_document doc;
    doc.load_file(QFile::encodeName(docPath).constData());
    QElapsedTimer timer;
    timer.start();
    audit::TruckloadCollector collector;
    for (pugi::xml_node ds = doc.child("DN").child("DS"); ds; ds = ds.next_sibling("DS")) {
        collector.clear();
        for (pugi::xml_node record = ds.child("VPRO").first_child(); record; record = record.next_sibling()) {
            collector.beginNode(record.name());
            for (pugi::xml_node field = record.first_child(); field; field = field.next_sibling())
                collector.take(field.name(), trimBlanks(field.child_value()));
        }
        *findings += static_cast<int>(audit::auditTruckload(collector.values(), rules).findings.size());
    }
    return timer.nsecsElapsed() / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--child"))
        return childImport(args[2] == QLatin1String("audit"), args[3], args[4]);
    int runs = 5;
    int truckloads = 200;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
        if (args[i] == QLatin1String("--truckloads"))
            truckloads = args[i + 1].toInt();
    }
    QTemporaryDir work;
    const QString delivered = QStringLiteral(WZX_BENCH_PROGRAM_DIR "/Database/WZXReader.mdb");
    std::vector<audit::VolumeRule> rules;
    {
        ProgramPaths::setProgramFolder(QStringLiteral(WZX_BENCH_PROGRAM_DIR "/"));
        TMainDataModule dm;
        if (!dm.open())
            return 1;
        rules = audit::loadVolumeRules(dm.database());
    }
    std::printf("| document | import without audit s | import with audit s | audit share | audit alone s | findings |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const FormatFamily family : {FormatFamily::Sawmill, FormatFamily::IndustrialWood}) {
        SampleOptions o;
        o.family = family;
        o.truckloads = truckloads;
        o.records = 100;
        o.fileName = family == FormatFamily::Sawmill ? QStringLiteral("saege.xml") : QStringLiteral("ind.xml");
        const QString doc = work.filePath(o.fileName);
        QFile f(doc);
        f.open(QIODevice::WriteOnly);
        f.write(makeSampleDocument(o));
        f.close();
        std::vector<double> plain, audited, alone;
        int findings = 0;
        for (int i = 0; i < runs; ++i) {
            // Alternately, so that the machine's drift falls on both alike.
            plain.push_back(measure(QStringLiteral("plain"), freshDatabase(work.filePath(QStringLiteral("p")), delivered), doc));
            audited.push_back(measure(QStringLiteral("audit"), freshDatabase(work.filePath(QStringLiteral("a")), delivered), doc));
            findings = 0;
            alone.push_back(auditInMemory(doc, rules, &findings));
        }
        const double p = median(plain), a = median(audited);
        std::printf("| %s %d x 100 | %.3f | %.3f | %+.1f %% | %.4f | %d |\n",
                    family == FormatFamily::Sawmill ? "sawmill" : "industrial wood", truckloads, p, a,
                    (a - p) / p * 100.0, median(alone), findings);
        std::fflush(stdout);
    }
    return 0;
}
