// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace wzx {

class TCCDBGrid;

// Exports a grid to a CSV file: the titles of the visible columns in display order, then the
// marked rows in marking order, or every row when none is marked; values as the grid shows them,
// separated by ";" (quoted where needed), lines ending in CR LF, in Windows-1252, the code page a
// German spreadsheet reads.
class TExportGridToCsv
{
public:
    explicit TExportGridToCsv(TCCDBGrid *grid) : m_grid(grid) {}

    // Asks for the file (and before overwriting), writes it; false when cancelled or failed.
    bool execute();
    // Writes the file without asking; throws SqlError when it cannot be written.
    void writeTo(const QString &fileName);

    // Replaceable for tests: the save dialog (empty result: cancelled) and the question
    // "Möchten Sie überschreiben?" (true only for Yes).
    static std::function<QString(QWidget *parent)> &fileNameProvider();
    static std::function<bool(QWidget *parent)> &overwriteQuestion();

private:
    TCCDBGrid *m_grid;
};

} // namespace wzx
