// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "views/widgets/ProtocolViewBase.h"

namespace wzx {

// The industrial-wood protocol view (WZXDAT-IND): the protocol view with the family's delivery
// positions (node VDETAIL, table XMLVERMESSIND) and sum protocol (VGES), its date texts and
// explanations shown as stored, the list ordered by delivery date, and the industrial-wood printouts
// ("DruckInd_Popup") of the current truckload in the preview. Docked under
// "Import.Alle.WZXDAT-IND" (import mode) and "Messprotokolle.Alle.WZXDAT-IND" (truckload mode).
class TWZXDATIND_Form : public ProtocolViewBase
{
    Q_OBJECT
public:
    explicit TWZXDATIND_Form(QWidget *parent = nullptr);
    static ProtocolViewDescription industrialDescription();
};

} // namespace wzx
