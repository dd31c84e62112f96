// SPDX-License-Identifier: GPL-3.0-or-later
// Precompiled header of the core tests: QtTest is the heaviest include of every test.
#pragma once
#include "core_pch.h"
#include <QtTest>
