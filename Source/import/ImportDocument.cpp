// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one document: file row, family, DN, the truckloads with their nodes, values and measurement
// rows, the duplicate question and the counters.
#include "import/ImportRun.h"

#include "audit/ImportAudit.h"
#include "data/ListFigures.h"
#include "data/SqlRun.h"
#include "import/ImportNode.h"
#include "import/LocalFileName.h"
#include "import/OriginalStore.h"
#include "import/XmlLoad.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace wzx {

namespace {

bool isNamed(const pugi::xml_node &node, const char *name)
{
    // Only element nodes compare, by exact case-sensitive name; text, comments and other node
    // types never match.
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// The first child element of that name.
pugi::xml_node firstChildElement(const pugi::xml_node &parent, const char *name)
{
    // Looks at direct children only; a null node comes back when none matches, so callers test the
    // result as a bool.
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (isNamed(child, name))
            return child;
    }
    return {};
}

} // namespace

void ImportRun::ImportFile(const QString &path)
{
    if (!m_inArchive)
        startDelivered(path);
    if (refuseUnreadable(path))
        return;
    SetStatus(path, 2);
    yieldToCaller();
    const QString deliveredName = QFileInfo(path).fileName();
    // The original: a document delivered on its own is copied into the archive; one from an archive is
    // kept inside the archived ZIP, under its member name.
    std::optional<ArchivedOriginal> ownCopy;
    OriginalColumns original;
    if (m_inArchive) {
        // The document's hash is needed only when it is archived or compared with stored
        // documents; a failure to hash throws ArchiveError out of this method before any savepoint
        // is set.
        if (m_archiveCopy || m_duplicateCheck) {
            QString error;
            original.documentSha256 = sha256OfFile(path, &error);
            if (original.documentSha256.isEmpty())
                throw ArchiveError(error);
        }
        if (m_archiveCopy) {
            original.archivePath = m_archiveCopy->relativePath;
            original.archiveSha256 = m_archiveCopy->sha256;
            original.member = QDir(m_extractionFolder).relativeFilePath(path);
        }
    } else {
        ownCopy = archiveDelivered(path);
        if (ownCopy) {
            // The copy's hash serves as the document's hash and as the archive's, with no member
            // name, since the copy is the document itself.
            original = {ownCopy->sha256, ownCopy->relativePath, ownCopy->sha256, QString()};
        } else if (m_duplicateCheck) {
            QString error;
            original.documentSha256 = sha256OfFile(path, &error);
            if (original.documentSha256.isEmpty())
                throw ArchiveError(error);
        }
    }
    // A document stored before (the same bytes) is not read again: one message instead of a duplicate
    // question per truckload.
    if (m_duplicateCheck) {
        // Same bytes as a stored document: the fresh archive copy is dropped and no file row is
        // written, so the run keeps only the message.
        if (const std::optional<StoredImport> stored = findStoredDocument(m_db, original.documentSha256)) {
            forgetArchivedCopy(ownCopy);
            noteAlreadyImported(stored->message(readableFileName(deliveredName)), stored->importedAtText());
            return;
        }
    }
    // Per-document state is reset only after the duplicate test, so a skipped document changes
    // neither the counters nor the run's document count.
    m_validation->startDocument();
    m_fileName = readableFileName(deliveredName);
    m_family = FormatFamily::Undecided;
    ++m_run.document;
    m_run.documents = std::max(m_run.documents, m_run.document);
    m_run.truckload = m_run.truckloads = 0;
    m_feedback.setRunProgress(m_run);
    // Everything the document writes happens inside this savepoint; releasing it keeps the rows,
    // and rolling back drops them while leaving earlier documents' rows alone.
    m_store->savepoint();
    LoadedDocument loaded;
    bool stored = false;
    try {
        m_fileRowId = m_store->insertFileRow(m_runId, m_fileName);
        if (m_firstRowOfRun == 0)
            m_firstRowOfRun = m_fileRowId;
        m_currentRowId = m_fileRowId;
        loadDocument(path, loaded, m_limits.maxDocumentBytes);
        if (loaded.failure != LoadedDocument::Failure::None) {
            const bool parse = loaded.failure == LoadedDocument::Failure::Parse;
            // The file row keeps the parser's detail; the user is told in German why nothing was taken.
            m_store->setFileError(m_fileRowId, parse ? m_validation->errorText(ErrNotXml, {loaded.message})
                                                     : m_validation->errorText(ErrLoadFailed));
            m_notImported.insert(m_fileRowId, parse ? loaded.reason : loaded.message);
            noteError(parse ? QStringLiteral("Die Datei %1 wurde nicht importiert: %2.").arg(path, loaded.reason)
                                       : loaded.message);
        } else {
            // readDocument leaves its last node pending, so flushNode writes it before the
            // truckload heads and counts are filled in.
            readDocument(m_fileName, loaded);
            flushNode();
            m_store->fillTruckloadHeads(m_fileRowId);
            refreshFileTruckloadCounts(m_db, m_fileRowId);
            if (!original.documentSha256.isEmpty())
                recordOriginal(m_db, m_fileRowId, original);
            stored = true;
        }
        m_store->releaseSavepoint();
    } catch (const ValueHoldsElements &e) {
        // Nothing of the document is kept but its file row with the load error; what earlier documents
        // stored stays.
        m_node.reset();
        // The pending node and the joined texts belong to the rolled-back document; without the
        // reset a later flushNode would write that node again.
        m_texts.clear();
        m_store->rollbackToSavepoint();
        // The rollback also removed the file row inserted at the start of the try block, so a new
        // one is inserted to carry the error.
        m_fileRowId = m_store->insertFileRow(m_runId, m_fileName);
        m_currentRowId = m_fileRowId;
        m_store->setFileError(m_fileRowId, m_validation->errorText(ErrLoadFailed));
        // The family the document declared keeps it in its own list.
        if (m_family != FormatFamily::Undecided)
            m_store->setFamily(m_fileRowId, static_cast<int>(m_family));
        m_store->releaseSavepoint();
        const QString reason = QStringLiteral("das Feld %1 enthält Elemente statt eines Wertes").arg(e.fieldName);
        m_notImported.insert(m_fileRowId, reason);
        noteError(QStringLiteral("Die Datei %1 wurde nicht importiert: %2.").arg(path, reason));
    }
    // Rows hold views into m_texts until their node is written, so the joined texts are dropped
    // only after the document's last flushNode.
    m_texts.clear();
    if (!m_delivered.empty()) {
        Delivered &delivered = m_delivered.back();
        ++(stored ? delivered.imported : delivered.failed);
        if (stored && ownCopy)
            delivered.archivePath = ownCopy->relativePath;
    }
    // A document that could not be read is no original of anything.
    if (!stored)
        forgetArchivedCopy(ownCopy);
}

