// SPDX-License-Identifier: GPL-3.0-or-later
// The direction of includes between the layers of Source/ (docs/ARCHITECTURE.md, "Layers"):
// a file includes headers of its own layer or lower ones, and nothing that goes into the core library
// or the command-line program includes a widget header.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The layers from the bottom up, by folder below Source/. The first matching prefix counts.
const QList<std::pair<QString, int>> kLayers = {
    {QStringLiteral("common/"), 0},
    {QStringLiteral("data/"), 1},
    {QStringLiteral("grid/widgets/"), 3},
    {QStringLiteral("reports/widgets/"), 3},
    {QStringLiteral("ui/widgets/"), 4},
    {QStringLiteral("views/widgets/"), 5},
    {QStringLiteral("masterdata/widgets/"), 5},
    {QStringLiteral("evaluation/widgets/"), 5},
    {QStringLiteral("console/widgets/"), 5},
    {QStringLiteral("import/"), 2},
    {QStringLiteral("audit/"), 2},
    {QStringLiteral("grid/"), 2},
    {QStringLiteral("reports/"), 2},
    {QStringLiteral("views/"), 2},
    {QStringLiteral("evaluation/"), 2},
    {QStringLiteral("masterdata/"), 2},
    {QStringLiteral("shell/"), 6},
    {QStringLiteral("cli/"), 6},
};

int layerOf(const QString &path)
{
    for (const auto &[prefix, layer] : kLayers) {
        if (path.startsWith(prefix))
            return layer;
    }
    return -1;
}

bool isWidgetPath(const QString &path) { return path.contains(QLatin1String("widgets/")); }

// What CMake builds into wzx_core, and the command-line program: no widgets allowed there.
bool isWidgetFree(const QString &path)
{
    if (path.startsWith(QLatin1String("cli/")))
        return true;
    return !isWidgetPath(path) && !path.contains(QLatin1String("/tools/")) && !path.endsWith(QLatin1String("main.cpp"));
}

// A window is a header of the windows' layer named *Form.h (TCheck_Form, TAnalyse_Form, ...); the files
// of one window share its stem ("CheckFormLists.cpp", "AnalyseMenu.cpp" belong to "CheckForm" and
// "AnalyseForm"). A window asks for another one by name (ui/widgets/WindowCatalog.h) instead of including
// it. The one exception: a dialog that belongs to one window alone.
const QList<std::pair<QString, QString>> kOwnDialogs = {
    {QStringLiteral("views/widgets/Check"), QStringLiteral("views/widgets/DurchsuchenForm.h")},
};

QString folderOf(const QString &path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }
QString baseNameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The rule "a window never includes another window" broken by one include, or an empty string.
QString windowViolation(const QString &file, const QString &included)
{
    if (layerOf(file) != 5 || layerOf(included) != 5)
        return {};
    if (folderOf(file) != folderOf(included))
        return QStringLiteral("%1 includes %2, a part of another window's folder").arg(file, included);
    const QString header = baseNameOf(included);
    if (!header.endsWith(QLatin1String("Form.h")))
        return {};   // a part of a window of this folder (a filter bar, a tab, a common base)
    const QString stem = header.chopped(int(qstrlen("Form.h")));
    if (baseNameOf(file).startsWith(stem))
        return {};
    for (const auto &[owner, dialog] : kOwnDialogs) {
        if (file.startsWith(owner) && included == dialog)
            return {};
    }
    return QStringLiteral("%1 includes the window %2: ask for it by name (WindowCatalog)").arg(file, included);
}

// The rule broken by one include, or an empty string. Paths are relative to Source/.
QString violation(const QString &file, const QString &included)
{
    const int from = layerOf(file);
    const int to = layerOf(included);
    if (from < 0)
        return QStringLiteral("%1: folder of no layer").arg(file);
    if (to < 0)
        return {}; // a header outside Source/'s folders (Qt, the generated files)
    if (isWidgetFree(file) && isWidgetPath(included))
        return QStringLiteral("%1 includes the widget header %2").arg(file, included);
    if (to > from)
        return QStringLiteral("%1 (layer %2) includes %3 of the higher layer %4").arg(file).arg(from).arg(included).arg(to);
    return windowViolation(file, included);
}

