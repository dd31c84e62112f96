// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace wzx {

class TDataSource;

// A tab of a protocol view that shows the current truckload with queries of its own (quality and
// class sums, error report). The view binds it to its active truckload list and opens it only while
// it is the active tab: its queries run then, and again only when the truckload changes.
class TruckloadTab
{
public:
    virtual ~TruckloadTab() = default;
    virtual void bindTo(TDataSource *truckloads) = 0;
    virtual void openTab() = 0;
    virtual void closeTab() = 0;
};

} // namespace wzx
