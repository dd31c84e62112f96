// SPDX-License-Identifier: GPL-3.0-or-later
// The import's speed and memory against its floor: the same document parsed with pugixml and the same
// rows inserted with reused sqlite3 statements (foreign keys and indexes in place), measured in one run.
//
//   bench_import [--quick]        all measurements (--quick: the 200-truckload documents once) (each in a child process of its own, for its peak memory)
//   bench_import --child MODE DB DOC   one measurement; prints "seconds values maxrss_kib"
#include "data/MainDataModule.h"
#include "common/ProgramPaths.h"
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
#include <charconv>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace wzx;
using bench::SilentFeedback;

namespace {

// Peak resident memory of this process. getrusage's ru_maxrss keeps the peak of the parent from before
// the exec of a child, so the child reads its own high-water mark; ru_maxrss where that is missing.
long maxRssKib()
{
    // Reads the VmHWM line: "VmHWM:    12345 kB" gives "12345 kB" after mid and trim, then 12345
    // from its first word.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    // Used when the status file cannot be opened.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Taken before and after an import, so the values printed are the rows that import added, even in
// a database that already held rows.
long long countValues(sqlite3 *db)
{
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "select count(1) from NODEDATA", -1, &s, nullptr);
    sqlite3_step(s);
    const long long n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
}

// The import as the application runs it. The program folder is the database's grandparent.
int childImport(const QString &dbPath, const QString &docPath)
{
    // For a database at X/Database/WZXReader.mdb, dir() is X/Database and the added "/../" leads
    // to X.
    ProgramPaths::setProgramFolder(QFileInfo(dbPath).dir().absolutePath() + QStringLiteral("/../"));
    TMainDataModule dm;
    if (!dm.open())
        return 1;
    // Counted before the timer starts, so the count is not in the seconds.
    const long long before = countValues(dm.sqliteHandle());
    SilentFeedback feedback;
    ImportRun run(dm, feedback);
    QElapsedTimer timer;
    timer.start();
    // A failed run exits with 1 and prints nothing; the parent then finds no three fields and
    // reports the measurement as failed.
    if (!run.run([&] { run.ImportFile(docPath); }))
        return 1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Three fields separated by spaces, the form measure splits.
    std::printf("%.3f %lld %ld\n", seconds, countValues(dm.sqliteHandle()) - before, maxRssKib());
    return 0;
}

// The floor: the same rows, nothing checked.
struct Floor
{
    sqlite3 *db = nullptr;
    // Prepared once in childFloor and reused for every row; run, file, node and value are
    // finalized at the end together with measure.
    sqlite3_stmt *file = nullptr, *node = nullptr, *value = nullptr, *measure = nullptr, *run = nullptr;
    // NODEDATA rows inserted, the floor's counterpart of the import's before-and-after count.
    long long values = 0;

