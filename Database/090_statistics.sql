-- SPDX-License-Identifier: GPL-3.0-or-later
-- Planner statistics. The delivered database holds no import data, so statistics gathered from it
-- would describe empty tables, and without statistics the planner passes over the two-column indexes
-- that the protocol lists rely on. The rows below describe a database of about a thousand sawmill
-- truckloads of a hundred logs each (see bench/README.md); the code lists and texts get their real
-- figures. An ANALYZE or "PRAGMA optimize" after an import replaces them with measured ones.
ANALYZE;
DELETE FROM sqlite_stat1
 WHERE tbl IN ('WZXCHECK', 'WZXFILE', 'NODE', 'NODEDATA', 'XMLVERMESSSAGE', 'XMLVERMESSIND', 'FUHRKOPF');
INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES
  ('WZXCHECK',       NULL,                '20'),
  ('WZXFILE',        'WZXFILE_FC',        '1200 60'),
  ('WZXFILE',        'WZXFILE_FF',        '1200 6'),
  ('NODE',           'NODE_FF_NAME',      '111000 110 12'),
  ('NODEDATA',       'NODEDATA_N_NAME',   '3300000 30 1'),
  ('NODEDATA',       'NODEDATA_FUHR_ID',  '1000 1'),
  ('XMLVERMESSSAGE', 'XMLVERMESSSAGE_FF', '100000 100'),
  ('XMLVERMESSIND',  'XMLVERMESSIND_FF',  '10000 10'),
  ('FUHRKOPF',       'FUHRKOPF_MESSDAT',  '1100 550 1'),
  ('FUHRKOPF',       'FUHRKOPF_LIEFDAT',  '1100 550 1'),
  ('FUHRKOPF',       'FUHRKOPF_MESS_NUM', '1100 550 3'),
  ('FUHRKOPF',       'FUHRKOPF_MESS_MIN', '1100 3');