void ImportRun::readDocument(const QString &fileName, LoadedDocument &loaded)
{
    const pugi::xml_document &doc = loaded.document;
    setProgress(0, 7);
    // The version is 100 for every document until VERSION_ID is read; fields with a later
    // fromVersion count as unknown until then.
    m_validation->version = 100;
    m_family = DetectFamily(doc);
    m_validation->counters = {};
    // With no detail record to decide the family nothing is read, yet the file row still gets
    // zeroed counters.
    if (m_family == FormatFamily::Undecided) {
        m_store->writeCounters(m_fileRowId, 0, m_validation->counters);
        return;
    }
    m_store->setFamily(m_fileRowId, static_cast<int>(m_family));
    // Opens DN's node row, or records a missing DN as an error node that the next openNode or
    // flushNode writes.
    const pugi::xml_node dn = FindChildNode(doc, "DN", true, true, 0);
    if (!dn)
        return;
    // DN is read in two passes into the same pending node: DATEINAME alone, so the file name error
    // can go to the row just pushed, then the tail with VERSION_ID; DATEINAME is therefore checked
    // under version 100.
    ReadNode(dn, DateinameTable(m_family), false);
    m_validation->CheckFileName(fromUtf8(m_dateinameResult), fileName, m_node->values.back(), m_node->dataError);
    ReadNode(dn, DocumentTailTable(), false);

    m_run.truckloads = 0;
    for (pugi::xml_node child = dn.child("DS"); child; child = child.next_sibling("DS"))
        ++m_run.truckloads;
    int index = 0;
    // index counts every element child of DN, not only DS, because readTruckload hands it to
    // FindChildNode as the number of elements to skip; children DATEINAME, VERSION_ID, DS, DS give
    // the truckloads indices 2 and 3.
    for (pugi::xml_node child = dn.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "DS") == 0) {
            ++m_run.truckload;
            m_feedback.setRunProgress(m_run);
            readTruckload(dn, child, index);
        }
        ++index;
    }
}

