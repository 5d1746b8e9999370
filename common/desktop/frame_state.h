// A program frame's place and state as win.ini [Telvanta] keeps them between runs: a
// position key "x,y,w,h" and a state key with the frame style's minimised and maximised
// bits in decimal (the values the older programs wrote, so that their win.ini still works).
#pragma once

#include <QRect>
#include <optional>
#include <string>

#include "common/settings/settings_vocabulary.h"

class QWidget;

namespace desktop {

inline constexpr unsigned kMaximisedState = 16777216;
inline constexpr unsigned kMinimisedState = 536870912;

// The four comma-separated numbers of a position key; nothing unless there are four.
std::optional<QRect> parseFramePosition(const std::string& text);

// Reads the position key.
std::optional<QRect> storedFramePosition(const settings::Key& position);

// Shows the frame maximised, minimised or normally as the state key says.
void showFrameAsStored(QWidget& frame, const settings::Key& state);

// Writes the frame's normal place and its state; false when win.ini cannot be written.
[[nodiscard]] bool storeFramePlacement(const QWidget& frame, const settings::Key& position,
                                       const settings::Key& state);

}  // namespace desktop
