// HelpWindow: the pages of the HTML manual in a window of the program itself.
//
// The manual (TELVANTA.HTM, TV32.HTM in the help directory) is shown with Qt's own HTML view,
// so help works on every desktop, with or without a web browser. Links between the pages are
// followed in the window, whatever the case of the linked file's letters; "Zurück" and
// "Vorwärts" walk the pages seen, links to the web open in the desktop's browser.
//
// One help window is open per program. It belongs to the window that asked for help, so it
// takes input even while that window is a modal dialog; a request from another window opens
// it anew there.
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace names_desktop {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* owner);

    // Shows the page (a file path) at the topic, an anchor of the page; at its top without one.
    void showPage(const QString& page, const QString& topic);

    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
    QPushButton* back_;
    QPushButton* forward_;
};

// The program's help window on show, or nullptr.
HelpWindow* currentHelpWindow();

// Shows the page at the topic in the program's help window for `owner` (nullptr: a window of
// its own), raised to the front.
HelpWindow* openHelpWindow(QWidget* owner, const QString& page, const QString& topic);

}  // namespace names_desktop
