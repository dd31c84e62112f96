// SPDX-License-Identifier: GPL-3.0-or-later
// The run's questions to a person: the folder question and the duplicate question. A person is never
// asked while the run holds its transaction (on a file the write lock, on a server the import lock),
// because another workstation's import would wait for as long as the person thinks. The run stops,
// rolls back, asks, and is done again; under its lock it re-checks each duplicate and applies an answer
// only to the situation it was given for.
#include "import/ImportRun.h"

#include "import/ValueText.h"

#include <QDateTime>
#include <cstring>

namespace wzx {

namespace {

QString duplicateDate(const QString &stored)
{
    QDateTime when = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!when.isValid())
        when = QDateTime::fromString(stored, Qt::ISODate);
    return when.isValid() ? when.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : stored;
}

QString duplicateQuestion(std::string_view number, const DuplicateRow &earlier)
{
    // Where the stored truckload came from, so that the user can tell a resent document from another
    // customer's truckload of the same number.
    QString origin = QStringLiteral("Gespeichert mit der Datei [") + earlier.fileName + QLatin1Char(']');
    // "???" is what a row holds until its customer is read: no customer to name.
    if (!earlier.customer.isEmpty() && earlier.customer != QLatin1String("???"))
        origin += QStringLiteral(", Kunde: ") + earlier.customer;
    return QStringLiteral("Fuhr Nummer ") + fromUtf8(number) + QStringLiteral(" wurde am ") + duplicateDate(earlier.fcDatum)
           + QStringLiteral(" übernommen.") + QLatin1Char('\n') + origin + QLatin1Char('\n')
           + QStringLiteral("Sollen die alte Daten gelöscht werden?");
}

// The stored truckload a duplicate question is about: one stored before the run by its id, one of the
// run's own by its place in the run (the same each time the run is done again).
QString situationBase(std::string_view number, const DuplicateRow &earlier, qint64 runId, qint64 firstRowOfRun)
{
    const bool ownRun = runId != 0 && earlier.runId == runId;
    return fromUtf8(number) + QLatin1Char('\x1f')
           + (ownRun ? QStringLiteral("R%1").arg(earlier.ffId - firstRowOfRun) : QStringLiteral("S%1").arg(earlier.ffId));
}

QString nthSituation(QHash<QString, int> &situations, const QString &base)
{
    return base + QLatin1Char('#') + QString::number(++situations[base]);
}

// The truckload number of a DS as the duplicate check reads it; empty when there is none (or its
// element holds elements: the run reports that itself when it gets there).
std::pair<std::string, std::string> truckloadNumberOf(const pugi::xml_node &ds)
{
    const pugi::xml_node fuhrId = ds.child("K").child("KA").child("FUHR_ID");
    if (!fuhrId)
        return {};
    std::string asRead;
    for (pugi::xml_node piece = fuhrId.first_child(); piece; piece = piece.next_sibling()) {
        if (piece.type() == pugi::node_element)
            return {};
        if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata)
            asRead += piece.value();
    }
    return {std::string(trimBlanks(asRead)), asRead};
}

} // namespace

bool ImportRun::folderAnswer(const QString &question)
{
    if (m_folderAnswer)
        return *m_folderAnswer;
    if (m_feedback.answersAtOnce())
        return m_feedback.askImportFolder(question);
    PendingQuestion pending;
    pending.kind = PendingQuestion::Kind::Folder;
    pending.question = question;
    throw pending;
}

DuplicateAnswer ImportRun::duplicateAnswer(std::string_view number, const DuplicateRow &earlier, const pugi::xml_node &ds)
{
    if (m_feedback.answersAtOnce()) {
        if (m_replaceEveryDuplicate)
            return *m_replaceEveryDuplicate ? DuplicateAnswer::ReplaceAll : DuplicateAnswer::KeepAll;
        const DuplicateAnswer answer = m_feedback.askDuplicate(duplicateQuestion(number, earlier));
        if (answer == DuplicateAnswer::ReplaceAll || answer == DuplicateAnswer::KeepAll)
            m_replaceEveryDuplicate = answer == DuplicateAnswer::ReplaceAll;
        return answer;
    }
    const QString situation = nthSituation(m_situations, situationBase(number, earlier, m_runId, m_firstRowOfRun));
    if (const auto given = m_duplicateAnswers.constFind(situation); given != m_duplicateAnswers.cend())
        return *given;
    if (m_replaceEveryDuplicate)
        return *m_replaceEveryDuplicate ? DuplicateAnswer::ReplaceAll : DuplicateAnswer::KeepAll;
    PendingQuestion pending;
    pending.kind = PendingQuestion::Kind::Duplicate;
    pending.question = duplicateQuestion(number, earlier);
    pending.situation = situation;
    for (pugi::xml_node next = ds.next_sibling("DS"); next; next = next.next_sibling("DS")) {
        auto numbers = truckloadNumberOf(next);
        if (!numbers.first.empty())
            pending.following.push_back(std::move(numbers));
    }
    throw pending;
}

void ImportRun::askOutsideTheRun(const PendingQuestion &pending)
{
    if (pending.kind == PendingQuestion::Kind::Folder) {
        m_folderAnswer = m_feedback.askImportFolder(pending.question);
        return;
    }
    // An answer for all holds for the rest of the run; no further question in this pause.
    const auto record = [this](const QString &situation, DuplicateAnswer answer) {
        m_duplicateAnswers.insert(situation, answer);
        if (answer == DuplicateAnswer::ReplaceAll || answer == DuplicateAnswer::KeepAll) {
            m_replaceEveryDuplicate = answer == DuplicateAnswer::ReplaceAll;
            return false;
        }
        return true;
    };
    if (!record(pending.situation, m_feedback.askDuplicate(pending.question)) || pending.following.empty())
        return;
    // The document's later truckloads whose numbers are stored are asked about in the same pause, so
    // that a document sent again costs one more pass, not one per truckload. Numbers the run met
    // already are left to the run (an answer to them may change what is stored).
    const std::unique_ptr<ImportStore> store = ImportStore::open(m_db);
    QHash<QString, int> situations = m_situations;
    QSet<QString> seen = m_checkedNumbers;
    for (const auto &[number, asRead] : pending.following) {
        const QString key = fromUtf8(number);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        yieldToCaller();
        const std::optional<DuplicateRow> earlier = store->findDuplicate(number, asRead);
        if (!earlier)
            continue;
        const QString situation = nthSituation(situations, situationBase(number, *earlier, 0, 0));
        if (m_duplicateAnswers.contains(situation))
            continue;
        if (!record(situation, m_feedback.askDuplicate(duplicateQuestion(number, *earlier))))
            return;
    }
}

} // namespace wzx
