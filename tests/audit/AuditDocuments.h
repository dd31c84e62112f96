// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small WZXDAT documents for the audit tests: one truckload whose logs or positions carry only the
// fields the audit reads (the field checks' own findings do not matter here).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <cmath>
#include <numbers>

namespace wzx::test {

// One sawmill log held as the strings written into its elements. A null string leaves that element
// out of the document, so a test can drop an input by assigning QString(), while an empty but
// non-null string still writes an empty element.
struct TestLog
{
    QString stkId;
    // Measuring station written as MESSSTELLE_ID; every log shares this one unless a test sets
    // another, which is how the deviation test splits one truckload over two stations.
    QString station = QStringLiteral("1");
    // By default NK < VK < GES, the order the consistency tests break on purpose to get a finding.
    QString nk = QStringLiteral("40"), vk = QStringLiteral("41"), ges = QStringLiteral("42");   // dm
    // The diameters stay null, and so are left out, until set; logsByRule fills all three.
    QString mdGer, mdVol, riAzMd = QStringLiteral("0.0"), zdGer;                                   // cm
    // Stated volume in FM_VOL_OR, null (no element) until set.
    QString volume;                                                                                // fm
};

// Huber's volume in fm of a diameter in cm and a length in dm, rounded to three decimals.
inline QString huberText(double diameterCm, double lengthDm, double factor = 1.0, int decimals = 3)
{
    // Example: 24.3 cm and 40 dm give d = 0.243 m and a length of 4 m, so v = π/4 · 0.059049 · 4 ≈
    // 0.185507, written as "0.186"; with 24 cm it is about 0.180956, written as "0.181".
    const double d = diameterCm / 100.0;
    const double v = std::numbers::pi / 4.0 * d * d * lengthDm / 10.0 * factor;
    // QString::number ignores the locale, so the decimal separator is always a point, as the
    // documents need.
    return QString::number(v, 'f', decimals);
}

// Logs (ten unless told) computed by one rule: the length field (nk, vk, ges) and the diameter as stated or rounded
// down to whole centimetres. Diameters have a fraction, so that the two diameter rules differ.
inline QList<TestLog> logsByRule(const QString &lengthField, bool roundedDown, int count = 10)
{
    QList<TestLog> logs;
    for (int i = 0; i < count; ++i) {
        TestLog log;
        log.stkId = QString::number(i + 1);
        // Mid diameters step by 1.7 cm (24.3, 26.0, 27.7, …), so each one has a fraction and
        // flooring changes every volume.
        const double md = 24.3 + i * 1.7;
        log.mdGer = QString::number(md, 'f', 1);
        log.mdVol = log.mdGer;
        // The top diameter is 4 cm below the mid diameter, so the logs pass the check that the top
        // must not exceed the mid diameter.
        log.zdGer = QString::number(md - 4.0, 'f', 1);
        // Log i has NK 38+i, VK 39+i and GES 40+i dm, which keeps the length order.
        const int nk = 38 + i, vk = nk + 1, ges = nk + 2;
        log.nk = QString::number(nk);
        log.vk = QString::number(vk);
        log.ges = QString::number(ges);
        // Any name other than the two compared here falls through to GES.
        const double length = lengthField == QLatin1String("LAENGE_GEM_NK")   ? nk
                              : lengthField == QLatin1String("LAENGE_GEM_VK") ? vk
                                                                               : ges;
        // Only the volume uses the floored diameter; MD_GER and MD_GER_OR_VOL still carry the
        // fraction, so the audit has to find the rounding rule itself.
        log.volume = huberText(roundedDown ? std::floor(md) : md, length);
        logs << log;
    }
    return logs;
}

// Writes <name>value</name> as UTF-8, or nothing at all for a null value.
inline void appendField(QByteArray &out, const char *name, const QString &value)
{
    if (value.isNull())
        return;
    out += '<';
    out += name;
    out += '>';
    out += value.toUtf8();
    out += "</";
    out += name;
    out += '>';
}

// Builds a WZXDAT-SAEGE document with one truckload: one ESTPRO per log, in list order, and an
// empty SUPRO.
inline QByteArray sawmillDocument(const QString &fileName, const QString &truckload, const QList<TestLog> &logs)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DN><DATEINAME>" + fileName.toUtf8()
                     + "</DATEINAME><VERSION_ID>WZXDAT-SAEGE 1.01</VERSION_ID><DS><K><KA><FUHR_ID>" + truckload.toUtf8()
                     + "</FUHR_ID></KA><KKU><KU_NAME>Säge Nord</KU_NAME></KKU></K><VPRO>";
    for (const TestLog &log : logs) {
        out += "<ESTPRO>";
        appendField(out, "STK_ID", log.stkId);
        appendField(out, "MESSSTELLE_ID", log.station);
        appendField(out, "LAENGE_GEM_VK", log.vk);
        appendField(out, "LAENGE_GEM_NK", log.nk);
        appendField(out, "LAENGE_GES", log.ges);
        appendField(out, "MD_GER", log.mdGer);
        appendField(out, "MD_GER_OR_VOL", log.mdVol);
        appendField(out, "ZD_GER", log.zdGer);
        appendField(out, "RI_AZ_MD", log.riAzMd);
        appendField(out, "FM_VOL_OR", log.volume);
        out += "</ESTPRO>";
    }
    out += "<SUPRO></SUPRO></VPRO></DS></DN>\n";
    return out;
}

