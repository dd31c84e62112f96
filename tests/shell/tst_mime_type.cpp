// SPDX-License-Identifier: GPL-3.0-or-later
// The MIME type of WZXDAT files as Qt sees it (QMimeDatabase, as a file dialog or the desktop's "open
// with" would): every test document of both families is application/x-wzxdat+xml, whatever its version,
// with or without an XML declaration, also in UTF-16; other XML files stay application/xml. The package test checks
// the same with GLib's gio.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestMimeType : public QObject
{
    Q_OBJECT
    QTemporaryDir m_data;

private slots:
    void initTestCase()
    {
        // A data folder with only the shared MIME database's own types and ours, read before the first
        // QMimeDatabase is made.
        const QString packages = m_data.filePath(QStringLiteral("mime/packages"));
        QVERIFY(QDir().mkpath(packages));
        if (!QFile::exists(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml")))
            QSKIP("shared-mime-info is not installed");
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"), packages + QStringLiteral("/freedesktop.org.xml")));
        QVERIFY(QFile::copy(QStringLiteral(WZX_SOURCE_DIR "/packaging/wzx-revizi-mime.xml"), packages + QStringLiteral("/wzx-revizi.xml")));
        if (QProcess::execute(QStringLiteral("update-mime-database"), {m_data.filePath(QStringLiteral("mime"))}) != 0)
            QSKIP("update-mime-database is not installed");
        // UTF-16 documents, which the import reads by their byte order mark.
        QFile printout(QStringLiteral(WZX_TEST_DATA_DIR "/printouts/WZX_IND_0815.xml"));
        QVERIFY(printout.open(QIODevice::ReadOnly));
        const QString document = QString::fromUtf8(printout.readAll()).replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16"));
        const auto writeUtf16 = [this](const char *name, const QString &text, QStringConverter::Encoding encoding) {
            QFile file(m_data.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
            file.write(encoder.encode(text));
        };
        writeUtf16("utf16le.xml", document, QStringConverter::Utf16LE);
        writeUtf16("utf16be.xml", document, QStringConverter::Utf16BE);
        writeUtf16("other-utf16.xml", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<other><DN/></other>\n"),
                   QStringConverter::Utf16LE);
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_data.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.filePath(QStringLiteral("home"))));
    }

    void typeOfDocuments_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");
        const QString data = QStringLiteral(WZX_TEST_DATA_DIR "/");
        for (const char *doc : {"printouts/WZX_SAEGE_4711.xml", "printouts/WZX_IND_0815.xml",
                                "import/golden/saege_complete/saege_complete.xml", "import/golden/ind_complete/Ind_Complete.xml",
                                "import/golden/saege_version100/v100.xml", "import/golden/structure_gaps/gaps.xml",
                                "import/golden/legal_text/a_with.xml"})
            QTest::newRow(doc) << data + QLatin1String(doc) << QStringLiteral("application/x-wzxdat+xml");
        for (const char *doc : {"utf16le.xml", "utf16be.xml"})
            QTest::newRow(doc) << m_data.filePath(QLatin1String(doc)) << QStringLiteral("application/x-wzxdat+xml");
        QTest::newRow("other UTF-16 XML") << m_data.filePath(QStringLiteral("other-utf16.xml")) << QStringLiteral("application/xml");
        QTest::newRow("XML without DN") << data + QStringLiteral("import/golden/broken_documents/c_no_dn.xml")
                                        << QStringLiteral("application/xml");
        QTest::newRow("other XML") << m_data.filePath(QStringLiteral("other.xml")) << QStringLiteral("application/xml");
    }
    void typeOfDocuments()
    {
        QFETCH(QString, file);
        QFETCH(QString, type);
        QFile other(m_data.filePath(QStringLiteral("other.xml")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("<?xml version=\"1.0\"?>\n<other><DN>nicht am Anfang</DN></other>\n");
        other.close();
        QCOMPARE(QMimeDatabase().mimeTypeForFile(file).name(), type);
    }
};

QTEST_GUILESS_MAIN(TestMimeType)
#include "tst_mime_type.moc"
