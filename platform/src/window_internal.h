#pragma once
// Window handles inside the layer: a widget may register a hook that runs
// when its window is invalidated (the picture box drops its transient layer).
#include <functional>

#include "platform/window.h"

namespace platform::window::detail {

Handle register_widget_with_hook(QWidget* widget, std::function<void()> on_invalidate);

}  // namespace platform::window::detail
