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
    // The rewrite ends with the clause, and nothing before it is a line starting with ORDER BY (the
    // contract: the text from such a line on is cut off).
    const QString clause = QStringLiteral("ORDER BY 1 DESC");
    const QString rewritten = wzx::rewriteOrderBy(sql, clause);
    if (!rewritten.endsWith(clause))
        __builtin_trap();
    const QString head = rewritten.left(rewritten.size() - clause.size());
    if (head.startsWith(QStringLiteral("ORDER BY")) || head.contains(QStringLiteral("\nORDER BY")))
        __builtin_trap();
    return 0;
}
