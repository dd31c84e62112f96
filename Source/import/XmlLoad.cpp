#include "import/XmlLoad.h"

#include "common/CodePage.h"

#include <QFile>

namespace wzx {

namespace {
// pugixml reads UTF-8, UTF-16/32 and ISO-8859-1 by itself; Windows-1252 it would take for UTF-8.
bool declaresWindows1252(const QByteArray &buffer)
{
    const QByteArray head = buffer.left(200).toLower();
    if (!head.startsWith("<?xml"))
        return false;
    const int end = head.indexOf("?>");
    const QByteArray declaration = end > 0 ? head.left(end) : head;
    return declaration.contains("windows-1252") || declaration.contains("cp1252");
}
} // namespace

void loadDocument(const QString &path, LoadedDocument &result)
{
    result.failure = LoadedDocument::Failure::None;
    result.message.clear();
    result.document.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.failure = LoadedDocument::Failure::Other;
        result.message = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, file.errorString());
        return;
    }
    result.buffer = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.failure = LoadedDocument::Failure::Other;
        result.message = QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, file.errorString());
        result.buffer.clear();
        return;
    }
    file.close();
    pugi::xml_encoding encoding = pugi::encoding_auto;
    if (declaresWindows1252(result.buffer)) {
        result.buffer = fromWindows1252(result.buffer).toUtf8();
        encoding = pugi::encoding_utf8;
    }
    // Parsed in place: the document's texts point into buffer.
    const pugi::xml_parse_result parsed = result.document.load_buffer_inplace(
        result.buffer.data(), static_cast<size_t>(result.buffer.size()), pugi::parse_default, encoding);
    if (parsed)
        return;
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
        result.message = QStringLiteral("%1 (Position %2)")
                             .arg(QString::fromUtf8(parsed.description()))
                             .arg(static_cast<qlonglong>(parsed.offset));
        break;
    }
    result.document.reset();
    result.buffer.clear();
}

} // namespace wzx
