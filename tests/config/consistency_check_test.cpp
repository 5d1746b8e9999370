// The consistency check: a complete installation passes, and each broken installation gives
// its first finding with the exact place, section and message; the finding's box text.
#include "config/consistency_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using config::Finding;
using testing_support::TemporaryDirectory;

constexpr const char* kWholeDay = "00:00-24:00 Uhr";
constexpr const char* kDays[] = {"MO", "DI", "MI", "DO", "FR", "SA", "SO", "FE"};

// A complete installation: own number, one time profile for all numbers, a call profile
// with its announcement and menu, and a menu whose keys use every kind of link.
class Installation {
public:
    Installation() {
        set("CAPI", "EigeneMSN", "4711");
        set("Common", "Modus", "0");
        set("Common", "MSNAllProf", "Standard");
        set("Time-Profiles", "Standard", "1");
        set("Call-Profiles", "Tag", "1");
        set("CallProfile Tag", "PLAYFILE", "start.pcm");
        set("CallProfile Tag", "INFOMENUE", "preise");
        set("Bretter", "7", "omdt");
        set("Bretter", "7_name", "Neuigkeiten");
        for (const char* day : kDays) {
            setIn("1.ini", day, kWholeDay, "Tag");
        }
        setIn("preise.mnu", "Start", "start", "haupt");
        setIn("preise.mnu", "Verzweigung", "haupt",
              "1:preise,2:*fax,3:#7,4:>00042,5:~extern,6:&0301234,7:@kasse,8:/lose,9:<mikro,");
        setIn("preise.mnu", "Verzweigung", "preise", "Ruecksprung");
        for (const char* file :
             {"start.pcm", "haupt.pcm", "preise.pcm", "fax01.tif", "extern.pcm"}) {
            directory_.write(file, "x");
        }
    }

    const std::string& directory() const { return directory_.path(); }
    platform::ProfileFile settings() const {
        return platform::ProfileFile(directory_.file("telvanta.ini"));
    }

    void set(const std::string& section, const std::string& key, const std::string& value) const {
        setIn("telvanta.ini", section, key, value);
    }
    void setIn(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) const {
        ASSERT_TRUE(platform::ProfileFile(directory_.file(file)).writeString(section, key, value));
    }
    void removeKey(const std::string& file, const std::string& section,
                   const std::string& key) const {
        ASSERT_TRUE(platform::ProfileFile(directory_.file(file)).deleteKey(section, key));
    }
    void removeSection(const std::string& file, const std::string& section) const {
        ASSERT_TRUE(platform::ProfileFile(directory_.file(file)).deleteSection(section));
    }
    void removeFile(const std::string& name) const {
        ASSERT_EQ(std::remove(directory_.file(name).c_str()), 0) << name;
    }
    void writeFile(const std::string& name) const { directory_.write(name, "x"); }

    std::optional<Finding> check() const {
        return config::findFirstProblem(
            {directory(), settings(), [](std::string_view number) { return number == "00042"; }});
    }

private:
    TemporaryDirectory directory_;
};

struct Case {
    const char* name;
    std::function<void(const Installation&)> breakIt;
    // Nothing when the installation stays consistent; "%DIR%" stands for the program directory.
    std::optional<Finding> expected;
};

Finding finding(const char* place, const char* section, const char* message) {
    return {place, section, message};
}

constexpr const char* kMain = "Hauptfenster";
constexpr const char* kTime = "Konfiguration->Zeitprofil";
constexpr const char* kCall = "Konfiguration->Anrufprofil";
constexpr const char* kMenus = "Konfiguration->Informations-Menüs";

