// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in field tables, telling the family of a document and reading its version.
#include "import/FieldTables.h"

#include <QtTest>
#include <cstring>
#include <pugixml.hpp>

using namespace wzx;

namespace {
// A linear search by exact name. It returns a pointer into the table, or nullptr when no rule has
// that name.
const FieldRule *findRule(NodeKind kind, FormatFamily family, const char *name)
{
    for (const FieldRule &rule : FieldTableFor(kind, family)) {
        if (std::strcmp(rule.name, name) == 0)
            return &rule;
    }
    return nullptr;
}
} // namespace

class TestFieldTables : public QObject
{
    Q_OBJECT
private slots:
    // The expected rule count per node kind and family. A zero marks a kind that has no table in
    // that family.
    void tableSizes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("size");
        const int S = int(FormatFamily::Sawmill), I = int(FormatFamily::IndustrialWood);
        QTest::newRow("DN saege") << int(NodeKind::DN) << S << 3;
        QTest::newRow("DN ind") << int(NodeKind::DN) << I << 3;
        QTest::newRow("KA saege") << int(NodeKind::KA) << S << 17;
        QTest::newRow("KA ind") << int(NodeKind::KA) << I << 11;
        QTest::newRow("KKU saege") << int(NodeKind::KKU) << S << 14;
        QTest::newRow("KKU ind") << int(NodeKind::KKU) << I << 14;
        QTest::newRow("KLI") << int(NodeKind::KLI) << S << 28;
        QTest::newRow("KFR saege") << int(NodeKind::KFR) << S << 16;
        QTest::newRow("KFR ind") << int(NodeKind::KFR) << I << 17;
        QTest::newRow("SUPRO") << int(NodeKind::SUPRO) << S << 5;
        QTest::newRow("ESTPRO") << int(NodeKind::ESTPRO) << S << 32;
        QTest::newRow("VDETAIL") << int(NodeKind::VDETAIL) << I << 11;
        QTest::newRow("VGES") << int(NodeKind::VGES) << I << 15;
        QTest::newRow("DS has none") << int(NodeKind::DS) << S << 0;
        QTest::newRow("VPRO has none") << int(NodeKind::VPRO) << I << 0;
        QTest::newRow("no ESTPRO in ind") << int(NodeKind::ESTPRO) << I << 0;
        QTest::newRow("no VGES in saege") << int(NodeKind::VGES) << S << 0;
    }
    void tableSizes()
    {
        QFETCH(int, kind);
        QFETCH(int, family);
        QFETCH(int, size);
        QCOMPARE(int(FieldTableFor(NodeKind(kind), FormatFamily(family)).size()), size);
    }

    // In the sawmill family, EH_VOL and KU_LFSCHNR apply from version 101, while the industrial
    // KU_LFSCHNR applies from 0. DATEINAME has length 0 in the DN rule, while DateinameLength
    // gives 32 or 34 depending on the family.
    void rulesThatDifferByFamilyOrVersion()
    {
        const auto S = FormatFamily::Sawmill, I = FormatFamily::IndustrialWood;
        QCOMPARE(findRule(NodeKind::KA, S, "EH_VOL")->fromVersion, 101);
        QCOMPARE(findRule(NodeKind::KKU, S, "KU_LFSCHNR")->fromVersion, 101);
        QCOMPARE(findRule(NodeKind::KKU, I, "KU_LFSCHNR")->fromVersion, 0);
        QCOMPARE(findRule(NodeKind::DN, S, "DATEINAME")->length, 0);
        QCOMPARE(DateinameLength(S), 32);
        QCOMPARE(DateinameLength(I), 34);
        QCOMPARE(DateinameTable(I)[0].length, 34);
        QCOMPARE(QString::fromLatin1(DocumentTailTable()[0].name), QStringLiteral("VERSION_ID"));
        QCOMPARE(int(findRule(NodeKind::ESTPRO, S, "STK_ID")->type), int(FieldType::Number));
        QCOMPARE(int(findRule(NodeKind::KA, I, "MESS_TIME_OUT")->type), int(FieldType::Time));
        QVERIFY(!findRule(NodeKind::KA, I, "MESS_TIME_OUT")->mandatory);
        QCOMPARE(QString::fromLatin1(FieldTableFor(NodeKind::KFR, I)[3].name), QStringLiteral("FR_UID"));
        // No built-in field is a whole number.
        int wholeNumbers = 0;
        // Covers every node kind in both families. Each comparison adds 1 when true and 0 when
        // false.
        for (NodeKind kind : allNodeKinds())
            for (FormatFamily f : {S, I})
                for (const FieldRule &rule : FieldTableFor(kind, f))
                    wholeNumbers += rule.type == FieldType::WholeNumber;
        QCOMPARE(wholeNumbers, 0);
    }

    // The first ESTPRO or VDETAIL element in depth-first document order decides the family. If
    // neither appears, the family is Undecided.
    void detectFamily_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("family");
        QTest::newRow("sawmill") << "<DN><DS><VPRO><ESTPRO/></VPRO></DS></DN>" << int(FormatFamily::Sawmill);
        QTest::newRow("industrial") << "<DN><DS><VPRO><VDETAIL/></VPRO></DS></DN>" << int(FormatFamily::IndustrialWood);
        QTest::newRow("neither") << "<DN><DS><VPRO><SUPRO/></VPRO></DS></DN>" << int(FormatFamily::Undecided);
        // Depth first: the VDETAIL inside the first DS comes before the ESTPRO of the second.
        QTest::newRow("first in document order")
            << "<DN><DS><X><VDETAIL/></X></DS><DS><ESTPRO/></DS></DN>" << int(FormatFamily::IndustrialWood);
        QTest::newRow("wherever it stands") << "<A><B/><C><D><ESTPRO/></D></C><VDETAIL/></A>" << int(FormatFamily::Sawmill);
        QTest::newRow("root itself") << "<VDETAIL><ESTPRO/></VDETAIL>" << int(FormatFamily::IndustrialWood);
        QTest::newRow("text is no element") << "<DN>ESTPRO</DN>" << int(FormatFamily::Undecided);
    }
    void detectFamily()
    {
        QFETCH(QString, xml);
        QFETCH(int, family);
        pugi::xml_document doc;
        // The document must parse. Only element names count, as the row with ESTPRO as text shows.
        QVERIFY(doc.load_string(xml.toUtf8().constData()));
        QCOMPARE(int(DetectFamily(doc)), family);
    }

    // The rows trace the parse. "1.01" gives 101 and "2.10" gives 210, but "1.1" gives 11, so the
    // digits are joined without padding. Letters, an empty text or "1..1" give 100, and text
    // before the number is ignored.
    void readVersionNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        QTest::newRow("1.01") << "1.01" << 101;
        QTest::newRow("longer text") << "WZXDAT-SAEGE 1.01" << 101;
        QTest::newRow("1.00") << "1.00" << 100;
        QTest::newRow("1.1") << "1.1" << 11;
        QTest::newRow("letters") << "V1.a1" << 100;
        QTest::newRow("empty") << "" << 100;
        QTest::newRow("2.10") << "2.10" << 210;
        QTest::newRow("only the first point") << "1..1" << 100;
    }
    void readVersionNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, version);
        QCOMPARE(ReadVersionNumber(text), version);
    }
};

// Runs the test slots with a core application and no GUI.
QTEST_GUILESS_MAIN(TestFieldTables)
#include "tst_field_tables.moc"