void ImportRun::readTruckload(const pugi::xml_node &dn, const pugi::xml_node &ds, int index)
{
    flushNode();   // earlier truckloads of this document take part in the duplicate check
    // When the earlier truckload is kept, this one is skipped before any row is written for it.
    if (!CheckDuplicate(ds))
        return;
    m_validation->counters = {};
    m_nodeErrors = 0;
    m_copies = {};
    // From here on m_currentRowId is the truckload row, so every node opened below belongs to it.
    m_currentRowId = m_store->insertTruckloadRow(m_runId, m_fileName, m_fileRowId, static_cast<int>(m_family));
    // Finds this DS again by its element index only to open its node row; the returned node is not
    // needed.
    FindChildNode(dn, "DS", true, true, index);
    const bool saege = m_family == FormatFamily::Sawmill;

    // A missing K becomes an error node and its four children are then not looked for; each of KA,
    // KKU, KLI and KFR that is missing gets its own error node.
    if (const pugi::xml_node k = FindChildNode(ds, "K", true, true)) {
        for (const NodeKind kind : {NodeKind::KA, NodeKind::KKU, NodeKind::KLI, NodeKind::KFR}) {
            if (const pugi::xml_node node = FindChildNode(k, nodeName(kind), true, true))
                ReadNode(node, FieldTableFor(kind, m_family), false);
        }
    }
    if (const pugi::xml_node vpro = FindChildNode(ds, "VPRO", true, true)) {
        const NodeKind detail = saege ? NodeKind::ESTPRO : NodeKind::VDETAIL;
        const NodeKind total = saege ? NodeKind::SUPRO : NodeKind::VGES;
        // Only records a VPRO without any detail record.
        FindChildNode(vpro, nodeName(detail), true, false);
        protocolLoop(vpro, nodeName(detail), FieldTableFor(detail, m_family));
        if (const pugi::xml_node sums = FindChildNode(vpro, nodeName(total), true, true))
            ReadNode(sums, FieldTableFor(total, m_family), false);
    }
    flushNode();
    WriteCounters();
    if (m_audit)
        m_audit->finishTruckload(m_currentRowId);
}

void ImportRun::protocolLoop(const pugi::xml_node &vpro, const char *elementName, FieldTable table)
{
    int children = 0;
    for (pugi::xml_node child = vpro.first_child(); child; child = child.next_sibling())
        children += child.type() == pugi::node_element ? 1 : 0;
    setProgress(0, children);
    m_validation->volumeSum = 0;
    const MeasurementTable &measurementTable = measurementTableFor(m_family);
    const QString last = QString::number(children - 1);
    int i = 0;
    // i counts every element child, so the status shows the record's place among them; only
    // children named like the detail record are read, each into its own measurement node with a
    // fresh measurement record.
    for (pugi::xml_node child = vpro.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        SetStatus(QLatin1String(elementName) + QLatin1Char(' ') + QString::number(i) + QLatin1Char('/') + last, 0);
        if (std::strcmp(child.name(), elementName) == 0) {
            openNode(elementName, QString(), false);
            m_node->measurement = true;
            m_measurement.start(measurementTable);
            ReadNode(child, table, true);
        }
        ++i;
    }
    setProgress(0, 1);
}

