-- SPDX-License-Identifier: GPL-3.0-or-later
-- Figures the lists show, stored beside their rows instead of summed at every opening: the audit's sums
-- of each truckload (the evaluation list) and the truckload count of each file by family and customer
-- (the import list). The same text is Source/data/ListFigures.h, which the schema step 7 runs on older
-- databases.
CREATE TABLE IF NOT EXISTS PRUEFSUMME (
  PS_FF_ID      INTEGER PRIMARY KEY REFERENCES WZXFILE(FF_ID) ON DELETE CASCADE,
  PS_MESSSTELLE VARCHAR(5),
  PS_ABW_FM     DOUBLE,
  PS_ABW_PROZ   DOUBLE
);
CREATE TABLE IF NOT EXISTS DATEIFUHREN (
  DF_FF_ID  INTEGER REFERENCES WZXFILE(FF_ID) ON DELETE CASCADE,
  DF_TYP    INTEGER,
  DF_KUNDE  VARCHAR(120) COLLATE NOCASE,
  DF_ANZAHL INTEGER
);
CREATE INDEX IF NOT EXISTS DATEIFUHREN_FF ON DATEIFUHREN(DF_FF_ID);
