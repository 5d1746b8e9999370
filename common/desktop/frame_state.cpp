// Frame place and state in win.ini.
#include "common/desktop/frame_state.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include "common/settings/settings_store.h"
#include "platform/profile_file.h"

namespace desktop {

std::optional<QRect> parseFramePosition(const std::string& text) {
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char(','));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int values[4] = {};
    for (int index = 0; index < 4; ++index) {
        bool number = false;
        values[index] = parts[index].trimmed().toInt(&number);
        if (!number) {
            return std::nullopt;
        }
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

std::optional<QRect> storedFramePosition(const settings::Key& position) {
    return parseFramePosition(settings::readSetting(platform::ProfileFile::winIni(), position));
}

void showFrameAsStored(QWidget& frame, const settings::Key& state) {
    const std::string stored = settings::readSetting(platform::ProfileFile::winIni(), state);
    if (stored == std::to_string(kMaximisedState)) {
        frame.showMaximized();
    } else if (stored == std::to_string(kMinimisedState)) {
        frame.showMinimized();
    } else {
        frame.show();
    }
}

bool storeFramePlacement(const QWidget& frame, const settings::Key& position,
                         const settings::Key& state) {
    const platform::ProfileFile winIni = platform::ProfileFile::winIni();
    // The size is the client's, as resize() takes it; the corner is the frame's, as move()
    // takes it, or the window would creep by its title bar at every start.
    const QPoint frameOffset = frame.geometry().topLeft() - frame.pos();
    const QRect place = frame.normalGeometry().translated(-frameOffset);
    const unsigned bits =
        (frame.isMaximized() ? kMaximisedState : 0U) | (frame.isMinimized() ? kMinimisedState : 0U);
    return settings::writeSetting(winIni, position,
                                  QStringLiteral("%1,%2,%3,%4")
                                      .arg(place.x())
                                      .arg(place.y())
                                      .arg(place.width())
                                      .arg(place.height())
                                      .toStdString()) &&
           settings::writeSetting(winIni, state, std::to_string(bits));
}

}  // namespace desktop