    // On failure the error message is printed and the handle is returned as it is.
    sqlite3_stmt *prepare(const std::string &sql)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return s;
    }
    // Clearing the bindings after each row makes a parameter left unbound in the next row NULL
    // rather than the last row's value: FF_FF_ID for the top file, ND_VALUE_FLOAT for text that is
    // not a number.
    static void step(sqlite3_stmt *s)
    {
        sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    // With owner 0, the third parameter stays unbound, so the file row has no owner.
    long long insertWzxfile(long long runId, long long owner)
    {
        sqlite3_bind_int64(file, 1, runId);
        sqlite3_bind_text(file, 2, "doc.xml", -1, SQLITE_STATIC);
        if (owner)
            sqlite3_bind_int64(file, 3, owner);
        step(file);
        return sqlite3_last_insert_rowid(db);
    }
    // The new row's id becomes ND_N_ID of that element's values.
    long long insertNode(long long ffId, const char *name)
    {
        sqlite3_bind_int64(node, 1, ffId);
        sqlite3_bind_text(node, 2, name, -1, SQLITE_STATIC);
        step(node);
        return sqlite3_last_insert_rowid(db);
    }
    // Walks the table's rules in order and looks up each one as a child element of that name. Each
    // field found becomes one NODEDATA row with its text, name, number if it reads as one, and
    // mandatory flag. For a measurement, the same value is bound into the measure statement's
    // column for that rule.
    void readFields(const pugi::xml_node &element, long long nodeId, FieldTable table, bool measurement, long long ffId)
    {
        if (measurement)
            sqlite3_bind_int64(measure, 1, ffId);
        // Column 1 is the file id; rule n goes to column n + 2. The third rule, for example, goes
        // to column 4.
        int column = 2;
        for (const FieldRule &rule : table) {
            pugi::xml_node field = element.child(rule.name);
            if (field) {
                const char *text = field.child_value();
                sqlite3_bind_int64(value, 1, nodeId);
                sqlite3_bind_text(value, 2, text, -1, SQLITE_STATIC);
                sqlite3_bind_text(value, 3, rule.name, -1, SQLITE_STATIC);
                const std::optional<double> number = readNumberValue(trimBlanks(text));
                if (number)
                    sqlite3_bind_double(value, 4, *number);
                sqlite3_bind_int(value, 5, rule.mandatory);
                step(value);
                ++values;
                if (measurement) {
                    if (rule.type == FieldType::Text)
                        sqlite3_bind_text(measure, column, text, -1, SQLITE_STATIC);
                    else if (number)
                        sqlite3_bind_double(measure, column, *number);
                }
            }
            // Counted for missing fields too, so later fields stay in their own columns; a missing
            // field's column stays NULL.
            ++column;
        }
        // One measurement row per element, after all its fields are bound.
        if (measurement)
            step(measure);
    }
};

int childFloor(const QString &dbPath, const QString &docPath)
{
    QElapsedTimer timer;
    // Started before the database is opened and the file read, so the floor's seconds include its
    // setup and parse, unlike childImport's.
    timer.start();
    Floor f;
    sqlite3_open(QFile::encodeName(dbPath).constData(), &f.db);
    sqlite3_exec(f.db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    QFile in(docPath);
    in.open(QIODevice::ReadOnly);
    QByteArray buffer = in.readAll();
    pugi::xml_document doc;
    // Parses inside buffer, and the field texts point into it; buffer is declared before doc, so
    // it outlives doc.
    doc.load_buffer_inplace(buffer.data(), static_cast<size_t>(buffer.size()));
    const pugi::xml_node dn = doc.child("DN");
    const FormatFamily family = DetectFamily(doc);
    const bool saege = family == FormatFamily::Sawmill;
    f.run = f.prepare("insert into WZXCHECK (FC_DATUM) values ('2024-01-01 00:00:00')");
    f.file = f.prepare("insert into WZXFILE (FF_FC_ID, FF_FILENAME, FF_FF_ID) values (?, ?, ?)");
    f.node = f.prepare("insert into NODE (N_FF_ID, N_NAME, N_DATAERROR) values (?, ?, 0)");
    f.value = f.prepare("insert into NODEDATA (ND_N_ID, ND_VALUE, ND_NAME, ND_VALUE_FLOAT, ND_PFLICHT) values (?, ?, ?, ?, ?)");
    const FieldTable detailTable = FieldTableFor(saege ? NodeKind::ESTPRO : NodeKind::VDETAIL, family);
    // The column list follows detailTable in the same order readFields walks it. Rules A and B
    // give "XVS_FF_ID, XVS_A, XVS_B" and "?, ?, ?".
    std::string columns = saege ? "XVS_FF_ID" : "XVI_FF_ID", marks = "?";
    for (const FieldRule &rule : detailTable) {
        columns += std::string(", ") + (saege ? "XVS_" : "XVI_") + rule.name;
        marks += ", ?";
    }
    f.measure = f.prepare(std::string("insert into ") + (saege ? "XMLVERMESSSAGE" : "XMLVERMESSIND") + " (" + columns
                          + ") values (" + marks + ")");
    // All inserts of the document go into one transaction.
    sqlite3_exec(f.db, "begin", nullptr, nullptr, nullptr);
    Floor::step(f.run);
    const long long runId = sqlite3_last_insert_rowid(f.db);
    const long long fileId = f.insertWzxfile(runId, 0);
    f.readFields(dn, f.insertNode(fileId, "DN"), FieldTableFor(NodeKind::DN, family), false, 0);
    // Each DS gets a file row owned by the top file. Its DS, K and VPRO nodes are inserted without
    // values.
    for (pugi::xml_node ds = dn.child("DS"); ds; ds = ds.next_sibling("DS")) {
        const long long ffId = f.insertWzxfile(runId, fileId);
        f.insertNode(ffId, "DS");
        const pugi::xml_node k = ds.child("K");
        f.insertNode(ffId, "K");
        for (NodeKind kind : {NodeKind::KA, NodeKind::KKU, NodeKind::KLI, NodeKind::KFR})
            f.readFields(k.child(nodeName(kind)), f.insertNode(ffId, nodeName(kind)), FieldTableFor(kind, family), false, ffId);
        const pugi::xml_node vpro = ds.child("VPRO");
        f.insertNode(ffId, "VPRO");
        const char *detail = saege ? "ESTPRO" : "VDETAIL";
        for (pugi::xml_node d = vpro.child(detail); d; d = d.next_sibling(detail))
            f.readFields(d, f.insertNode(ffId, detail), detailTable, true, ffId);
        const NodeKind total = saege ? NodeKind::SUPRO : NodeKind::VGES;
        f.readFields(vpro.child(nodeName(total)), f.insertNode(ffId, nodeName(total)), FieldTableFor(total, family), false, ffId);
    }
    sqlite3_exec(f.db, "commit", nullptr, nullptr, nullptr);
    // Finalized after the commit.
    for (sqlite3_stmt *s : {f.run, f.file, f.node, f.value, f.measure})
        sqlite3_finalize(s);
    sqlite3_close(f.db);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%.3f %lld %ld\n", seconds, f.values, maxRssKib());
    return 0;
}

// Zero in every field marks a measurement whose output could not be read.
struct Measurement
{
    double seconds = 0;
    long long values = 0;
    long rssKib = 0;
};

// Runs this program again with --child, so each measurement has a fresh process and its own peak
// memory. It waits without a time limit, and any output other than three fields leaves zeros.
Measurement measure(const QString &mode, const QString &db, const QString &doc)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, db, doc});
    p.waitForFinished(-1);
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char(' '));
    Measurement m;
    if (parts.size() == 3) {
        m.seconds = parts[0].toDouble();
        m.values = parts[1].toLongLong();
        m.rssKib = parts[2].trimmed().toLong();
    } else {
        std::fprintf(stderr, "measurement failed: %s\n", p.readAllStandardError().constData());
    }
    return m;
}

