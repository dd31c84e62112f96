// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the delivered database: runs the given SQL files in order into a new file.
// Usage: wzx-makedb OUT.mdb FILE.sql...
#include "data/SqlScript.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: wzx-makedb OUT.mdb FILE.sql...\n");
        return 2;
    }
    const QString out = args.first();
    const QString temp = out + QStringLiteral(".building");
    QFile::remove(temp);
    QString error;
    if (!wzx::buildDatabaseFile(temp, args.mid(1), &error)) {
        std::fprintf(stderr, "wzx-makedb: %s\n", qUtf8Printable(error));
        QFile::remove(temp);
        return 1;
    }
    QFile::remove(out);
    if (!QFile::rename(temp, out)) {
        std::fprintf(stderr, "wzx-makedb: cannot write %s\n", qUtf8Printable(out));
        return 1;
    }
    return 0;
}
