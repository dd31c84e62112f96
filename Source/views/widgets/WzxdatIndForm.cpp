// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/widgets/WzxdatIndForm.h"


namespace wzx {

// These are the data that make the industrial-wood view differ from the sawmill one. It keeps the
// base's defaults except where a field is set below.
ProtocolViewDescription TWZXDATIND_Form::industrialDescription()
{
    ProtocolViewDescription d;
    d.family = views::industrialFamily();
    d.formName = QStringLiteral("WZXDATIND_Form");
    d.measurementName = QStringLiteral("XMLVERMESSIND");
    // The shown fields with their captions appear in this order, and only the first, XVI_POS_ID,
    // can be sorted. XVI_ID and XVI_FF_ID follow as hidden columns.
    d.measurementColumns = measurementGridColumns({{"XVI_POS_ID", "Pos.Nr."},
                                                   {"XVI_HA_ID", "HA"},
                                                   {"XVI_HA_EAN_CODE", "HA EAN"},
                                                   {"XVI_Q_REG_ID", "Q Reg"},
                                                   {"XVI_Q_FAKT_ID", "Q Fakt"},
                                                   {"XVI_FRAKT_ID", "Frakt"},
                                                   {"XVI_AUFTLG_POS_PROZ", "Auft."},
                                                   {"XVI_POS_MENGE", "Menge"},
                                                   {"XVI_EH_POS_MENGE", "Menge EH"},
                                                   {"XVI_POS_VERR_MENGE", "Verr. Menge."},
                                                   {"XVI_EH_POS_VERR_MENGE", "Verr. Menge. EH"}},
                                                  {{"XVI_ID", ""}, {"XVI_FF_ID", ""}});
    d.measurementEmptyNote = QStringLiteral("Keine Positionen.");
    // The delivery and measurement dates and the explanation texts are shown as stored, with no
    // DD.MM.YYYY conversion and no joining of line breaks.
    d.convertDates = false;
    d.joinTextLineBreaks = false;
    d.ehCaption = QStringLiteral("EH");
    // The import fills FF_SUMMEFM from the sawmill sum protocol only: the column would stay empty on
    // every industrial-wood row.
    d.volumeSumShown = false;
    d.printMenu = QStringLiteral("DruckInd_Popup");
    // Without the resize rule, a part of Splitter1 may be exactly 100 pixels.
    d.splitter1ResizeRule = false;
    return d;
}

// The description is built before the base class is constructed, as its argument.
TWZXDATIND_Form::TWZXDATIND_Form(QWidget *parent)
    : ProtocolViewBase(industrialDescription(), parent)
{}

} // namespace wzx