pugi::xml_node ImportRun::FindChildNode(const pugi::xml_node &parent, const char *name, bool errorNode,
                                        bool nodeRow, int startIndex)
{
    SetStatus(QLatin1String(name), 0);
    int index = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // startIndex is the number of element children passed over before names are compared, so a
        // match among them is ignored.
        if (index++ < startIndex)
            continue;
        if (std::strcmp(child.name(), name) == 0) {
            if (nodeRow)
                openNode(name, QString(), false);
            return child;
        }
    }
    // With errorNode a missing element becomes a node row carrying ErrNodeMissing and a data
    // error; opening it writes the node pending before.
    if (errorNode)
        openNode(name, m_validation->errorText(ErrNodeMissing, {QLatin1String(name)}), true);
    return {};
}

void ImportRun::ReadNode(const pugi::xml_node &node, FieldTable table, bool measurement)
{
    PendingNode &target = *m_node;
    FieldValidation &validation = *m_validation;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FieldRule &rule = table[i];
        // Fields are looked for in table order, each as the first child element of that name, so
        // the document's element order does not matter and later duplicates are not read.
        const pugi::xml_node element = firstChildElement(node, rule.name);
        ValueRow row;
        row.name = rule.name;
        row.mandatory = rule.mandatory;
        // fromVersion 0 is known to every version; with the document at 100, a field from 101 is
        // unknown.
        const bool known = rule.fromVersion <= validation.version;
        if (rule.use == FieldUse::FileName)
            m_dateinameResult.clear();
        if (!element) {
            if (!known)
                continue;   // a field the document's version does not have yet: nothing to record
            validation.RecordError(row, target.dataError, ErrFieldMissing, {QLatin1String(rule.name)});
            ++validation.counters.nichtVorhanden;
            target.values.push_back(std::move(row));
            continue;
        }
        // A field present before its version knows it is reported, and its value is neither read
        // nor checked.
        if (!known) {
            validation.RecordError(row, target.dataError, ErrUnknownInVersion,
                                   {QLatin1String(rule.name), VersionLabel(rule.fromVersion)});
            target.values.push_back(std::move(row));
            continue;
        }
        const std::string_view text = elementText(element);
        // The row keeps the text as read, blanks included; the checks see the trimmed v, so a
        // value of blanks only is stored yet fails as empty.
        if (!text.empty()) {
            row.hasValue = true;
            row.value = text;
        }
        const std::string_view v = trimBlanks(text);
        if (!v.empty()) {
            // Copies happen before the marker test in CheckValue, so a marker text is copied like
            // any other value.
            switch (rule.copy) {
            case RowCopy::None: break;
            case RowCopy::Fuhrnummer: m_copies.fuhrnummer = std::string(v); break;
            case RowCopy::Saegewerk: m_copies.saegewerk = std::string(v); break;
            case RowCopy::Ubernahme: m_copies.ubernahme = std::string(v); break;
            case RowCopy::Fraechter: m_copies.fraechter = std::string(v); break;
            case RowCopy::Lieferant: m_copies.lieferant = std::string(v); break;
            default: break;
            }
            // Every nonempty value is read as a number whatever its type; typeCheck reuses the
            // reading, and the numeric copies take only values that read.
            row.valueFloat = readNumberValue(v);
            if (row.valueFloat) {
                switch (rule.copy) {
                case RowCopy::SummeAnzahl: m_copies.summeAnzahl = row.valueFloat; break;
                case RowCopy::SummeLaenge: m_copies.summeLaenge = row.valueFloat; break;
                case RowCopy::SummeFm: m_copies.summeFm = row.valueFloat; break;
                case RowCopy::SummeDia: m_copies.summeDia = row.valueFloat; break;
                default: break;
                }
            }
        }
        if (rule.use == FieldUse::FileName && markerOf(v) == Marker::None)
            m_dateinameResult.assign(v);
        // Only detail records pass the measurement, and i, the rule's place in its table, names
        // the column.
        validation.CheckValue(rule, v, row, target.dataError, measurement ? &m_measurement : nullptr, i);
        target.values.push_back(std::move(row));
    }
}

