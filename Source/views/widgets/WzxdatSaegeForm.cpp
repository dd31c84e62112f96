// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/widgets/WzxdatSaegeForm.h"

#include "views/SawmillQueries.h"
#include "ui/widgets/QualityTab.h"

namespace wzx {

namespace {

// The measurement table's grid, "St. Nr" the only sortable column.
QList<TColumn> measurementColumns()
{
    // Each pair is a column name of the measurement table and its caption; the second list holds
    // four more pairs, two with an empty caption, which measurementGridColumns receives apart from
    // the first.
    return measurementGridColumns({{"XVS_STK_ID", "St. Nr"},
                                   {"XVS_MESSSTELLE_ID", "Messstelle"},
                                   {"XVS_HA_ID", "HA"},
                                   {"XVS_HA_EAN_CODE", "HA EAN Code"},
                                   {"XVS_Q_EINGABE_ID", "Q Eing."},
                                   {"XVS_Q_REG_ID", "Q Reg."},
                                   {"XVS_Q_FAKT_ID", "Q Fakt."},
                                   {"XVS_LAENGE_GEM_VK", "L VK"},
                                   {"XVS_LAENGE_GEM_NK", "L NK"},
                                   {"XVS_LAENGE_GES", "L GES"},
                                   {"XVS_MD_X", "MD X"},
                                   {"XVS_MD_Y", "MD Y"},
                                   {"XVS_MD_GER", "MDM Ger"},
                                   {"XVS_MD_GER_OR_VOL", "MDM Ger-vol"},
                                   {"XVS_ZD_X", "ZD X"},
                                   {"XVS_ZD_Y", "ZD Y"},
                                   {"XVS_ZD_GER", "ZD Ger."},
                                   {"XVS_ZD_GER_OR", "ZD Ger. oR."},
                                   {"XVS_RI_VER_KZ", "RI-KZ"},
                                   {"XVS_RI_AZ_MD", "RI AZ MD"},
                                   {"XVS_RI_AZ_ZD", "RI AZ ZD"},
                                   {"XVS_FM_VOL_OR", "fm"},
                                   {"XVS_ABSCH_LAENGE", "Absch. Länge"},
                                   {"XVS_ABSCH_MD", "Absch. MD"},
                                   {"XVS_ABSCH_ZD", "Absch. ZD"},
                                   {"XVS_ABHOLZ_WERT", "ABHW"},
                                   {"XVS_PFEILH_WERT", "PFH"},
                                   {"XVS_KRUEMM_WERT", "KRÜ"},
                                   {"XVS_ABWERT_KZ_ABHOLZ", "AK Abholzigkeit"},
                                   {"XVS_ABWERT_KZ_KRUEMM_E", "AK Krümmung Einfach"},
                                   {"XVS_ABWERT_KZ_DIM", "AK Dimensionswerte"},
                                   {"XVS_ABWERT_KZ_SPLITTER", "AK Splitter"}},
                                  {{"XVS_ID", ""}, {"XVS_FF_ID", ""}, {"XVS_BOXNR", "Boxnr."}, {"XVS_SORTIERPGM", "Sortiernr."}});
}

} // namespace

// Static so that the constructor can build the base from it in its initializer list, before the
// form itself exists; each call returns a fresh description by value.
ProtocolViewDescription TWZXDATSAEGE_Form::sawmillDescription()
{
    ProtocolViewDescription d;
    d.family = views::sawmill::family();
    d.formName = QStringLiteral("WZXDATSAEGE_Form");
    d.measurementName = QStringLiteral("XMLVERMESSSAGE");
    d.measurementColumns = measurementColumns();
    d.measurementEmptyNote = QStringLiteral("Keine Stämme.");
    // Both on, unlike the industrial-wood description, whose date texts and explanations are shown
    // as stored.
    d.convertDates = true;
    d.joinTextLineBreaks = true;
    // The name of the print menu this view offers; the industrial-wood view names "DruckInd_Popup"
    // instead.
    d.printMenu = QStringLiteral("Druck_Popup");
    return d;
}

// The base is built from the description first; the quality tab is then made with the form as its
// Qt parent, which deletes it with the form, so m_quality is never deleted by hand.
TWZXDATSAEGE_Form::TWZXDATSAEGE_Form(QWidget *parent)
    : ProtocolViewBase(sawmillDescription(), parent)
    , m_quality(new QualityTab(this))
{
    // Added as a truckload tab under the sheet name "QualStk_Sheet", with its caption.
    insertTruckloadTab(m_quality, m_quality, QStringLiteral("QualStk_Sheet"), QStringLiteral("Qualität/Stärkeklassen"));
}

TWZXDATSAEGE_Form::~TWZXDATSAEGE_Form() = default;

} // namespace wzx
