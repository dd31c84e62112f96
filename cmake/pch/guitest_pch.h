// SPDX-License-Identifier: GPL-3.0-or-later
// Precompiled header of the widget tests.
#pragma once
#include "gui_pch.h"
#include <QtTest>
