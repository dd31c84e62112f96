// The views that exist, by kind. A new view adds one line here.
#include "shell/widgets/DockedView.h"

namespace wzx {

void registerBuiltInViews()
{
}

} // namespace wzx
