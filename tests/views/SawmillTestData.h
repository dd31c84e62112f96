// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sawmill documents with chosen customers, measuring dates and file names, imported by the real import
// run into a test program folder; and the rows of a query as plain values for comparisons.
#include "data/dataset/TQuery.h"
#include "import/SampleDocument.h"
#include "printouts/ImportedTruckloads.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace wzx::test {

struct SawmillDocument
{
    QString fileName;                 // written to disk under this name and into DATEINAME
    QString prefix;                   // truckload numbers prefix + 1, 2, ...
    QStringList customers;            // KU_NAME of each truckload (the last one repeats)
    QStringList messDates;            // MESS_DAT of each truckload, yyyymmdd (the last one repeats)
    QStringList messTimes;            // MESS_TIME of each truckload, hhmmss (the last one repeats)
    int logs = 3;
    FormatFamily family = FormatFamily::Sawmill;
};

// Replaces the n-th occurrence of <tag>old</tag> by the n-th value (the last value repeats).
inline QByteArray replaceEach(QByteArray text, const QString &tag, const QStringList &values)
{
    if (values.isEmpty())
        return text;
    const QRegularExpression element(QStringLiteral("<%1>[^<]*</%1>").arg(tag));
    QString s = QString::fromUtf8(text);
    QString out;
    qsizetype from = 0;
    int n = 0;
    for (auto it = element.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += s.mid(from, m.capturedStart() - from);
        out += QStringLiteral("<%1>%2</%1>").arg(tag, values.value(n, values.last()).toHtmlEscaped());
        from = m.capturedEnd();
        ++n;
    }
    out += s.mid(from);
    return out.toUtf8();
}

// Writes the document into dir and returns its path.
inline QString writeSawmillDocument(const QString &dir, const SawmillDocument &d, int truckloads)
{
    SampleOptions o;
    o.family = d.family;
    o.fileName = d.fileName;
    o.truckloads = truckloads;
    o.records = d.logs;
    o.truckloadPrefix = d.prefix;
    QByteArray xml = makeSampleDocument(o);
    xml = replaceEach(xml, QStringLiteral("KU_NAME"), d.customers);
    xml = replaceEach(xml, QStringLiteral("MESS_DAT"), d.messDates);
    xml = replaceEach(xml, QStringLiteral("MESS_TIME"), d.messTimes);
    const QString path = QDir(dir).filePath(d.fileName);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(xml);
    return path;
}

// The rows of an open query (all of them) as lists of values, every column of the statement.
inline QList<QVariantList> allRows(TQuery &q)
{
    q.fetchAll();
    QList<QVariantList> rows;
    for (int r = 0; r < q.fetchedCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < q.fieldCount(); ++c)
            row << q.valueAt(r, c);
        rows << row;
    }
    return rows;
}

} // namespace wzx::test
