// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program folders with a database filled by the real import, for the benchmarks. Building a large one
// takes minutes, so each is kept on disk between runs in a folder named after its parameters.
#include <QString>

namespace wzx::bench {

// A program folder (with trailing '/') whose Database/WZXReader.mdb holds `truckloads` sawmill
// truckloads of `logsPerTruckload` logs each, imported by ImportRun from sample documents of at most
// 1,000 truckloads, plus a tenth as many industrial-wood truckloads (at least 1, at most 1,000).
// The folder lies in cacheFolder, named after the parameters and the schema version (e.g.
// sawmill_10000x100+1000_schema6); an existing
// complete one is returned as it is. Empty on failure (the reason on stderr). The process's program
// folder is left at its default.
QString provideSawmillDatabase(const QString &cacheFolder, int truckloads, int logsPerTruckload);

// The same with the families the other way round: `truckloads` industrial-wood truckloads of
// `positionsPerTruckload` positions, plus a tenth as many sawmill truckloads (at most 1,000).
QString provideIndustrialDatabase(const QString &cacheFolder, int truckloads, int positionsPerTruckload);

// The delivered database of the build (Database/WZXReader.mdb of the built program folder).
QString deliveredDatabasePath();

} // namespace wzx::bench
