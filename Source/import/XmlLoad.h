// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading a WZXDAT document into a DOM: no DTD processing, no entity beyond the predefined and
// numeric ones, nothing fetched. A parse error is told apart from any other failure to load.
#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

namespace wzx {

struct LoadedDocument
{
    enum class Failure { None, Parse, Other };
    Failure failure = Failure::None;
    QString message;           // the parser's message, or why the file could not be read
    QString reason;            // the same for the user, in German alone (no parser detail)
    QByteArray buffer;         // the text the document points into (parsed in place)
    pugi::xml_document document;
};

// Loads path into result (which must outlive every use of the document's text). Only a regular file
// of at most maxBytes is read (InputFileCheck.h).
void loadDocument(const QString &path, LoadedDocument &result, qint64 maxBytes = qint64(1) << 30);

// A parse error in German with line and column, the parser's own text and the byte position as detail.
QString parseErrorText(const QByteArray &buffer, const pugi::xml_parse_result &parsed);
// Line, column and the German complaint alone: what the user is told.
QString parseErrorReason(const QByteArray &buffer, const pugi::xml_parse_result &parsed);

} // namespace wzx
