// SPDX-License-Identifier: GPL-3.0-or-later
// wzx-formatref OUTPUT.html DATABASE: writes the HTML reference of the WZXDAT format from the
// built-in field tables and the explanation texts of the delivered database. Run by the build.
#include "import/FormatReference.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly two arguments are needed; exit code 2 means wrong usage and 1 any other failure.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: wzx-formatref OUTPUT.html DATABASE\n");
        return 2;
    }
    QHash<QString, QString> explanations;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("formatref"));
        db.setDatabaseName(args.at(2));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // A missing file is refused before open is called.
        if (!QFile::exists(args.at(2)) || !db.open()) {
            std::fprintf(stderr, "wzx-formatref: cannot open %s\n", qPrintable(args.at(2)));
            return 1;
        }
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("select EK_NAME, EK_TEXT1, EK_TEXT2 from ERKLARUNG"))) {
            std::fprintf(stderr, "wzx-formatref: %s\n", qPrintable(query.lastError().text()));
            return 1;
        }
        while (query.next()) {
            // The two text columns are joined by a newline and trimmed, so an explanation that
            // only has its first text carries no trailing newline. When a name appears twice, the
            // last row wins.
            const QString text = (query.value(1).toString() + QLatin1Char('\n') + query.value(2).toString()).trimmed();
            explanations.insert(query.value(0).toString(), text);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("formatref"));

    QSaveFile out(args.at(1));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "wzx-formatref: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // A name without an explanation gives an empty text through value().
    out.write(wzx::BuildFormatReferenceHtml([&](const QString &name) { return explanations.value(name); }).toUtf8());
    // QSaveFile writes to a temporary file, and commit puts it in place. When writing or commit
    // fails, the existing output stays as it was and the exit code is 1.
    return out.commit() ? 0 : 1;
}
