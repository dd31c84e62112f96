// SPDX-License-Identifier: GPL-3.0-or-later
// Runs inputs once each through a fuzz target's entry point, without libFuzzer: the sanitizer build of
// the tests replays the kept crash inputs and the seed corpora on every run (CTest "fuzz_replay_*").
//   replay_TARGET [--suffix .xml] PATH...   a folder is read recursively (files ending in the suffix),
//                                           in name order; a file is read as it is
// A folder that does not exist holds no inputs (git keeps no empty folder: a target without kept crash
// inputs has none in a clone); a replay that finds no input at all fails.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    QString suffix;
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--suffix") && i + 1 < argc) {
            suffix = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        if (QFileInfo(arg).isDir()) {
            QStringList found;
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (suffix.isEmpty() || file.endsWith(suffix, Qt::CaseInsensitive))
                    found << file;
            }
            found.sort();
            files << found;
        } else if (QFileInfo(arg).isFile()) {
            files << arg;
        } else if (QFileInfo::exists(arg)) {
            std::fprintf(stderr, "not a file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 2;
    }
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qUtf8Printable(name));
            return 2;
        }
        const QByteArray data = file.readAll();
        std::printf("%s\n", qUtf8Printable(name));
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
    }
    std::printf("%lld inputs replayed\n", static_cast<long long>(files.size()));
    return 0;
}
