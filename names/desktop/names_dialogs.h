// The names library's windows for the desktop programs: the start screen, the about box, the
// HTML help and the user and phone-book administration.
//
// The library behind them (libtvnames) has no windows; tv_conf, tv_log and tv_phone link this
// one as well and call these functions from their menus. Without a display the windows are
// not shown: the splash, the about box and the administration return at once (the
// administration reporting that nothing was saved), and the help gives its message, which
// goes to standard error like every message box.
#pragma once

#include <QString>

class QWidget;

namespace names_desktop {

// The start screen, shown for a moment without blocking the caller.
void showSplash();

// The about box: product name, the calling program's window title, version.
void showAboutDialog(QWidget* parent, const QString& productName, const QString& windowTitle);

// Opens `file` (e.g. "TELVANTA.HTM") at `topic` from `helpDirectory` in the program's help
// window (HelpWindow), or shows noFileText when the file is missing and noBrowserText when
// there is no display to show it on.
void showHtmlHelp(QWidget* parent, const QString& helpDirectory, const QString& file,
                  const QString& topic, const QString& noBrowserText, const QString& noFileText);

// The user and phone-book administration, modal. With a number (and name), it opens a new
// phone-book entry for that number ("Nummer lernen"). True when something was saved.
bool runNamesAdministration(QWidget* parent, const QString& number = {}, const QString& name = {});

// Orders a call-back of `number` through the voice server (dial.job in the program
// directory), modal. True when the job was written; without a display nothing is ordered.
bool runRedial(QWidget* parent, const QString& number, const QString& name,
               const QString& programDirectory);

}  // namespace names_desktop
