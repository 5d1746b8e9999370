// Icons by their freedesktop names, with the packaged theme where the desktop names none.
#include "theme_icons.h"

#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

namespace desktop {
namespace {

// Takes the packaged theme once, before the first icon, when the desktop names no theme of
// its own. Platforms without a desktop (offscreen, minimal) also search no system folder, so
// the icon folders of the XDG data directories are added.
void useThemeOfThePackageWhereNoneIsSet() {
    static const bool done = [] {
        const QString current = QIcon::themeName();
        if (!current.isEmpty() && current != QStringLiteral("hicolor")) {
            return true;
        }
        QStringList searchPaths = QIcon::themeSearchPaths();
        for (const QString& dataDirectory :
             QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = dataDirectory + QStringLiteral("/icons");
            if (!searchPaths.contains(icons)) {
                searchPaths.append(icons);
            }
        }
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(QString::fromLatin1(kPackagedIconTheme));
        return true;
    }();
    (void)done;
}

}  // namespace

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback, const QWidget& widget) {
    useThemeOfThePackageWhereNoneIsSet();
    return QIcon::fromTheme(QString::fromLatin1(name), widget.style()->standardIcon(fallback));
}

}  // namespace desktop
