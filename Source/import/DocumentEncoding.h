// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A document's bytes made ready for the parser as UTF-8: a declared encoding the system can convert
// (ISO-8859-15, Windows-1252, UTF-16, ...) is converted; bytes that are not UTF-8 where UTF-8 is meant
// (no declaration, or UTF-8 declared) and characters XML does not allow (NUL and the C0 control
// characters other than tab, line feed and carriage return, also written as &#N;) refuse the document
// with the position, so nothing is ever stored as broken text.
#include <QByteArray>
#include <QString>

namespace wzx {

struct EncodingCheck
{
    bool ok = true;
    QString message;          // German, with line and column of the offending byte
};

// Converts buffer to UTF-8 in place (without a byte order mark) or says why the document is refused.
EncodingCheck prepareUtf8Document(QByteArray &buffer);

} // namespace wzx
