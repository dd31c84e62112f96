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
    const QString rewritten = wzx::rewriteOrderBy(sql, QStringLiteral("ORDER BY 1 DESC"));
    if (!rewritten.endsWith(QStringLiteral("ORDER BY 1 DESC")))
        __builtin_trap();
    // The rewrite is stable: doing it twice gives the same text.
    if (wzx::rewriteOrderBy(rewritten, QStringLiteral("ORDER BY 1 DESC")) != rewritten)
        __builtin_trap();
    return 0;
}