// The sawmill family with 200 truckloads and prefix F writes Fsaege_200.xml. The prefix keeps the
// prefill document (P) apart from the measured ones (F).
QString writeDocument(const QString &folder, FormatFamily family, int truckloads, const QString &prefix)
{
    SampleOptions o;
    o.family = family;
    o.truckloads = truckloads;
    o.records = 100;
    o.truckloadPrefix = prefix;
    o.fileName = QStringLiteral("%1_%2.xml").arg(family == FormatFamily::Sawmill ? QStringLiteral("saege") : QStringLiteral("ind")).arg(truckloads);
    const QString path = folder + QLatin1Char('/') + prefix + o.fileName;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(makeSampleDocument(o));
    return path;
}

// A program folder with a copy of the database file.
QString programWith(const QString &root, const QString &name, const QString &database)
{
    const QString folder = root + QLatin1Char('/') + name;
    QDir().mkpath(folder + QStringLiteral("/Database"));
    const QString target = folder + QStringLiteral("/Database/WZXReader.mdb");
    // QFile::copy does not overwrite an existing file, so the old copy goes first. The copy keeps
    // the source's permissions, so they are set to owner read and write for the import to write.
    QFile::remove(target);
    QFile::copy(database, target);
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Any mode other than "import" runs the floor.
    if (args.size() == 5 && args[1] == QLatin1String("--child"))
        return args[2] == QLatin1String("import") ? childImport(args[3], args[4]) : childFloor(args[3], args[4]);
    if (args.size() == 4 && args[1] == QLatin1String("--generate")) {   // bench_import --generate N FOLDER
        std::printf("%s\n", qUtf8Printable(writeDocument(args[3], FormatFamily::Sawmill, args[2].toInt(), QStringLiteral("F"))));
        return 0;
    }
    const bool quick = args.contains(QStringLiteral("--quick"));

    QTemporaryDir work;
    const QString delivered = QStringLiteral(WZX_BENCH_PROGRAM_DIR "/Database/WZXReader.mdb");
    // A database that already holds 1000 truckloads (of other numbers).
    std::printf("preparing documents and a database holding 1000 truckloads...\n");
    std::fflush(stdout);
    // The prefill document is imported once into a copy of the delivered database. That copy is
    // then the source for every prefilled measurement.
    const QString fullDoc = writeDocument(work.path(), FormatFamily::Sawmill, 1000, QStringLiteral("P"));
    const QString full = programWith(work.path(), QStringLiteral("prefilled"), delivered);
    // If no values were imported, the prefilled database cannot be trusted as a baseline, so the
    // run stops.
    if (measure(QStringLiteral("import"), full, fullDoc).values == 0)
        return 1;
    QFile::remove(fullDoc);

    std::printf("\n| document | database | import s | floor s | values | import values/s | ratio to floor | peak MiB | peak / document |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const FormatFamily family : {FormatFamily::Sawmill, FormatFamily::IndustrialWood}) {
        // Sawmill and industrial wood each with 200 and 1000 truckloads, each on an empty and a
        // prefilled database; --quick keeps 200 only.
        for (const int truckloads : quick ? std::vector<int>{200} : std::vector<int>{200, 1000}) {
            const QString doc = writeDocument(work.path(), family, truckloads, QStringLiteral("F"));
            const double docMiB = QFileInfo(doc).size() / 1048576.0;
            for (const bool prefilled : {false, true}) {
                if (truckloads == 1000 && prefilled && quick)
                    continue;
                std::vector<Measurement> imports, floors;
                // The large documents once: they alone take most of the run time.
                const int repeats = quick || truckloads == 1000 ? 1 : 3;
                for (int i = 0; i < repeats; ++i) {
                    // Each measurement gets a fresh copy in folder i or f, so rows from an earlier
                    // run never carry over.
                    imports.push_back(measure(QStringLiteral("import"), programWith(work.path(), QStringLiteral("i"), prefilled ? full : delivered), doc));
                    floors.push_back(measure(QStringLiteral("floor"), programWith(work.path(), QStringLiteral("f"), prefilled ? full : delivered), doc));
                }
                // Picks whole measurements by seconds, so seconds and values come from the same
                // run. With one repeat that is the run itself; with three it is the middle one.
                const auto median = [](std::vector<Measurement> v) {
                    std::sort(v.begin(), v.end(), [](const Measurement &a, const Measurement &b) { return a.seconds < b.seconds; });
                    return v[v.size() / 2];
                };
                const Measurement im = median(imports), fl = median(floors);
                // The highest peak over all import runs, not the median run's.
                long peak = 0;
                for (const Measurement &m : imports)
                    peak = std::max(peak, m.rssKib);
                std::printf("| %s %d x 100, %.1f MiB | %s | %.2f | %.2f | %lld | %.0f | %.2f | %.0f | %.1f |\n",
                            family == FormatFamily::Sawmill ? "sawmill" : "industrial wood", truckloads, docMiB,
                            prefilled ? "1000 truckloads" : "empty", im.seconds, fl.seconds, im.values,
                            im.values / im.seconds, im.seconds / fl.seconds, peak / 1024.0, peak / 1024.0 / docMiB);
                std::fflush(stdout);
            }
            // Removed only after both database states have used it.
            QFile::remove(doc);
        }
    }
    return 0;
}
