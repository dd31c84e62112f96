// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace wzx {

// The set-up every window runs while it is constructed, before it is shown: its data grids read
// their rows lazily and draw the themed title row; a panel (a plain QWidget or QFrame) that lies on
// a tab page and is placed by a layout gets the light grey background FAFAFA.
void PrepareForm(QWidget *window);

// Closes the long-text hint of every data grid of the application.
void CloseGridHints();

} // namespace wzx
