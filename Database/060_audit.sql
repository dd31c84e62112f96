-- SPDX-License-Identifier: GPL-3.0-or-later
-- The plausibility audit: its calculation rules (data: a user may add a rule) and what it found.
-- The same text is Source/audit/AuditSchema.h, which the schema step 4 runs on older databases.

-- The calculation rules of a log's volume by Huber's formula, tried in PR_FOLGE order (the first wins a
-- tie): the length field, metres per unit of length and of diameter, and whether the diameter
-- MD_GER_OR_VOL is rounded down to whole units before it is used.
CREATE TABLE IF NOT EXISTS PRUEFREGEL (
  PR_ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  PR_NAME        VARCHAR(100) NOT NULL,
  PR_LAENGE      VARCHAR(20)  NOT NULL,
  PR_LAENGE_M    DOUBLE       NOT NULL,
  PR_DM_M        DOUBLE       NOT NULL,
  PR_DM_ABRUNDEN BOOLEAN      NOT NULL,
  PR_FOLGE       INTEGER      NOT NULL
);
INSERT INTO PRUEFREGEL (PR_NAME, PR_LAENGE, PR_LAENGE_M, PR_DM_M, PR_DM_ABRUNDEN, PR_FOLGE)
SELECT * FROM (VALUES
  ('LAENGE_GES, MD_GER_OR_VOL wie angegeben', 'LAENGE_GES', 0.1, 0.01, FALSE, 1),
  ('LAENGE_GES, MD_GER_OR_VOL auf ganze cm abgerundet', 'LAENGE_GES', 0.1, 0.01, TRUE, 2),
  ('LAENGE_GEM_NK, MD_GER_OR_VOL wie angegeben', 'LAENGE_GEM_NK', 0.1, 0.01, FALSE, 3),
  ('LAENGE_GEM_NK, MD_GER_OR_VOL auf ganze cm abgerundet', 'LAENGE_GEM_NK', 0.1, 0.01, TRUE, 4),
  ('LAENGE_GEM_VK, MD_GER_OR_VOL wie angegeben', 'LAENGE_GEM_VK', 0.1, 0.01, FALSE, 5),
  ('LAENGE_GEM_VK, MD_GER_OR_VOL auf ganze cm abgerundet', 'LAENGE_GEM_VK', 0.1, 0.01, TRUE, 6)) AS R
WHERE NOT EXISTS (SELECT 1 FROM PRUEFREGEL);

-- One row per audited truckload and measuring station: the rule found (null: none), the logs recomputed
-- and reproduced, their stated volume and the sum of the deviating logs' differences (fm).
CREATE TABLE IF NOT EXISTS PRUEFFUHRE (
  PF_ID         INTEGER PRIMARY KEY AUTOINCREMENT,
  PF_FF_ID      INTEGER REFERENCES WZXFILE(FF_ID) ON DELETE CASCADE,
  PF_MESSSTELLE VARCHAR(5),
  PF_REGEL      VARCHAR(100),
  PF_GEPRUEFT   INTEGER,
  PF_GETROFFEN  INTEGER,
  PF_VOL_ANGABE DOUBLE,
  PF_ABW_FM     DOUBLE
);
CREATE INDEX IF NOT EXISTS PRUEFFUHRE_FF ON PRUEFFUHRE(PF_FF_ID);

-- The plausibility findings: PB_ART "Volumen", "Rechenregel", "Stamm" or "Fuhre".
CREATE TABLE IF NOT EXISTS PRUEFBEFUND (
  PB_ID         INTEGER PRIMARY KEY AUTOINCREMENT,
  PB_FF_ID      INTEGER REFERENCES WZXFILE(FF_ID) ON DELETE CASCADE,
  PB_ART        VARCHAR(20),
  PB_NR         VARCHAR(20),
  PB_MESSSTELLE VARCHAR(5),
  PB_FELD       VARCHAR(30),
  PB_ANGABE     DOUBLE,
  PB_RECHNUNG   DOUBLE,
  PB_DIFF_FM    DOUBLE,
  PB_DIFF_PROZ  DOUBLE,
  PB_TEXT       VARCHAR(255)
);
CREATE INDEX IF NOT EXISTS PRUEFBEFUND_FF ON PRUEFBEFUND(PB_FF_ID);
