// Icons of the desktop programs' tool bars and windows, by their freedesktop names.
//
// The desktop's icon theme draws them; a bare X session or a window manager without a theme
// names none (or only "hicolor", which holds no action icons), and then the Breeze theme the
// package depends on draws them. An icon no theme has falls back to the style's picture.
#pragma once

#include <QIcon>
#include <QStyle>

class QWidget;

namespace desktop {

// The icon theme the package installs for desktops that name none.
inline constexpr char kPackagedIconTheme[] = "breeze";

// The icon `name` of the freedesktop icon names ("mail-send", "call-start" ...), or the
// style's `fallback` of `widget` when no theme has it.
[[nodiscard]] QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback,
                              const QWidget& widget);

}  // namespace desktop
