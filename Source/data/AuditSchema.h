// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables of the plausibility audit (Source/audit/), as Database/060_audit.sql delivers them; the
// schema step 4 adds them to an older database with this same text (statements separated by ';').
// Every statement may run again on a database that has the tables already.
namespace wzx {

constexpr const char *kAuditSchema =
    // The calculation rules of a log's volume, tried in PR_FOLGE order (the first wins a tie).
    "CREATE TABLE IF NOT EXISTS PRUEFREGEL (\n"
    "  PR_ID          INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  PR_NAME        VARCHAR(100) NOT NULL,\n"
    "  PR_LAENGE      VARCHAR(20)  NOT NULL,\n"
    "  PR_LAENGE_M    DOUBLE       NOT NULL,\n"
    "  PR_DM_M        DOUBLE       NOT NULL,\n"
    "  PR_DM_ABRUNDEN BOOLEAN      NOT NULL,\n"
    "  PR_FOLGE       INTEGER      NOT NULL\n"
    ");\n"
    "INSERT INTO PRUEFREGEL (PR_NAME, PR_LAENGE, PR_LAENGE_M, PR_DM_M, PR_DM_ABRUNDEN, PR_FOLGE)\n"
    "SELECT * FROM (VALUES\n"
    "  ('LAENGE_GES, MD_GER_OR_VOL wie angegeben', 'LAENGE_GES', 0.1, 0.01, FALSE, 1),\n"
    "  ('LAENGE_GES, MD_GER_OR_VOL auf ganze cm abgerundet', 'LAENGE_GES', 0.1, 0.01, TRUE, 2),\n"
    "  ('LAENGE_GEM_NK, MD_GER_OR_VOL wie angegeben', 'LAENGE_GEM_NK', 0.1, 0.01, FALSE, 3),\n"
    "  ('LAENGE_GEM_NK, MD_GER_OR_VOL auf ganze cm abgerundet', 'LAENGE_GEM_NK', 0.1, 0.01, TRUE, 4),\n"
    "  ('LAENGE_GEM_VK, MD_GER_OR_VOL wie angegeben', 'LAENGE_GEM_VK', 0.1, 0.01, FALSE, 5),\n"
    "  ('LAENGE_GEM_VK, MD_GER_OR_VOL auf ganze cm abgerundet', 'LAENGE_GEM_VK', 0.1, 0.01, TRUE, 6)) AS R\n"
    "WHERE NOT EXISTS (SELECT 1 FROM PRUEFREGEL);\n"
    // One row per audited truckload and measuring station: the rule found (null: none), the logs
    // recomputed and reproduced, their stated volume and the sum of the deviating logs' differences.
    "CREATE TABLE IF NOT EXISTS PRUEFFUHRE (\n"
    "  PF_ID         INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  PF_FF_ID      INTEGER REFERENCES WZXFILE(FF_ID) ON DELETE CASCADE,\n"
    "  PF_MESSSTELLE VARCHAR(5),\n"
    "  PF_REGEL      VARCHAR(100),\n"
    "  PF_GEPRUEFT   INTEGER,\n"
    "  PF_GETROFFEN  INTEGER,\n"
    "  PF_VOL_ANGABE DOUBLE,\n"
    "  PF_ABW_FM     DOUBLE\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS PRUEFFUHRE_FF ON PRUEFFUHRE(PF_FF_ID);\n"
    // The plausibility findings: PB_ART "Volumen", "Rechenregel", "Stamm" or "Fuhre".
    "CREATE TABLE IF NOT EXISTS PRUEFBEFUND (\n"
    "  PB_ID         INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  PB_FF_ID      INTEGER REFERENCES WZXFILE(FF_ID) ON DELETE CASCADE,\n"
    "  PB_ART        VARCHAR(20),\n"
    "  PB_NR         VARCHAR(20),\n"
    "  PB_MESSSTELLE VARCHAR(5),\n"
    "  PB_FELD       VARCHAR(30),\n"
    "  PB_ANGABE     DOUBLE,\n"
    "  PB_RECHNUNG   DOUBLE,\n"
    "  PB_DIFF_FM    DOUBLE,\n"
    "  PB_DIFF_PROZ  DOUBLE,\n"
    "  PB_TEXT       VARCHAR(255)\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS PRUEFBEFUND_FF ON PRUEFBEFUND(PB_FF_ID)";

} // namespace wzx
