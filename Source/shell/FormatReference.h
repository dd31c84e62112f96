#pragma once
#include <QString>

namespace wzx {

// The HTML reference of the WZXDAT format that "Online Benutzerhandbuch" opens: generated at build
// time into the program folder from the built-in field tables and the explanation texts.
QString FormatReferenceFileName(); // "WZXDAT-Format.html"
QString FormatReferencePath();     // in the program folder

} // namespace wzx
