// Icons by their freedesktop names: the packaged theme draws them on a desktop without one.
#include "common/desktop/theme_icons.h"

#include <QStyle>
#include <QTest>
#include <QWidget>

class ThemeIconsTest : public QObject {
    Q_OBJECT

private slots:
    void namedIconComesFromThePackagedTheme_data();
    void namedIconComesFromThePackagedTheme();
    void unknownNameGivesTheStylePicture();
};

void ThemeIconsTest::namedIconComesFromThePackagedTheme_data() {
    QTest::addColumn<QString>("name");
    // Every name the tool bars of the desktop programs use.
    for (const char* name : {"call-incoming",
                             "call-outgoing",
                             "call-start",
                             "call-voicemail",
                             "configure",
                             "contact-new",
                             "document-send",
                             "edit-delete",
                             "format-list-unordered",
                             "help-contents",
                             "list-add-user",
                             "mail-folder-inbox",
                             "mail-send",
                             "preferences-desktop-notification",
                             "preferences-system-time",
                             "system-users",
                             "view-calendar-list",
                             "view-history",
                             "view-list-details",
                             "view-list-text"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void ThemeIconsTest::namedIconComesFromThePackagedTheme() {
    QFETCH(QString, name);
    const QWidget widget;
    const QIcon icon =
        desktop::themeIcon(name.toLatin1().constData(), QStyle::SP_CustomBase, widget);
    QCOMPARE(icon.name(), name);
    QCOMPARE(QIcon::themeName(), QString::fromLatin1(desktop::kPackagedIconTheme));
    QVERIFY(!icon.pixmap(22).isNull());
}

void ThemeIconsTest::unknownNameGivesTheStylePicture() {
    const QWidget widget;
    const QIcon icon =
        desktop::themeIcon("telvanta-no-such-icon", QStyle::SP_MessageBoxQuestion, widget);
    QCOMPARE(icon.name(), widget.style()->standardIcon(QStyle::SP_MessageBoxQuestion).name());
    QVERIFY(!icon.pixmap(22).isNull());
}

QTEST_MAIN(ThemeIconsTest)
#include "theme_icons_test.moc"
