// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "data/ClassViews.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace wzx {

// What the class editor says about one class before it is saved, given all other classes.
//   refusal  a class whose "Von" lies above its "Bis", or whose range shares a diameter with another
//            class (every class sum would count such logs twice): the class is not saved;
//   gap      whole centimetres (the diameters' unit) that fall between the class and its
//            neighbour: saved, with a warning naming the neighbour.
// Both bounds are included, as the class views read them.
struct ClassRangeCheck
{
    QString refusal;
    QString gap;
};

// A class as the messages name it: "4" (40 bis 49,99).
QString describedClass(const DiameterClass &c);

ClassRangeCheck checkClassRange(const DiameterClass &edited, const QList<DiameterClass> &others);

// Every stored class but the one with that key (a null key: every class). A missing bound reads 0.
QList<DiameterClass> otherDiameterClasses(const QSqlDatabase &db, const QVariant &classId);

} // namespace wzx