std::string_view ImportRun::elementText(const pugi::xml_node &element)
{
    const pugi::xml_node first = element.first_child();
    if (!first)
        return {};
    const auto isText = [](const pugi::xml_node &n) {
        return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
    };
    // A single text child is returned as a view into the loaded document's own text, without
    // copying.
    if (!first.next_sibling() && isText(first))
        return first.value();
    // Text in several pieces (CDATA sections, comments between): joined; an element inside is no value.
    std::string joined;
    // Example: <A>12<!--x-->34</A> gives "1234"; comments and other non-text nodes are left out.
    for (pugi::xml_node child = first; child; child = child.next_sibling()) {
        // ImportFile catches this and keeps nothing of the document but its file row with the load
        // error.
        if (child.type() == pugi::node_element)
            throw ValueHoldsElements(QString::fromUtf8(element.name()));
        if (isText(child))
            joined += child.value();
    }
    m_texts.push_back(std::move(joined));
    return m_texts.back();
}

bool ImportRun::CheckDuplicate(const pugi::xml_node &ds)
{
    if (!m_duplicateCheck)
        return true;
    const pugi::xml_node k = firstChildElement(ds, "K");
    const pugi::xml_node ka = k ? firstChildElement(k, "KA") : pugi::xml_node();
    const pugi::xml_node fuhrId = ka ? firstChildElement(ka, "FUHR_ID") : pugi::xml_node();
    // Without the check, or without a nonblank FUHR_ID, the truckload is imported as it is.
    if (!fuhrId)
        return true;
    const std::string_view asRead = elementText(fuhrId);
    const std::string_view number = trimBlanks(asRead);
    if (number.empty())
        return true;
    m_checkedNumbers.insert(fromUtf8(number));
    const std::optional<DuplicateRow> earlier = m_store->findDuplicate(number, asRead);
    if (!earlier)
        return true;
    // Keeping the earlier truckload skips this one; replacing lets it be read once the earlier row
    // is removed.
    switch (duplicateAnswer(number, *earlier, ds)) {
    case DuplicateAnswer::Replace:
    case DuplicateAnswer::ReplaceAll: break;
    case DuplicateAnswer::Keep:
    case DuplicateAnswer::KeepAll: return false;
    }
    // The file the earlier truckload came with keeps a true truckload count for the import list.
    const qint64 earlierFile = scalar(m_db, QStringLiteral("select FF_FF_ID from WZXFILE where FF_ID=:FF_ID"),
                                      {{QStringLiteral("FF_ID"), earlier->ffId}})
                                   .toLongLong();
    // The parent file id was read before this delete, since the row it comes from is gone
    // afterwards.
    m_store->deleteWzxfile(earlier->ffId);
    refreshFileTruckloadCounts(m_db, earlierFile);
    return true;
}

void ImportRun::WriteCounters()
{
    m_store->finishTruckload(m_currentRowId, m_copies, m_validation->legalText, m_validation->calibrationLegend,
                             m_nodeErrors, m_validation->counters);
}

void ImportRun::openNode(const char *name, const QString &error, bool dataError)
{
    // At most one node is pending: opening a new one writes the previous one first.
    flushNode();
    if (!m_node)
        m_node = std::make_unique<PendingNode>();
    // The node belongs to the row current when it is opened, not when it is written.
    m_node->ffId = m_currentRowId;
    m_node->name = name;
    m_node->error = error;
    m_node->dataError = dataError;
    m_node->measurement = false;
    m_node->values.clear();
}

void ImportRun::flushNode()
{
    // A null name means nothing is pending, so a second call in a row writes nothing.
    if (!m_node || !m_node->name)
        return;
    PendingNode &node = *m_node;
    const qint64 nodeId = m_store->insertNode(node.ffId, node.name, node.error, node.dataError);
    // Only data errors of nodes on the current truckload row count into m_nodeErrors; nodes of the
    // file row, such as DN, do not.
    if (node.dataError && node.ffId == m_currentRowId && m_currentRowId != m_fileRowId)
        ++m_nodeErrors;
    m_store->insertValues(nodeId, node.values);
    if (m_audit)
        m_audit->takeNode(node.ffId, node.name, node.values);
    if (node.measurement)
        m_store->insertMeasurement(node.ffId, m_measurement);
    node.name = nullptr;
    node.values.clear();
}

} // namespace wzx
