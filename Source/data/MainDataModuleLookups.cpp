// SPDX-License-Identifier: GPL-3.0-or-later
// The connect step, the code lists and the explanation texts of the data module.
#include "data/MainDataModule.h"

#include "data/DatabaseAccess.h"
#include "data/SqlRun.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace wzx {

namespace {
// Appends the text of one column of every row, lower-cased when asked, in the row order of the table.
void fillLookupList(const QSqlDatabase &db, const QString &table, const QString &column, bool lowerCase,
                    QStringList &list)
{
    SqlRows query = execOrThrow(db, QStringLiteral("select * from ") + table + QStringLiteral(" order by 1"));
    const int index = query.record().indexOf(column);
    if (index < 0)
        throw SqlError(QStringLiteral("Spalte %1 fehlt in %2").arg(column, table));
    while (query.next()) {
        const QString text = query.value(index).toString();
        list.append(lowerCase ? text.toLower() : text);
    }
}
} // namespace

void TMainDataModule::connectStep()
{
    reloadCountryCodes();
    reloadSpeciesCodes();
    reloadQualityCodes();
    reloadTaperCodes();
    reloadDowngradeDimCodes();
    reloadErrorTexts();
    execOrThrow(database(), QStringLiteral("select * from EINSTELLUNGEN"));
    // Only a start-up that has something to write takes the write lock: another program's long import
    // does not hold up the window or a second command. A database opened only for reading (made by a
    // newer program) is left as it is.
    if (!isReadOnly(*this)
        && scalar(database(), QStringLiteral("select 1 from WZXFILE where FF_TYP is null limit 1")).isValid())
        execOrThrow(database(), QStringLiteral("update WZXFILE set FF_TYP=0 where FF_TYP is null"));
}

void TMainDataModule::reloadCountryCodes()
{
    CountryCodeList.clear();
    fillLookupList(database(), QStringLiteral("LAND"), QStringLiteral("LAND_ISO2"), true, CountryCodeList);
    fillLookupList(database(), QStringLiteral("LAND"), QStringLiteral("LAND_ISO3"), true, CountryCodeList);
}

void TMainDataModule::reloadSpeciesCodes()
{
    SpeciesCodeList.clear();
    fillLookupList(database(), QStringLiteral("HOLZART"), QStringLiteral("HA_KUERZEL"), true, SpeciesCodeList);
}

void TMainDataModule::reloadQualityCodes()
{
    QualityCodeList.clear();
    fillLookupList(database(), QStringLiteral("QUALITAT"), QStringLiteral("Q_KURZEL"), true, QualityCodeList);
}

void TMainDataModule::reloadTaperCodes()
{
    TaperCodeList.clear();
    fillLookupList(database(), QStringLiteral("ABHOLZ"), QStringLiteral("ABHOLZ_KUERZEL"), true, TaperCodeList);
}

void TMainDataModule::reloadDowngradeDimCodes()
{
    DowngradeDimCodeList.clear();
    fillLookupList(database(), QStringLiteral("ABWERTDIM"), QStringLiteral("ABWERTDIM_KUERZEL"), true,
                   DowngradeDimCodeList);
}

void TMainDataModule::reloadErrorTexts()
{
    ErrorTextList.clear();
    fillLookupList(database(), QStringLiteral("ERROR"), QStringLiteral("E_ERRORSTR"), false, ErrorTextList);
    emit errorTextsReloaded();
}

QString TMainDataModule::ExplanationText(const QString &name)
{
    if (name.isEmpty())
        return QString();
    if (!m_explanationValid || m_explanationName != name) {
        ++m_explanationQueries;
        SqlRows query = execOrThrow(database(),
                                      QStringLiteral("select * from ERKLARUNG where EK_NAME=:NAME"),
                                      {{QStringLiteral("NAME"), name}});
        m_explanationText.clear();
        if (query.next()) {
            m_explanationText = query.value(QStringLiteral("EK_TEXT1")).toString() + QLatin1Char('\n')
                                + query.value(QStringLiteral("EK_TEXT2")).toString();
        }
        m_explanationName = name;
        m_explanationValid = true;
    }
    // Trim blanks and control characters at both ends.
    QString text = m_explanationText;
    auto isTrimmed = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    while (!text.isEmpty() && isTrimmed(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isTrimmed(text.back()))
        text.chop(1);
    return text;
}

} // namespace wzx
