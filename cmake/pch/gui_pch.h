// SPDX-License-Identifier: GPL-3.0-or-later
// Precompiled header of wzx_gui, the window application and the widget tests.
#pragma once
#include "core_pch.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
