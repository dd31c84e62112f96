// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QIcon>
#include <QPixmap>

namespace wzx {

// The shared pictures: "ImageList" (tool bar, 32 by 32), its disabled forms "ImageList_bw" and the
// navigation tree's "Tree_ico", addressed by their numbers. An unknown number gives an empty picture.
// The tool bar numbers: 0 Drucken, 2 Import, 3 Löschen, 4 Vor, 5 Zurück, 6 Neu, 7 Check,
// 9 SQL, 12 Schliessen.
QPixmap ImageListPixmap(int index);
QPixmap ImageListBwPixmap(int index);
// Normal picture with the grey one as its disabled form.
QIcon ImageListIcon(int index);
QIcon TreeIcon(int index);

// The picture of the splash and about window, 395 by 198.
QPixmap LogoPicture();

} // namespace wzx
