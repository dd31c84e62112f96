// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the original of each imported document is kept, as Database/070_originals.sql delivers it; the
// schema step 6 adds the same columns (those still missing) and indexes to an older database.
//   FF_SHA256         SHA-256 of the document's own bytes (the XML file, or the member of a ZIP), hex
//   FF_ARCHIV         the archived original, relative to the archive folder (an XML file, or a ZIP kept whole)
//   FF_ARCHIV_SHA256  SHA-256 of the archived file itself (the same as FF_SHA256 for an XML file)
//   FF_ARCHIV_TEIL    the member name of the document inside the archived ZIP; empty for an XML file
// Only file rows (FF_ID=FF_FF_ID) of documents that could be read carry them.
namespace wzx {

struct OriginalsColumn
{
    const char *name;
    const char *type;
};

constexpr OriginalsColumn kOriginalsColumns[] = {
    {"FF_SHA256", "VARCHAR(64)"},
    {"FF_ARCHIV", "VARCHAR(255)"},
    {"FF_ARCHIV_SHA256", "VARCHAR(64)"},
    {"FF_ARCHIV_TEIL", "VARCHAR(255)"},
};

// Statements separated by ';'; each may run again.
constexpr const char *kOriginalsIndexes =
    "CREATE INDEX IF NOT EXISTS WZXFILE_SHA256 ON WZXFILE(FF_SHA256) WHERE FF_SHA256 IS NOT NULL;\n"
    "CREATE INDEX IF NOT EXISTS WZXFILE_ARCHIV_SHA256 ON WZXFILE(FF_ARCHIV_SHA256) WHERE FF_ARCHIV_SHA256 IS NOT NULL";

} // namespace wzx
