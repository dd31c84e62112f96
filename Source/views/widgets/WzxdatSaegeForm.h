// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "views/widgets/ProtocolViewBase.h"

#include <memory>

namespace wzx {

class QualityTab;

// The sawmill protocol view (WZXDAT-SAEGE): the protocol view with the tab "Qualität/Stärkeklassen"
// and the sawmill printouts ("Druck_Popup"), which print the current truckload or the chosen ones
// of the active truckload list in the preview. Docked under "Import.Alle.WZXDAT-SAEGE" (import mode)
// and "Messprotokolle.Alle.WZXDAT-SAEGE" (truckload mode).
class TWZXDATSAEGE_Form : public ProtocolViewBase
{
    Q_OBJECT
public:
    explicit TWZXDATSAEGE_Form(QWidget *parent = nullptr);
    ~TWZXDATSAEGE_Form() override;

    static ProtocolViewDescription sawmillDescription();

    QualityTab *qualityTab() const { return m_quality; }

private:
    QualityTab *m_quality;
};

} // namespace wzx