// Position of an industrial-wood document; a null share leaves out AUFTLG_POS_PROZ for that
// position.
struct TestPosition
{
    QString share, menge, unit = QStringLiteral("fm"), verrMenge, verrUnit = QStringLiteral("fm");
};

struct TestTotals
{
    QString brutto, tara, netto, gesMenge, gesUnit = QStringLiteral("fm"), gesVerr, gesVerrUnit = QStringLiteral("fm");
};

// Builds a WZXDAT-IND document with one truckload. Positions get POS_ID 1, 2, … in list order,
// followed by one VGES block of totals.
inline QByteArray industrialDocument(const QString &fileName, const QString &truckload,
                                     const QList<TestPosition> &positions, const TestTotals &t)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DN><DATEINAME>" + fileName.toUtf8()
                     + "</DATEINAME><VERSION_ID>WZXDAT-IND 1.01</VERSION_ID><DS><K><KA><FUHR_ID>" + truckload.toUtf8()
                     + "</FUHR_ID></KA></K><VPRO>";
    int n = 0;
    for (const TestPosition &p : positions) {
        out += "<VDETAIL>";
        appendField(out, "POS_ID", QString::number(++n));
        appendField(out, "AUFTLG_POS_PROZ", p.share);
        appendField(out, "POS_MENGE", p.menge);
        appendField(out, "EH_POS_MENGE", p.unit);
        appendField(out, "POS_VERR_MENGE", p.verrMenge);
        appendField(out, "EH_POS_VERR_MENGE", p.verrUnit);
        out += "</VDETAIL>";
    }
    out += "<VGES>";
    appendField(out, "FUHR_BRUTTO", t.brutto);
    appendField(out, "FUHR_TARA", t.tara);
    appendField(out, "FUHR_NETTO", t.netto);
    // A unit element is written only when its amount is given, so leaving out a total also leaves
    // out its unit.
    appendField(out, "EH_GES_MENGE", t.gesMenge.isNull() ? QString() : t.gesUnit);
    appendField(out, "GES_MENGE", t.gesMenge);
    appendField(out, "EH_GES_VERR_MENGE", t.gesVerr.isNull() ? QString() : t.gesVerrUnit);
    appendField(out, "GES_VERR_MENGE", t.gesVerr);
    out += "</VGES></VPRO></DS></DN>\n";
    return out;
}

// Returns the full path of the written file, or an empty string if the file cannot be opened for
// writing; QFile closes the file when it goes out of scope.
inline QString writeFile(const QString &folder, const QString &name, const QByteArray &content)
{
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return file.fileName();
}

} // namespace wzx::test