QStringList includesOf(const QString &fileName)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList found;
    for (auto it = include.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT
private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("included");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("core includes a widget header") << "data/MainDataModule.cpp" << "ui/widgets/DockedView.h" << false;
        QTest::newRow("core includes the grid widget") << "import/ImportRun.cpp" << "grid/widgets/TCCDBGrid.h" << false;
        QTest::newRow("command line includes a widget") << "cli/ReportCommand.cpp" << "reports/widgets/ReportPreviewForm.h" << false;
        QTest::newRow("common includes data") << "common/ProgramPaths.cpp" << "data/SqlRun.h" << false;
        QTest::newRow("data includes the import") << "data/SqlScript.cpp" << "import/FieldTables.h" << false;
        QTest::newRow("ui kit includes a view") << "ui/widgets/MasterListForm.cpp" << "masterdata/widgets/StaerkaklassenForm.h" << false;
        QTest::newRow("view includes the shell") << "views/widgets/X.cpp" << "shell/widgets/MainForm.h" << false;
        QTest::newRow("import includes data") << "import/ImportRun.cpp" << "data/MainDataModule.h" << true;
        QTest::newRow("view includes the ui kit") << "views/widgets/X.cpp" << "ui/widgets/DockedView.h" << true;
        QTest::newRow("shell includes a view") << "shell/widgets/ViewCatalog.cpp" << "views/widgets/X.h" << true;
        QTest::newRow("start-up includes the windows") << "shell/main.cpp" << "shell/widgets/MainForm.h" << true;
        QTest::newRow("view includes another view") << "evaluation/widgets/AnalyseMenu.cpp" << "views/widgets/CheckForm.h" << false;
        QTest::newRow("view includes an editor") << "evaluation/widgets/AnalyseMenu.cpp" << "masterdata/widgets/StaerkaklassenForm.h" << false;
        QTest::newRow("view includes a tab of another view") << "evaluation/widgets/AnalyseForm.cpp" << "views/widgets/ErrorReportTab.h" << false;
        QTest::newRow("window of the same folder") << "views/widgets/CheckForm.cpp" << "views/widgets/WzxdatSaegeForm.h" << false;
        QTest::newRow("a window's own file") << "evaluation/widgets/AnalyseMenu.cpp" << "evaluation/widgets/AnalyseForm.h" << true;
        QTest::newRow("a window's own part") << "evaluation/widgets/AnalyseForm.cpp" << "evaluation/widgets/SummaryTab.h" << true;
        QTest::newRow("a window's own dialog") << "views/widgets/CheckForm.h" << "views/widgets/DurchsuchenForm.h" << true;
        QTest::newRow("a view includes the kit's tab") << "evaluation/widgets/AnalyseForm.cpp" << "ui/widgets/QualityTab.h" << true;
        QTest::newRow("Qt's generated file") << "grid/widgets/TCCDBGrid.cpp" << "moc_TCCDBGrid.cpp" << true;
    }
    void rules()
    {
        QFETCH(QString, file);
        QFETCH(QString, included);
        QFETCH(bool, allowed);
        QCOMPARE(violation(file, included).isEmpty(), allowed);
    }

    void sourceTreeFollowsTheRules()
    {
        const QString root = QStringLiteral(WZX_SOURCE_DIR "/Source/");
        QStringList broken;
        int files = 0;
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next().mid(root.size());
            ++files;
            for (const QString &included : includesOf(root + path)) {
                if (const QString rule = violation(path, included); !rule.isEmpty())
                    broken << rule;
            }
        }
        QVERIFY(files > 100);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
