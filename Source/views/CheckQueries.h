// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statements of the check view (TCheck_Form): the import runs, the files of a run, the truckloads
// of a file, the nodes of a file and the values of a node or truckload, the truckload search, and the
// error class of a value. Each is a list of lines as the window's queries take them.
#include <QStringList>
#include <QVariant>

namespace wzx::CheckQueries {

// Which runs the run list holds: none (until the user asks), the run just imported (parameter
// FC_NEW), or every run.
enum class RunRestriction { None, NewRun, All };
QStringList runList(RunRestriction restriction);

// Parameter FC_ID (the run).
QStringList fileList();
// Parameter FF_FF_ID (the file row). NODEFEHLERCNT, the number of faulty nodes of the truckload, and
// PLAUSCNT, the number of its plausibility findings, are columns of the statement, so a long list
// costs no statement per row.
QStringList truckloadList();

// The node filter and the value filter of the three check boxes.
struct Filters
{
    bool nurFehler = false;
    bool nurNvKa = false;
    bool alle = false;
};

// Parameter FF_FF_ID (the file row): the nodes of the file row and of its truckloads, with an empty
// column COLINDEX_ERKLERUNG that the window fills for the rows it shows (nodeLogNumber).
QStringList nodeList(const Filters &filters);

// Parameter N_ID: the log number (STK_ID) of a node, shown as the node list's column "Feld".
QStringList nodeLogNumber();

// Values of one node (parameter XN_ID), or with "Alle Datansätze" of one truckload (parameter XFF_ID).
QStringList valueList(const Filters &filters);
// The name of the parameter valueList takes.
QString valueListParameter(const Filters &filters);

// Parameter FN: the truckload rows with that number (file rows are left out), first made first.
QStringList searchTruckload();

// The error class of a value is views::CalcFehler (views/ProtocolRules.h), shared with the protocol
// views: markers compared with case, as the import counts them and as the marker filter selects them.
// A node is faulty when it has an error text or is marked as holding a faulty value.
int nodeErrorClass(const QVariant &nError, const QVariant &nDataError);

} // namespace wzx::CheckQueries
