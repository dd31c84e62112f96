/*
 * Names the HTML format reference and builds its path inside the program folder.
 */
#include "shell/FormatReference.h"

#include "data/ProgramPaths.h"

namespace wzx {

QString FormatReferenceFileName() { return QStringLiteral("WZXDAT-Format.html"); }

QString FormatReferencePath() { return ProgramPaths::programFolder() + FormatReferenceFileName(); }

} // namespace wzx
