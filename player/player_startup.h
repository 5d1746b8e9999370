// What tv_play does with its command line before it opens a window.
#pragma once

#include <QString>
#include <QStringList>

namespace player {

// The window title; every running player is found by it.
inline const QString kWindowTitle = QStringLiteral("Telvanta - PCM-Wiedergabe");

// The hint for a player started without a file, titled "Hinweis".
inline const QString kHintTitle = QStringLiteral("Hinweis");
inline const QString kHintText = QStringLiteral(
    "Dieses Programm kann nicht direkt aufgerufen werden.\n"
    "Benutzen Sie den Windows-Explorer und machen Sie einen Doppelklick auf die PCM-Datei, "
    "die Sie anhören wollen.");

// Paths this long or longer are refused without a message.
constexpr int kMaximumPathLength = 520;  // in characters

enum class Startup {
    Play,          // exactly one argument of acceptable length
    ShowHint,      // no argument, or more than one
    QuitSilently,  // one argument of kMaximumPathLength characters or more
};

// `arguments` without the program name.
Startup decideStartup(const QStringList& arguments);

}  // namespace player
