// One archive's bytes through vetting and extraction into a folder of its own, which is removed again.
#include "FuzzSupport.h"

#include "import/ZipExtraction.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    wzx::fuzz::startApplication(false);
    const QString path = wzx::fuzz::writeInput(data, size, QStringLiteral("input.zip"));
    const QString folder = wzx::fuzz::scratchFolder() + QStringLiteral("extracted/");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // Small limits, so a bomb is found quickly rather than filling the disk.
    wzx::ImportLimits limits;
    limits.maxDocumentBytes = 8 << 20;
    limits.maxArchiveBytes = 32 << 20;
    const wzx::ExtractionResult result = wzx::extractZipArchive(path, folder, {}, limits);
    // Nothing may have been written outside the folder: every file named is inside it.
    for (const QString &file : result.xmlFiles) {
        if (!file.startsWith(folder))
            __builtin_trap();
    }
    QDir(folder).removeRecursively();
    return 0;
}
