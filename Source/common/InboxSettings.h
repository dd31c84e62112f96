// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The watched inbox's settings in WZXReader.ini, section [EINSTELLUNGEN]:
//   EINGANG=FOLDER      the watched folder (empty: none)
//   EINGANG_AKTIV=1|0   whether the window application watches it while it runs
//   ARCHIV=FOLDER       where originals are kept (empty: the data folder's "Archiv/")
//   EINGANG_PDF=1|0     the watcher writes each imported truckload's protocol as PDF/A beside the original
#include <QString>

namespace wzx {

struct InboxSettings
{
    QString inbox;
    bool active = false;
    QString archive;
    bool protocolPdf = false;

    static InboxSettings read();
    void write() const;
};

} // namespace wzx