const Case kCases[] = {
    {"Complete", [](const Installation&) {}, std::nullopt},
    {"OwnNumberEmpty", [](const Installation& i) { i.set("Capi", "EigeneMSN", ""); },
     finding("Konfiguration->Benachrichtigungen", "Eigene Rufnummer",
             "Es ist noch keine eigene Rufnummer für Ihr System eingetragen worden")},
    {"OwnNumberBeforeEverythingElse",
     [](const Installation& i) {
         i.removeKey("telvanta.ini", "CAPI", "EigeneMSN");
         i.set("Common", "MSNAllProf", "Nacht");
     },
     finding("Konfiguration->Benachrichtigungen", "Eigene Rufnummer",
             "Es ist noch keine eigene Rufnummer für Ihr System eingetragen worden")},
    {"AllNumbersProfileGone", [](const Installation& i) { i.set("COMMON", "MSNAllProf", "Nacht"); },
     finding(kMain, "Zeitprofil für <Alle Rufnummern gleich>",
             "Das eingestellte Zeitprofil existiert nicht mehr.")},
    {"AllNumbersProfileMissingMeansStandard",
     [](const Installation& i) { i.removeKey("telvanta.ini", "Common", "MSNAllProf"); },
     std::nullopt},
    {"WithoutModeTheAssignmentIsNotExamined",
     [](const Installation& i) {
         i.removeKey("telvanta.ini", "Common", "Modus");
         i.set("Common", "MSNAllProf", "Nacht");
     },
     std::nullopt},
    {"MsnOneEmpty", [](const Installation& i) { i.set("Common", "Modus", "1"); },
     finding(kMain, "MSN 1", "Es wurde noch keine MSN angegeben.")},
    {"MsnOneProfileGone",
     [](const Installation& i) {
         i.set("Common", "Modus", "1");
         i.set("Common", "MSN1", "4711");
         i.set("Common", "MSN1Prof", "Nacht");
     },
     finding(kMain, "Zeitprofil für MSN 1", "Das eingestellte Zeitprofil existiert nicht mehr.")},
    {"MsnOneWithExistingProfile",
     [](const Installation& i) {
         i.set("Common", "Modus", "1");
         i.set("Common", "MSN1", "4711");
         i.set("Common", "MSN1Prof", "Standard");
     },
     std::nullopt},
    {"ControllerOneListInvalid",
     [](const Installation& i) {
         i.set("Common", "Modus", "2");
         i.set("Controller 1", "4711", "Standard");
         i.set("Controller 1", "4712", "Nacht");
     },
     finding(kMain, "MSN-Liste für Zeitprofile", "Zeitprofil für MSN 4712 ungültig.")},
    {"ModeTwoLooksOnlyAtControllerOne",
     [](const Installation& i) {
         i.set("Common", "Modus", "2");
         i.set("Controller 3", "4713", "Nacht");
     },
     std::nullopt},
    {"ControllerThreeListInvalid",
     [](const Installation& i) {
         i.set("Common", "Modus", "3");
         i.set("Controller 1", "4711", "Standard");
         i.set("Controller 3", "4713", "Nacht");
         i.set("Controller 4", "4714", "Nacht");
     },
     finding(kMain, "MSN-Liste für Zeitprofile",
             "Zeitprofil für MSN 4713 des Controllers 3 ungültig.")},
    {"TuesdayWithoutPeriods", [](const Installation& i) { i.removeSection("1.ini", "Di"); },
     finding(kTime, "Profil <Standard>", "Für Dienstag sind keine Zeiteinstellungen vorhanden")},
    {"HolidaysWithoutPeriods", [](const Installation& i) { i.removeSection("1.ini", "FE"); },
     finding(kTime, "Profil <Standard>", "Für Feiertage sind keine Zeiteinstellungen vorhanden")},
    {"TimeProfileFileMissing", [](const Installation& i) { i.set("Time-Profiles", "Abend", "2"); },
     finding(kTime, "Profil <Abend>", "Für Montag sind keine Zeiteinstellungen vorhanden")},
    {"WednesdayPeriodWithUnknownCallProfile",
     [](const Installation& i) {
         i.removeKey("1.ini", "MI", kWholeDay);
         i.setIn("1.ini", "MI", "00:00-12:00 Uhr", "Tag");
         i.setIn("1.ini", "MI", "12:00-24:00 Uhr", "Nacht");
     },
     finding(kTime, "Profil <Standard>",
             "Am Mittwoch ist dem Zeitraum 12:00-24:00 Uhr ein ungültiges Anrufprofil "
             "zugeordnet.")},
    {"DaysAreCheckedOneAfterTheOther",
     [](const Installation& i) {
         i.setIn("1.ini", "MO", kWholeDay, "Nacht");
         i.removeSection("1.ini", "DI");
     },
     finding(kTime, "Profil <Standard>",
             "Am Montag ist dem Zeitraum 00:00-24:00 Uhr ein ungültiges Anrufprofil zugeordnet.")},
    {"HolidayPeriodWithUnknownCallProfile",
     [](const Installation& i) { i.setIn("1.ini", "Fe", kWholeDay, "Nacht"); },
     finding(kTime, "Profil <Standard>",
             "Für Feiertage ist dem Zeitraum 00:00-24:00 Uhr ein ungültiges Anrufprofil "
             "zugeordnet.")},
    {"CallProfileListedWithoutValue",
     [](const Installation& i) { i.set("Call-Profiles", "Tag", ""); },
     finding(kTime, "Profil <Standard>",
             "Am Montag ist dem Zeitraum 00:00-24:00 Uhr ein ungültiges Anrufprofil zugeordnet.")},
    {"TimeProfilesBeforeCallProfiles",
     [](const Installation& i) {
         i.removeSection("1.ini", "SO");
         i.removeFile("start.pcm");
     },
     finding(kTime, "Profil <Standard>", "Für Sonntag sind keine Zeiteinstellungen vorhanden")},
    {"StartAnnouncementMissing", [](const Installation& i) { i.removeFile("start.pcm"); },
     finding(kCall, "Profil <Tag>",
             "Die PCM-Datei für die Startansage dieses Profils ist nicht vorhanden.")},
    {"StartAnnouncementNotNamed",
     [](const Installation& i) { i.removeKey("telvanta.ini", "CallProfile Tag", "PLAYFILE"); },
     finding(kCall, "Profil <Tag>",
             "Die PCM-Datei für die Startansage dieses Profils ist nicht vorhanden.")},
    {"StartAnnouncementInOtherCase",
     [](const Installation& i) { i.set("CallProfile Tag", "PlayFile", "START.PCM"); },
     std::nullopt},
    {"UnlistedCallProfileIsNotChecked",
     [](const Installation& i) { i.set("CallProfile Alt", "PLAYFILE", "weg.pcm"); }, std::nullopt},
    {"InformationMenuMissing",
     [](const Installation& i) { i.set("CallProfile Tag", "Infomenue", "weg"); },
     finding(kCall, "Profil <Tag>", "Das zugewiesene Infomenü ist nicht vorhanden.")},
    {"NoInformationMenu",
     [](const Installation& i) { i.set("CallProfile Tag", "Infomenue", "<kein Infomenü>"); },
     std::nullopt},
    {"CallProfilesBeforeMenus",
     [](const Installation& i) {
         i.set("CallProfile Tag", "Infomenue", "weg");
         i.removeFile("haupt.pcm");
     },
     finding(kCall, "Profil <Tag>", "Das zugewiesene Infomenü ist nicht vorhanden.")},
    {"MenuWithoutMainNode", [](const Installation& i) { i.removeSection("preise.mnu", "Start"); },
     finding(kMenus, "Infomenü <preise>", "Es wurde noch kein Hauptknoten definiert.")},
    {"MainNodeAnnouncementMissing", [](const Installation& i) { i.removeFile("haupt.pcm"); },
     finding(kMenus, "Infomenü <preise>",
             "Die PCM-Datei des Hauptknotens fehlt.\n(%DIR%haupt.pcm)")},
    {"NodeAnnouncementMissing",
     [](const Installation& i) { i.setIn("preise.mnu", "Verzweigung", "ende", "Ruecksprung"); },
     finding(kMenus, "Infomenü <preise>",
             "Die PCM-Datei für den Knoten <ende> fehlt.\n(%DIR%ende.pcm)")},
    {"AnnouncementLinkMissing",
     [](const Installation& i) {
         i.setIn("preise.mnu", "Verzweigung", "haupt", "1:haupt,3:tarife,");
     },
     finding(kMenus, "Infomenü <preise>",
             "Die PCM-Datei, die im Knoten <haupt> der Taste <3> zugeordnet ist, ist nicht mehr "
             "vorhanden.\n(%DIR%tarife.pcm)")},
    {"FaxDocumentMissing", [](const Installation& i) { i.removeFile("fax01.tif"); },
     finding(kMenus, "Infomenü <preise>",
             "Die TIF-Datei, die im Knoten <haupt> der Taste <2> zugeordnet ist, ist nicht mehr "
             "vorhanden.\n(%DIR%fax*.tif)")},
    {"FaxDocumentOfOnePage",
     [](const Installation& i) {
         i.removeFile("fax01.tif");
         i.writeFile("FAX.TIF");
     },
     std::nullopt},
    {"BoardIncomplete", [](const Installation& i) { i.removeKey("telvanta.ini", "Bretter", "7"); },
     finding(kMenus, "Infomenü <preise>",
             "Dem Knoten <haupt> ist auf Taste <3> ein Informations-Brett mit der Nummer 7 "
             "zugeordnet, dessen Konfiguration unvollständig ist.")},
    {"VoiceMailUserUnknown",
     [](const Installation& i) { i.setIn("preise.mnu", "Verzweigung", "haupt", "4:>00043,"); },
     finding(kMenus, "Infomenü <preise>",
             "Dem Knoten <haupt> ist auf Taste <4> ein Voicemail-Konto mit der Nummer 00043 "
             "zugeordnet, das nicht existiert.")},
    {"ExternalProgramAnnouncementMissing",
     [](const Installation& i) { i.removeFile("extern.pcm"); },
     finding(kMenus, "Infomenü <preise>",
             "Die PCM-Datei, die im Knoten <haupt> der Taste <5> als Bestandteil der "
             "Extern-Anbindung zugeordnet ist, ist nicht mehr vorhanden.\n(%DIR%extern.pcm)")},
    {"FollowUpIsNotChecked",
     [](const Installation& i) { i.setIn("preise.mnu", "Verzweigung", "preise", "0:weg"); },
     std::nullopt},
    {"MenusInNameOrder",
     [](const Installation& i) {
         i.removeFile("haupt.pcm");
         i.setIn("zz.mnu", "Verzweigung", "x", "Ruecksprung");
         i.setIn("aa.mnu", "Verzweigung", "x", "Ruecksprung");
     },
     finding(kMenus, "Infomenü <aa>", "Es wurde noch kein Hauptknoten definiert.")},
};

class ConsistencyCheck : public testing::TestWithParam<Case> {};

TEST_P(ConsistencyCheck, GivesTheFirstFinding) {
    const Installation installation;
    GetParam().breakIt(installation);
    std::optional<Finding> expected = GetParam().expected;
    if (expected) {
        const std::size_t placeholder = expected->message.find("%DIR%");
        if (placeholder != std::string::npos) {
            expected->message.replace(placeholder, 5, installation.directory());
        }
    }
    EXPECT_EQ(installation.check(), expected);
}

INSTANTIATE_TEST_SUITE_P(BrokenInstallations, ConsistencyCheck, testing::ValuesIn(kCases),
                         testing_support::caseName<Case>);

TEST(ConsistencyFinding, BoxTextLinesTheValuesUp) {
    EXPECT_EQ(config::findingText({"Hauptfenster", "MSN 1", "Es wurde noch keine MSN angegeben."}),
              "Dialog/Menüpunkt :       Hauptfenster\n"
              "Abschnitt :                      MSN 1\n"
              "\n"
              "Es wurde noch keine MSN angegeben.");
}

}  // namespace
