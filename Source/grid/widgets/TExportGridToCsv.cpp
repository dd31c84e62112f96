// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/widgets/TExportGridToCsv.h"

#include "data/SqlRun.h"
#include "data/dataset/TQueryModel.h"
#include "grid/CsvFormat.h"
#include "grid/widgets/TCCDBGrid.h"
#include "common/UserInteraction.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QSaveFile>
#include <QTableView>

namespace wzx {

// A function-local static returned by reference, so a test can assign another function and execute
// then uses it.
std::function<QString(QWidget *)> &TExportGridToCsv::fileNameProvider()
{
    static std::function<QString(QWidget *)> provider = [](QWidget *parent) {
        // Overwrite confirmation is turned off in the dialog because execute asks its own
        // question.
        QString name = QFileDialog::getSaveFileName(parent, QString(), QString(), QStringLiteral("Csv files (*.CSV)"),
                                                    nullptr, QFileDialog::DontConfirmOverwrite);
        // A name without a suffix gets ".CSV". For example, "liste" becomes "liste.CSV", while
        // "liste.txt" stays as it is.
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".CSV");
        return name;
    };
    return provider;
}

std::function<bool(QWidget *)> &TExportGridToCsv::overwriteQuestion()
{
    // Yes means overwrite; No, Cancel and closing the box all keep the file.
    static std::function<bool(QWidget *)> question = [](QWidget *parent) {
        return QMessageBox::warning(parent, QString(), QStringLiteral("Möchten Sie überschreiben?"),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
            == QMessageBox::Yes;
    };
    return question;
}

bool TExportGridToCsv::execute()
{
    TQuery *q = m_grid->query();
    // Without an active query nothing is exported and false is returned.
    if (!q || !q->isActive())
        return false;
    BusyScope busy;
    // The query is moved to its first row before the dialog opens.
    q->first();
    const QString fileName = fileNameProvider()(m_grid);
    if (fileName.isEmpty())
        return false;
    if (QFileInfo::exists(fileName) && !overwriteQuestion()(m_grid))
        return false;
    // Write errors arrive as exceptions, such as SqlError from writeTo; they are shown to the user
    // and turned into false.
    try {
        writeTo(fileName);
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TExportGridToCsv::writeTo(const QString &fileName)
{
    TQuery *q = m_grid->query();
    if (!q || !q->isActive())
        return;
    QHeaderView *header = m_grid->view()->horizontalHeader();
    QList<int> columns;   // visible columns in display order
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // Hidden sections and sections beyond the grid's columns are left out. Looping over visual
        // positions keeps the order the user arranged the columns in.
        if (logical < m_grid->columnCount() && !header->isSectionHidden(logical))
            columns << logical;
    }
    QStringList titles;
    for (int c : std::as_const(columns))
        titles << m_grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();

    // Marked rows keep the order markedRows returns. With none marked, all rows are fetched and
    // exported in row order.
    QList<int> rows = m_grid->markedRows();
    if (rows.isEmpty()) {
        q->fetchAll();
        for (int r = 0; r < q->fetchedCount(); ++r)
            rows << r;
    }
    // The whole file is built in memory; each line is converted to Windows-1252 and ended with
    // kCsvLineEnd.
    QByteArray out = toWindows1252(csvLine(titles)) + kCsvLineEnd;
    for (int r : std::as_const(rows)) {
        QStringList values;
        for (int c : std::as_const(columns))
            values << m_grid->cellText(r, c);
        out += toWindows1252(csvLine(values)) + kCsvLineEnd;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw SqlError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(fileName));
    if (!rows.isEmpty())
        q->setCurrentRow(rows.last());   // the query stays on the last row written
}

} // namespace wzx
