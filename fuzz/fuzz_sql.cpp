// An SQL text through the statement parser (parameters, the trailing ";") and the ORDER BY rewrite.
#include "FuzzSupport.h"

#include "data/dataset/SqlParameters.h"
#include "grid/SortClause.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList names = wzx::parseParameterNames(sql);
    for (const QString &name : names) {
        if (name.isEmpty())
            __builtin_trap();
        (void)wzx::isPlainIdentifier(name);
    }
    const QString trimmed = wzx::withoutTrailingSemicolon(sql);
    if (trimmed.size() > sql.size())
        __builtin_trap();
    // The rewrite ends with the clause. What it cuts (the statement's own outer sort) is checked by the
    // unit tests on real statements: on arbitrary text (unclosed quotes and comments, several
    // statements) there is no sort of the statement's own to speak of.
    const QString clause = QStringLiteral("ORDER BY 1 DESC");
    if (!wzx::rewriteOrderBy(sql, clause).endsWith(clause))
        __builtin_trap();
    return 0;
}
