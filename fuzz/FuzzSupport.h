#pragma once
// Shared by the fuzz targets: a Qt application object, a scratch program folder with a freshly built
// database, and writing an input to a file.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace wzx { class TMainDataModule; }

namespace wzx::fuzz {

// Creates the application object once (a GUI application on the offscreen platform when paints).
void startApplication(bool paints);

// A program folder in a temporary directory with a database built from Database/*.sql, opened once.
TMainDataModule &scratchDataModule();
QString scratchFolder();

// Writes the input to a file in the scratch folder and returns its path.
QString writeInput(const uint8_t *data, size_t size, const QString &name);

} // namespace wzx::fuzz
