// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of one value: markers, type checks, further checks by field name, the volume sum, the
// file name, the error texts with their placeholders, and the measurement columns.
#include "import/ErrorText.h"
#include "import/FieldValidation.h"
#include "import/MeasurementRow.h"
#include "ImportTestSupport.h"

#include <QtTest>
#include <cstring>

using namespace wzx;
using namespace wzx::test;

namespace {

// Pairs a field's rule with its position in the table it was found in. The position is what
// CheckValue and FillMeasurementColumn receive as the field's index.
struct Found
{
    // Stays null when no table entry has the name; callers QVERIFY it before dereferencing.
    const FieldRule *rule = nullptr;
    std::size_t index = 0;
};

// Searches the field table for the node kind and format family in order and returns the first
// entry whose name matches exactly, with its index. Returns an empty Found when nothing matches.
Found findRule(NodeKind kind, FormatFamily family, const QString &name)
{
    const FieldTable table = FieldTableFor(kind, family);
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (name == QLatin1String(table[i].name))
            return {&table[i], i};
    }
    return {};
}

// The counters that differ from zero, as "name=n".
QString counterText(const ErrorCounters &c)
{
    // The order is fixed, so expected strings such as "leer=1 grosse=1" compare exactly. A check
    // that counts nothing yields an empty string. For example, leer=1 and all others zero gives
    // "leer=1".
    const std::pair<const char *, int> all[] = {
        {"nichtVorhanden", c.nichtVorhanden}, {"leer", c.leer}, {"grosse", c.grosse}, {"int", c.integer},
        {"float", c.floating}, {"datum", c.datum}, {"zeit", c.zeit}, {"summe", c.summe},
        {"pflichtNV", c.pflichtNV}, {"pflichtKA", c.pflichtKA}, {"wahlNV", c.wahlNV}, {"wahlKA", c.wahlKA}};
    QStringList parts;
    for (const auto &[name, value] : all) {
        if (value)
            parts << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(value);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Every test builds its own FieldValidation, so counters, the running volume sum and the version
// start from zero each time. The templates and code lists are built once per test object and
// shared.
class TestFieldValidation : public QObject
{
    Q_OBJECT
    QStringList m_templates = testErrorTemplates();
    CodeLists m_codes = testCodeLists();

private slots:
    // Each row names a field of a node kind, a raw value, the expected row.error and the expected
    // nonzero counters. The kind is stored as int and cast back to NodeKind in checkValue.
    void checkValue_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("counters");
        const int KA = int(NodeKind::KA), KKU = int(NodeKind::KKU), KLI = int(NodeKind::KLI), EST = int(NodeKind::ESTPRO),
                  KFR = int(NodeKind::KFR);
        // Markers: counted by the mandatory flag, never checked.
        QTest::newRow("NV mandatory") << EST << "HA_ID" << " NV " << "" << "pflichtNV=1";
        QTest::newRow("KA mandatory") << KA << "MESS_DAT" << "KA" << "" << "pflichtKA=1";
        QTest::newRow("NV optional") << KA << "MESS_TIME" << "NV" << "" << "wahlNV=1";
        QTest::newRow("KA optional") << KKU << "KU_LAND" << "KA" << "" << "wahlKA=1";
        // Markers are case-sensitive: lower-case "nv" is treated as a value and fails the species
        // check instead.
        QTest::newRow("nv lower case is a value") << EST << "HA_ID" << "nv" << "E14(HA_ID|%s2)" << "";
        // Text.
        QTest::newRow("text ok") << KKU << "KU_NAME" << "Säge Huber" << "" << "";
        // A value of blanks trims to empty and counts as leer, not as a text error.
        QTest::newRow("text empty") << KKU << "KU_NAME" << "  " << "E5(KU_NAME|%s2)" << "leer=1";
        QTest::newRow("text too long") << KA << "EH_KRUEMM" << "cm" << "E7(EH_KRUEMM|%s2)" << "grosse=1";
        // "cm" is too long while "ä", two bytes in UTF-8, passes, so the limit is counted in
        // characters and not in bytes.
        QTest::newRow("length in characters") << KA << "EH_KRUEMM" << "ä" << "" << "";
        // Dates.
        QTest::newRow("date ok") << KA << "MESS_DAT" << "20240229" << "" << "";
        // 2023 is no leap year, so 29 February is refused here while 20240229 above passes.
        QTest::newRow("no leap year") << KA << "MESS_DAT" << "20230229" << "E4(MESS_DAT|20230229)" << "datum=1";
        QTest::newRow("year 0") << KA << "MESS_DAT" << "00000101" << "E4(MESS_DAT|00000101)" << "datum=1";
        QTest::newRow("month 13") << KA << "MESS_DAT" << "20241301" << "E4(MESS_DAT|20241301)" << "datum=1";
        // A wrong length is reported with the required length 8 and counted as grosse, so the date
        // itself is never checked. "2024-1-31" fails the same way with nine characters.
        QTest::newRow("seven digits") << KA << "MESS_DAT" << "2024011" << "E6(MESS_DAT|8)" << "grosse=1";
        QTest::newRow("with dashes") << KA << "MESS_DAT" << "2024-1-31" << "E6(MESS_DAT|8)" << "grosse=1";
        QTest::newRow("date letters") << KA << "LIEF_DAT" << "2024O101" << "E4(LIEF_DAT|2024O101)" << "datum=1";
        // An empty date counts as leer, not datum.
        QTest::newRow("date empty") << KA << "LIEF_DAT" << "" << "E5(LIEF_DAT|%s2)" << "leer=1";
        // Times.
        QTest::newRow("time ok") << KA << "MESS_TIME" << "235959" << "" << "";
        // Hours run 00 to 23 and minutes 00 to 59, so 240000 and 126000 are refused; a four-digit
        // time fails on length first.
        QTest::newRow("hour 24") << KA << "MESS_TIME" << "240000" << "E8(MESS_TIME|240000)" << "zeit=1";
        QTest::newRow("minute 60") << KA << "LIEF_TIME" << "126000" << "E8(LIEF_TIME|126000)" << "zeit=1";
        QTest::newRow("time short") << KA << "LIEF_TIME" << "1200" << "E6(LIEF_TIME|6)" << "grosse=1";
        // Numbers.
        QTest::newRow("comma") << EST << "MD_GER" << "12,5" << "" << "";
        QTest::newRow("point") << EST << "MD_GER" << "12.5" << "" << "";
        // The message shows "1.2.5": the comma is turned into a point before the number check, and
        // the converted text is what the error names.
        QTest::newRow("both separators") << EST << "MD_GER" << "1.2,5" << "E10(MD_GER|1.2.5)" << "float=1";
        QTest::newRow("unit") << EST << "MD_GER" << "1,5 m" << "E10(MD_GER|1.5 m)" << "float=1";
        // The length check comes first: an overlong value is counted only as grosse and gets no
        // float error, whether or not it is a number.
        QTest::newRow("too long, no number check") << EST << "MD_GER" << "123456" << "E7(MD_GER|%s2)" << "grosse=1";
        QTest::newRow("too long word") << EST << "MD_GER" << "abcdef" << "E7(MD_GER|%s2)" << "grosse=1";
        // A sign and an exponent are accepted as a number.
        QTest::newRow("sign and exponent") << EST << "STK_ID" << "-1e3" << "" << "";
        QTest::newRow("number empty") << EST << "STK_ID" << "" << "E5(STK_ID|%s2)" << "leer=1";
        // Further checks.
        QTest::newRow("country upper case") << KKU << "KU_LAND" << "AT" << "" << "";
        QTest::newRow("country three letters") << KLI << "LI_LAND" << "deu" << "" << "";
        // An unknown country gets its error text but no counter. The empty optional country below
        // counts leer and also gets the country error.
        QTest::newRow("country unknown") << KFR << "FR_LAND" << "XX" << "E13(FR_LAND|%s2)" << "";
        QTest::newRow("country empty optional") << KKU << "KU_LAND" << "" << "E13(KU_LAND|%s2)" << "leer=1";
        QTest::newRow("country too long and unknown") << KKU << "KU_LAND" << "AUTX" << "E13(KU_LAND|%s2)" << "grosse=1";
        // Only some country fields get the code-list check; LISU_LAND takes "XX" without error.
        QTest::newRow("LISU_LAND is not checked") << KLI << "LISU_LAND" << "XX" << "" << "";
        QTest::newRow("species") << EST << "HA_ID" << "fi" << "" << "";
        // The wildcard form is accepted in either letter case, but only up to a length that
        // "X1234" exceeds.
        QTest::newRow("species wildcard") << EST << "HA_ID" << "x12" << "" << "";
        QTest::newRow("species wildcard too long") << EST << "HA_ID" << "X1234" << "E14(HA_ID|%s2)" << "";
        QTest::newRow("species empty mandatory") << EST << "HA_ID" << "" << "E5(HA_ID|%s2)" << "leer=1";
        // An empty optional quality field still gets the quality error besides leer=1.
        QTest::newRow("quality optional empty") << EST << "Q_EINGABE_ID" << "" << "E15(Q_EINGABE_ID|%s2)" << "leer=1";
        QTest::newRow("quality") << EST << "Q_FAKT_ID" << "Cx" << "" << "";
        QTest::newRow("quality unknown") << EST << "Q_REG_ID" << "Z" << "E15(Q_REG_ID|%s2)" << "";
        QTest::newRow("taper unknown") << EST << "ABWERT_KZ_KRUEMM_E" << "9" << "E16(ABWERT_KZ_KRUEMM_E|%s2)" << "";
        QTest::newRow("dimension") << EST << "ABWERT_KZ_DIM" << "d" << "" << "";
        QTest::newRow("dimension unknown") << EST << "ABWERT_KZ_DIM" << "1" << "E16(ABWERT_KZ_DIM|%s2)" << "";
        // A measuring point may be "H" or a signed number. Lower-case "h" is refused, as is
        // lower-case "sp" for the splinter field below: these checks are case-sensitive.
        QTest::newRow("measuring point H") << EST << "MESSSTELLE_ID" << "H" << "" << "";
        QTest::newRow("measuring point number") << EST << "MESSSTELLE_ID" << "-12" << "" << "";
        QTest::newRow("measuring point h") << EST << "MESSSTELLE_ID" << "h" << "E18(MESSSTELLE_ID|%s2)" << "";
        QTest::newRow("measuring point empty") << EST << "MESSSTELLE_ID" << "" << "E18(MESSSTELLE_ID|%s2)" << "leer=1";
        QTest::newRow("splinter SP") << EST << "ABWERT_KZ_SPLITTER" << "SP" << "" << "";
        QTest::newRow("splinter 0") << EST << "ABWERT_KZ_SPLITTER" << "0" << "" << "";
        QTest::newRow("splinter sp") << EST << "ABWERT_KZ_SPLITTER" << "sp" << "E17(ABWERT_KZ_SPLITTER|%s2)" << "";
    }
    // Looks up the rule in the sawmill tables, checks the trimmed UTF-8 value, and requires
    // nodeError to be set exactly when an error text was written.
    void checkValue()
    {
        QFETCH(int, kind);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, error);
        QFETCH(QString, counters);
        const Found found = findRule(NodeKind(kind), FormatFamily::Sawmill, field);
        QVERIFY(found.rule);
        FieldValidation validation(m_templates, m_codes);
        const std::string utf8 = value.toStdString();
        ValueRow row;
        bool nodeError = false;
        validation.CheckValue(*found.rule, trimBlanks(utf8), row, nodeError, nullptr, found.index);
        QCOMPARE(row.error, error);
        QCOMPARE(nodeError, !error.isEmpty());
        QCOMPARE(counterText(validation.counters), counters);
    }

    // Ten values of 0.35 add up to 3.5, and the total may differ from that by at most 0.0001. So
    // 3.5001 passes, while 3.51 (0.01 off) and 3.4998 (0.0002 off) fail. The error names the total
    // with a point even when it was given with a comma.
    void volumeSum_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("error");
        QTest::newRow("adds up") << "3.5" << "";
        QTest::newRow("comma") << "3,5" << "";
        QTest::newRow("exactly 0.0001 off") << "3.5001" << "";
        QTest::newRow("more than 0.0001 off") << "3,51" << "E12(3.51|%s2)";
        QTest::newRow("below") << "3.4998" << "E12(3.4998|%s2)";
    }
    // The sum is kept inside the FieldValidation across CheckValue calls, so all volume values
    // must go through the same object before the SUPRO total is checked.
    void volumeSum()
    {
        QFETCH(QString, total);
        QFETCH(QString, error);
        FieldValidation validation(m_templates, m_codes);
        const Found volume = findRule(NodeKind::ESTPRO, FormatFamily::Sawmill, QStringLiteral("FM_VOL_OR"));
        bool nodeError = false;
        for (int i = 0; i < 10; ++i) {
            ValueRow row;
            // Each call adds 0.35 to the running sum; ten calls make 3.5.
            validation.CheckValue(*volume.rule, "0.35", row, nodeError, nullptr, volume.index);
        }
        // Markers, overlong and no-number values are not added.
        for (const char *v : {"NV", "0.123456", "x"}) {
            ValueRow row;
            validation.CheckValue(*volume.rule, v, row, nodeError, nullptr, volume.index);
        }
        // The total is checked as a SUPRO field with its own error flag, kept apart from the flag
        // used for the volumes.
        const Found sum = findRule(NodeKind::SUPRO, FormatFamily::Sawmill, QStringLiteral("SUM_VERR_VOL"));
        ValueRow row;
        bool supro = false;
        const std::string text = total.toStdString();
        validation.CheckValue(*sum.rule, text, row, supro, nullptr, sum.index);
        QCOMPARE(row.error, error);
        // summe is counted once, and only when the total does not match.
        QCOMPARE(validation.counters.summe, error.isEmpty() ? 0 : 1);
        QCOMPARE(supro, !error.isEmpty());
    }

    // Names are compared without regard to letter case. An empty result counts as differing.
    void fileName_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("differs");
        QTest::newRow("same") << "datei.xml" << "datei.xml" << false;
        QTest::newRow("case ignored") << "Datei.XML" << "datei.xml" << false;
        QTest::newRow("other") << "andere.xml" << "datei.xml" << true;
        QTest::newRow("missing") << "" << "datei.xml" << true;
    }
    void fileName()
    {
        QFETCH(QString, result);
        QFETCH(QString, file);
        QFETCH(bool, differs);
        FieldValidation validation(m_templates, m_codes);
        ValueRow row;
        // The error written beforehand shows the effect: on a match row.error is left alone, and
        // on a mismatch it is replaced by the file-name error, not extended.
        row.error = QStringLiteral("E3(DATEINAME|%s2)");
        bool nodeError = false;
        validation.CheckFileName(result, file, row, nodeError);
        QCOMPARE(row.error, differs ? QStringLiteral("E11(|%s2)") : QStringLiteral("E3(DATEINAME|%s2)"));
        QCOMPARE(nodeError, differs);
    }

    void versionIsReadBeforeTheChecks()
    {
        FieldValidation validation(m_templates, m_codes);
        // The first entry of DocumentTailTable is the version field; its error text below names
        // VERSION_ID.
        const FieldRule &rule = DocumentTailTable()[0];
        ValueRow row;
        bool nodeError = false;
        // 31 characters: too long, and still the version holds.
        validation.CheckValue(rule, "WZXDAT-SAEGE-AUSTAUSCHFORMAT1.00", row, nodeError, nullptr, 0);
        // The trailing "1.00" is read as 100, and "1.01" below as 101, even though the value also
        // fails the length check.
        QCOMPARE(validation.version, 100);
        validation.CheckValue(rule, "xxxxxxxxxxxxxxxxxxxxxxxxxxx1.01", row, nodeError, nullptr, 0);
        QCOMPARE(validation.version, 101);
        QCOMPARE(row.error, QStringLiteral("E7(VERSION_ID|%s2)"));
        // A marker leaves the version read before unchanged.
        validation.CheckValue(rule, "NV", row, nodeError, nullptr, 0);
        QCOMPARE(validation.version, 101);
    }

    // Each %sN is replaced by the Nth argument in a single pass. A placeholder without an argument
    // stays, matching is case-sensitive, and text brought in by an argument is not searched again.
    void errorText_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::newRow("two") << "Feld %s1: %s2 falsch" << QStringList{"A", "B"} << "Feld A: B falsch";
        QTest::newRow("repeated") << "%s1/%s1" << QStringList{"A"} << "A/A";
        QTest::newRow("not passed stays") << "%s1 %s2" << QStringList{"A"} << "A %s2";
        QTest::newRow("case-sensitive") << "%S1 %s1" << QStringList{"A"} << "%S1 A";
        QTest::newRow("argument not searched again") << "%s1 %s2" << QStringList{"%s2", "B"} << "%s2 B";
        QTest::newRow("no arguments") << "Fehler %s1" << QStringList{} << "Fehler %s1";
        QTest::newRow("empty argument") << "[%s1]" << QStringList{""} << "[]";
    }
    void errorText()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, arguments);
        QFETCH(QString, text);
        // Template numbers start at 1: number 1 picks the only pattern, and number 2 lies past the
        // list and gives an empty string.
        QCOMPARE(ErrorText({pattern}, 1, arguments), text);
        QCOMPARE(ErrorText({pattern}, 2, arguments), QString());
        // Version 101 is shown as two two-digit parts, "01.01".
        QCOMPARE(VersionLabel(101), QStringLiteral("01.01"));
    }

    // A comma or a point is accepted as the decimal separator, but not both in one value. A bare
    // point and "inf" are no numbers; a leading point before digits is.
    void numberValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("number");
        QTest::newRow("comma") << "12,5" << QVariant(12.5);
        QTest::newRow("point") << "12.5" << QVariant(12.5);
        QTest::newRow("two separators") << "1.234,5" << QVariant();
        // An eight-digit date reads as an ordinary number.
        QTest::newRow("date") << "20240131" << QVariant(20240131.0);
        QTest::newRow("word") << "NV" << QVariant();
        QTest::newRow("leading point") << ".5" << QVariant(0.5);
        QTest::newRow("no digits") << "." << QVariant();
        QTest::newRow("inf is no number") << "inf" << QVariant();
    }
    void numberValue()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, number);
        const auto read = readNumberValue(text.toStdString());
        QCOMPARE(read.has_value(), number.isValid());
        if (read)
            QCOMPARE(*read, number.toDouble());
    }

    // The column type follows the field. MD_GER is read as double. LAENGE_GES is an integer that
    // refuses a fraction and 40000, while ABSCH_LAENGE takes 40000. HA_ID is text. Any value that
    // cannot be read leaves the column empty.
    void measurementColumns_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QVariant>("column");
        QTest::newRow("double comma") << "MD_GER" << "31,5" << QVariant(31.5);
        QTest::newRow("double point") << "MD_GER" << "31.5" << QVariant(31.5);
        QTest::newRow("double word") << "MD_GER" << "abc" << QVariant();
        QTest::newRow("short fraction") << "LAENGE_GES" << "4.5" << QVariant();
        QTest::newRow("short") << "LAENGE_GES" << "45" << QVariant(45LL);
        QTest::newRow("short out of range") << "LAENGE_GES" << "40000" << QVariant();
        QTest::newRow("long") << "ABSCH_LAENGE" << "40000" << QVariant(40000LL);
        QTest::newRow("text") << "HA_ID" << "FI" << QVariant(QStringLiteral("FI"));
        QTest::newRow("text empty") << "HA_ID" << "" << QVariant();
    }
    void measurementColumns()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QVariant, column);
        const Found found = findRule(NodeKind::ESTPRO, FormatFamily::Sawmill, field);
        QVERIFY(found.rule);
        MeasurementRow row;
        // The row must be started on the sawmill measurement table before filling. The test relies
        // on the field's index in the ESTPRO rule table also addressing its measurement column.
        row.start(measurementTableFor(FormatFamily::Sawmill));
        row.FillMeasurementColumn(found.index, value.toStdString());
        const ColumnValue &v = row.columns[found.index];
        QVariant actual;
        // Turns whichever alternative the variant holds into a QVariant. Any other alternative
        // leaves actual invalid, which matches the rows that expect an empty QVariant.
        if (const auto *n = std::get_if<long long>(&v))
            actual = *n;
        else if (const auto *d = std::get_if<double>(&v))
            actual = *d;
        else if (const auto *t = std::get_if<std::string>(&v))
            actual = QString::fromStdString(*t);
        QCOMPARE(actual, column);
    }
};

QTEST_GUILESS_MAIN(TestFieldValidation)
#include "tst_field_validation.moc"
