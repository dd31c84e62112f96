// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/XmlLoad.h"

#include "import/DocumentEncoding.h"
#include "import/InputFileCheck.h"

#include <QFile>
#include <unistd.h>

namespace wzx {

namespace {
// The parser's complaint in German; its own English text is kept beside it as the detail.
QString germanParseError(pugi::xml_parse_status status)
{
    // The switch maps each pugixml parse status to a German sentence; a status not listed here,
    // such as an I/O or memory status, gets the general sentence under default.
    switch (status) {
    case pugi::status_unrecognized_tag:
        return QStringLiteral("Unbekanntes oder fehlerhaftes Tag");
    case pugi::status_bad_pi:
        return QStringLiteral("Fehlerhafte Verarbeitungsanweisung oder XML-Deklaration");
    case pugi::status_bad_comment:
        return QStringLiteral("Fehlerhafter Kommentar");
    case pugi::status_bad_cdata:
        return QStringLiteral("Fehlerhafter CDATA-Abschnitt");
    case pugi::status_bad_doctype:
        return QStringLiteral("Fehlerhafte Dokumenttyp-Deklaration");
    case pugi::status_bad_pcdata:
        return QStringLiteral("Fehlerhafter Text");
    case pugi::status_bad_start_element:
        return QStringLiteral("Fehlerhaftes Start-Tag");
    case pugi::status_bad_attribute:
        return QStringLiteral("Fehlerhaftes Attribut");
    case pugi::status_bad_end_element:
        return QStringLiteral("Fehlerhaftes End-Tag");
    case pugi::status_end_element_mismatch:
        return QStringLiteral("Start- und End-Tag passen nicht zusammen");
    case pugi::status_append_invalid_root:
        return QStringLiteral("Ungültiges Wurzelelement");
    case pugi::status_no_document_element:
        return QStringLiteral("Kein Dokumentelement gefunden");
    default:
        return QStringLiteral("Das Dokument ist kein wohlgeformtes XML");
    }
}

} // namespace

QString parseErrorReason(const QByteArray &buffer, const pugi::xml_parse_result &parsed)
{
    // The parser's offset is clamped to 0 through buffer.size(), so left() never reaches past the
    // text, even for an offset that points at or after its end.
    const qsizetype offset = qBound<qsizetype>(0, qsizetype(parsed.offset), buffer.size());
    const QByteArray before = buffer.left(offset);
    const qsizetype line = before.count('\n') + 1;
    // The column is counted in bytes from the last newline, so a multi-byte UTF-8 character counts
    // more than once. In the example above, lastIndexOf gives 2, so the column is 4 - 3 + 1 = 2.
    const qsizetype column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return QStringLiteral("Zeile %1, Spalte %2: %3").arg(line).arg(column).arg(germanParseError(parsed.status));
}

QString parseErrorText(const QByteArray &buffer, const pugi::xml_parse_result &parsed)
{
    // The two-argument arg fills %1 and %2 at once, and the following arg fills %3 with the raw
    // byte offset. The German reason therefore comes first and pugixml's English detail follows in
    // parentheses.
    return QStringLiteral("%1 (%2, Position %3)")
        .arg(parseErrorReason(buffer, parsed), QString::fromUtf8(parsed.description()))
        .arg(static_cast<qlonglong>(parsed.offset));
}

void loadDocument(const QString &path, LoadedDocument &result, qint64 maxBytes)
{
    // Every field is reset first, so a reused result never keeps a message, reason or document
    // from an earlier load, including when this load fails early.
    result.failure = LoadedDocument::Failure::None;
    result.message.clear();
    result.reason.clear();
    result.document.reset();
    // Only a regular file of a bounded size is read; the size is known before the first byte.
    const InputFile input = openInputFile(path, maxBytes);
    // A negative descriptor means the file was refused or could not be opened; the text from
    // openInputFile is passed on unchanged as an Other failure.
    if (input.fd < 0) {
        result.failure = LoadedDocument::Failure::Other;
        result.message = input.error;
        return;
    }
    QFile file;
    // With AutoCloseHandle, the descriptor belongs to the QFile once open succeeds. When open
    // fails, it is closed here by hand.
    if (!file.open(input.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(input.fd);
        result.failure = LoadedDocument::Failure::Other;
        result.message = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, file.errorString());
        return;
    }
    // Never more than the limit, also when the file grows while it is read.
    result.buffer = file.read(qMin(maxBytes, input.size) + 1);
    // An over-limit read is discarded entirely instead of being parsed in part.
    if (result.buffer.size() > maxBytes) {
        result.failure = LoadedDocument::Failure::Other;
        result.message = QStringLiteral("%1 ist größer als die Grenze von %2 und wird nicht gelesen.").arg(path, sizeText(maxBytes));
        result.buffer.clear();
        return;
    }
    // A read error can leave a partial buffer, which is cleared so nothing half-read stays in
    // result.
    if (file.error() != QFileDevice::NoError) {
        result.failure = LoadedDocument::Failure::Other;
        result.message = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, file.errorString());
        result.buffer.clear();
        return;
    }
    // The descriptor is released before parsing; the parser only needs the buffer from here on.
    file.close();
    const EncodingCheck encoding = prepareUtf8Document(result.buffer);
    // An encoding failure counts as a Parse failure, and its message serves both as the detail and
    // as the text for the user.
    if (!encoding.ok) {
        result.failure = LoadedDocument::Failure::Parse;
        result.message = encoding.message;
        result.reason = encoding.message;
        result.buffer.clear();
        return;
    }
    // Parsed in place: the document's texts point into buffer.
    const pugi::xml_parse_result parsed = result.document.load_buffer_inplace(
        result.buffer.data(), static_cast<size_t>(result.buffer.size()), pugi::parse_default, pugi::encoding_utf8);
    // On success, buffer and document stay filled together, because the document's names and
    // values point into buffer.
    if (parsed)
        return;
    // Failures of resources (a missing file, I/O, memory, an internal error) are reported as Other
    // with pugixml's description. Every other status is a fault in the text and becomes a Parse
    // failure with line and column.
    switch (parsed.status) {
    case pugi::status_file_not_found:
    case pugi::status_io_error:
    case pugi::status_out_of_memory:
    case pugi::status_internal_error:
        result.failure = LoadedDocument::Failure::Other;
        result.message = QStringLiteral("Die Datei %1 kann nicht geladen werden: %2")
                             .arg(path, QString::fromUtf8(parsed.description()));
        break;
    default:
        result.failure = LoadedDocument::Failure::Parse;
        result.message = parseErrorText(result.buffer, parsed);
        result.reason = parseErrorReason(result.buffer, parsed);
        break;
    }
    // The document is reset before the buffer is cleared, so no node is left pointing into
    // released text.
    result.document.reset();
    result.buffer.clear();
}

} // namespace wzx
