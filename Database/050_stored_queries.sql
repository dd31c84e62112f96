-- SPDX-License-Identifier: GPL-3.0-or-later
-- Stored queries of the delivered database. Each finds single values of a log node by
-- NODEDATA(ND_N_ID, ND_NAME), the pair the index NODEDATA_N_NAME serves; the views stay simple selects
-- (no grouping), so a filter on N_FF_ID or FF_ID reaches the index NODE_FF_NAME.

-- One row per log of a sawmill truckload: N_FF_ID the truckload row, STNR the log number (second
-- column: the lists sort with "order by 2"). Measures are numbers (ND_VALUE_FLOAT), codes are texts.
CREATE VIEW FPLIST1 AS
select
  NODE.N_FF_ID as N_FF_ID,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='STK_ID') as STNR,
  (select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='HA_ID') as COLINDEXHOLZART,
  (select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='Q_EINGABE_ID') as COLINDEXQ,
  (select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='Q_REG_ID') as QGER,
  (select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='Q_FAKT_ID') as QFAKT,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='LAENGE_GEM_NK') as COLINDEXL,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='LAENGE_GES') as LGER,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='MD_X') as MDXGEM,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='MD_Y') as MDYGEM,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='MD_GER') as MDGER,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='ZD_X') as ZDXGEM,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='ZD_Y') as ZDYGEM,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='ZD_GER') as ZDGER,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='FM_VOL_OR') as COLINDEXKUB,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='ABHOLZ_WERT') as COLINDEXABHOLZ,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='KRUEMM_WERT') as KRUE,
  (select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='ABWERT_KZ_ABHOLZ') as ABWERT_KZ_ABHOLZ,
  (select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='ABWERT_KZ_DIM') as ABWERT_KZ_DIM,
  (select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='ABWERT_KZ_KRUEMM_E') as ABWERT_KZ_KRUEMM_E,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='ABSCH_LAENGE') as ABSCH_LAENGE,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='ABSCH_MD') as ABSCH_MD,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='ABSCH_ZD') as ABSCH_ZD,
  (select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='ABWERT_KZ_SPLITTER') as ABWERT_KZ_SPLITTER,
  (select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='MESSSTELLE_ID') as MESSSTELLE_ID,
  (select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='HA_EAN_CODE') as HA_EAN_CODE,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='LAENGE_GEM_VK') as LAENGE_GEM_VK,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='MD_GER_OR_VOL') as MD_GER_OR_VOL,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='ZD_GER_OR') as ZD_GER_OR,
  (select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='RI_VER_KZ') as RI_VER_KZ,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='RI_AZ_MD') as RI_AZ_MD,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='RI_AZ_ZD') as RI_AZ_ZD,
  (select ND_VALUE_FLOAT from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='PFEILH_WERT') as PFEILH_WERT
from NODE
where NODE.N_NAME='ESTPRO';

-- The distinct species of each truckload. The species text is the same expression as HOLZART of
-- the class view xFP_HA_Q, so the quality queries find their rows by it.
CREATE VIEW FPHOLZART AS
select distinct
  NODE.N_FF_ID as N_FF_ID,
  (select ND_VALUE from NODEDATA where ND_N_ID=NODE.N_ID and ND_NAME='HA_ID') as COLINDEXHOLZART
from NODE
where NODE.N_NAME='ESTPRO';

-- One row per log node with species, quality, mid diameter, diameter class, volume, total length and
-- mill length, then every column of its import run, truckload row and node (the evaluation prints).
-- The five values are joined once each rather than picked by sub-selects (eleven per log), which made
-- the rows of 50 truckloads take 130 ms instead of 50 (bench/README.md). An existing database gets this
-- text by the schema step to version 2 (Source/data/SchemaVersion.cpp), which must stay the same.
CREATE VIEW FM AS
select
HA.ND_VALUE as HOLZART,
QR.ND_VALUE as Q,
MD.ND_VALUE_FLOAT as STKLASSE,
(select STK_NAME from STAERKEKLASSE where STK_VON<=MD.ND_VALUE_FLOAT and STK_BIS>=MD.ND_VALUE_FLOAT order by STK_VON, STK_BIS) AS STK_NAME,
KU.ND_VALUE_FLOAT as FM,
LG.ND_VALUE_FLOAT as LANGE,
(select WL_NAME from WERKSLAENGE where WL_VON<=LG.ND_VALUE_FLOAT and WL_BIS>=LG.ND_VALUE_FLOAT and WL_HOLZART=HA.ND_VALUE order by WL_VON, WL_BIS) AS WL_NAME,
WZXCHECK.*, WZXFILE.*, NODE.*
from
(WZXCHECK
 inner join WZXFILE on WZXFILE.FF_FC_ID=WZXCHECK.FC_ID)
 inner join NODE on NODE.N_FF_ID=WZXFILE.FF_ID
 left join NODEDATA HA on HA.ND_N_ID=NODE.N_ID and HA.ND_NAME='HA_ID'
 left join NODEDATA QR on QR.ND_N_ID=NODE.N_ID and QR.ND_NAME='Q_REG_ID'
 left join NODEDATA MD on MD.ND_N_ID=NODE.N_ID and MD.ND_NAME='MD_GER_OR_VOL'
 left join NODEDATA KU on KU.ND_N_ID=NODE.N_ID and KU.ND_NAME='FM_VOL_OR'
 left join NODEDATA LG on LG.ND_N_ID=NODE.N_ID and LG.ND_NAME='LAENGE_GES'
where N_NAME='ESTPRO';
