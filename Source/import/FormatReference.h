// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <functional>

namespace wzx {

// The HTML reference of the WZXDAT format that "Online Benutzerhandbuch" opens: generated at build
// time into the program folder from the built-in field tables and the explanation texts.
QString FormatReferenceFileName(); // "WZXDAT-Format.html"
QString FormatReferencePath();     // in the program folder

// The page: per family every node with its fields (mandatory, type, length, first version, further
// rules) and the explanation of each name as explanation(name) gives it ("" for none).
QString BuildFormatReferenceHtml(const std::function<QString(const QString &)> &explanation);

} // namespace wzx
