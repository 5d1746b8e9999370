// The info, reason and CIP texts.
#include "capi_texts.h"

#include <algorithm>
#include <array>
#include <utility>

namespace server {
namespace {

// One row of a lookup table: a code and its display text. The texts are string literals, so every
// view returned from these tables stays valid for the whole program.
struct CodeText {
    // Compared as a whole against the caller's code; there is no range or mask matching, so each
    // code that should have a text needs its own row.
    unsigned code;
    // A view of a literal; several codes share the same text, which is harmless because only the
    // code is searched.
    std::string_view text;
};

// Sorted by code.
constexpr std::array kInfoTexts = {
    CodeText{0x0000, "Abbruch/Timeout"},
    CodeText{0x0001, "NCPI vom aktuellen Protokoll nicht unterstützt, ignoriert"},
    CodeText{0x0002, "Flags vom aktuellen Protokoll nicht unterstützt, ignoriert"},
    CodeText{0x0003, "Alarm schon von anderer Applikation erzeugt"},
    CodeText{0x1001, "Zu viele Applikationen"},
    CodeText{0x1002, "Puffer zu klein, Minimum 128 Byte"},
    CodeText{0x1003, "Puffer zu groß, max. 64 KByte"},
    CodeText{0x1004, "Message-Puffer zu klein, min. 1024 Byte"},
    CodeText{0x1005, "Zu hohe Anzahl logischer Verbindungen"},
    CodeText{0x1006, "Reserviert"},
    CodeText{0x1007, "Message wurde nicht akzeptiert, Controller beschäftigt"},
    CodeText{0x1008, "Resourcen-Problem (evtl. zu wenig Speicher)"},
    CodeText{0x1009, "CAPI nicht installiert"},
    CodeText{0x100A, "Controller unterstützt kein externes Gerät"},
    CodeText{0x100B, "Controller unterstützt nur externe Geräte"},
    CodeText{0x1101, "Falsche Applikationsnummer"},
    CodeText{0x1102, "Fehlerhafter Messageblock"},
    CodeText{0x1103, "Message-Schlange für diese Verbindung voll"},
    CodeText{0x1104, "Message-Schlange leer"},
    CodeText{0x1105, "Queue-Überlauf, Message verloren: CAPI-Abmeldung nötig"},
    CodeText{0x1106, "Unbekannter Benachrichtigungs-Parameter"},
    CodeText{0x1107, "Message nicht akzeptiert, Controller ist beschäftigt"},
    CodeText{0x1108, "Resource-Problem, evtl. zu wenig Speicher"},
    CodeText{0x1109, "CAPI nicht installiert"},
    CodeText{0x110A, "Controller unterstützt kein externes Gerät"},
    CodeText{0x110B, "Controller unterstützt nur externe Geräte"},
    CodeText{0x2001, "Message im jetzigen Zustand nicht möglich"},
    CodeText{0x2002, "Controller/PLCI/NCCI falsch"},
    CodeText{0x2003, "Kein freier PLCI"},
    CodeText{0x2004, "Kein freier NCCI"},
    CodeText{0x2005, "Kein LISTEN frei"},
    CodeText{0x2006, "Fax-T.30: Keine freien Resourcen"},
    CodeText{0x2007, "Falsche Message-Parameter-Codierung"},
    CodeText{0x3001, "B1-Protokoll nicht unterstützt"},
    CodeText{0x3002, "B2-Protokoll nicht unterstützt"},
    CodeText{0x3003, "B3-Protokoll nicht unterstützt"},
    CodeText{0x3004, "B1-Protokollparameter nicht unterstützt"},
    CodeText{0x3005, "B2-Protokollparameter nicht unterstützt"},
    CodeText{0x3006, "B3-Protokollparameter nicht unterstützt"},
    CodeText{0x3007, "B-Protokoll-Kombination nicht unterstützt"},
    CodeText{0x3008, "NCPI nicht unterstützt"},
    CodeText{0x3009, "CIP-Wert unbekannt"},
    CodeText{0x300A, "Flags-Wert nicht unterstützt (reserv. Bits)"},
    CodeText{0x300B, "Facility-Wert nicht unterstützt"},
    CodeText{0x300C, "Datenlänge vom aktuellen Protokoll nicht unterstützt"},
    CodeText{0x300D, "Reset-Prozedur vom jetzigen Protokoll nicht unterstützt"},
    CodeText{0x3301, "Protokollfehler Schicht 1  (Leitungsfehler etc)"},
    CodeText{0x3302, "Protokollfehler Schicht 2"},
    CodeText{0x3303, "Protokollfehler Schicht 3"},
    CodeText{0x3304, "Kollision mit anderer Applikation"},
    CodeText{0x3400, "Normaler Verbindungsabbau"},
    CodeText{0x3480, "Normaler Verbindungsabbau"},
    CodeText{0x3481, "Nummer ist falsch/unbekannt"},
    CodeText{0x3482, "Nummer ist falsch/unbekannt"},
    CodeText{0x3483, "Dienst nicht verfügbar"},
    CodeText{0x3486, "Kanal nicht benutzbar"},
    CodeText{0x3487, "Verbindungskennzeichen unbekannt"},
    CodeText{0x3488, "Verbindungskennzeichen bereits verwendet"},
    CodeText{0x348A, "Kein Kanal frei"},
    CodeText{0x3490, "aufgelegt"},
    CodeText{0x3491, "Gegenstelle besetzt"},
    CodeText{0x3492, "Gegenstelle meldet sich nicht"},
    CodeText{0x3493, "Gegenstelle meldet sich nicht"},
    CodeText{0x3495, "Annahme abgelehnt"},
    CodeText{0x3496, "Nummer hat sich geändert"},
    CodeText{0x349B, "Gegenstelle nicht bereit"},
    CodeText{0x349C, "Nummer ungültig"},
    CodeText{0x349D, "Facility-Parameter ungültig"},
    CodeText{0x349F, "Normaler Verbindungsabbau"},
    CodeText{0x34A2, "Kein Kanal frei"},
    CodeText{0x34A3, "Benutzergruppe (GBG) unbegkannt"},
    CodeText{0x34A5, "keine Freigabe (SPV)"},
    CodeText{0x34A6, "Netz nicht betriebsbereit"},
    CodeText{0x34A9, "temporäre ISDN-Netzstörung"},
    CodeText{0x34AC, "Verbindung nicht möglich (falsche Benutzergruppe GBG)"},
    CodeText{0x34B1, "Service nicht möglich"},
    CodeText{0x34B2, "Facility not subscribed"},
    CodeText{0x34B5, "falsche Nummer oder Dienst nicht unterstützt"},
    CodeText{0x34B8, "Rufnummer hat sich geändert"},
    CodeText{0x34B9, "entferntes Gerät nicht bereit"},
    CodeText{0x34BA, "Kein Endgerät beantwortet Ruf"},
    CodeText{0x34BB, "Gegenstellen-Endgerät ist besetzt"},
    CodeText{0x34BD, "Gegenstellen hat Rufsperre"},
    CodeText{0x34BE, "Gegenstelle hat Ruf abgelehnt"},
    CodeText{0x34BF, "Option nicht verfügbar"},
    CodeText{0x34C1, "Bearer-Capability nicht implementiert"},
    CodeText{0x34C2, "Kanal-Typ nicht implementiert"},
    CodeText{0x34C5, "Service nicht implementiert"},
    CodeText{0x34D8, "Keine kompatible (Daten-)Gegenstelle vorhanden"},
    CodeText{0x34D9, "Engpaß im ISDN-Netz"},
    CodeText{0x34DA, "Ruf abgelehnt"},
    CodeText{0x34E6, "Zeitüberschreitung"},
    CodeText{0x34EF, "Protokollfehler, unbekannt"},
    CodeText{0x34F0, "Ablauffehler, bitte erneut wählen"},
    CodeText{0x34F1, "Ablauffehler, bitte erneut wählen"},
    CodeText{0x34FF, "Interworking, unspecified"},
};

// Values 10 … 15 and anything above 28 have no row and give the empty text. Each text begins with
// its own value, with a leading space for one-digit values, so the texts line up when shown in a
// column.
constexpr std::array kCipTexts = {
    CodeText{0, " 0: no profile"},
    CodeText{1, " 1: Sprache analog"},
    CodeText{2, " 2: Daten"},
    CodeText{3, " 3: Daten"},
    CodeText{4, " 4: Sprache digital 3.1kHz"},
    CodeText{5, " 5: Sprache digital 7 kHz"},
    CodeText{6, " 6: Video"},
    CodeText{7, " 7: Packet mode"},
    CodeText{8, " 8: 56kBit/s rate adaption"},
    CodeText{9, " 9: Data "},
    CodeText{16, "16: Telefon"},
    CodeText{17, "17: Fax G2/3"},
    CodeText{18, "18: Fax G4"},
    CodeText{19, "19: Telex"},
    CodeText{20, "20: Telex"},
    CodeText{21, "21: Telex"},
    CodeText{22, "22: VideoTex"},
    CodeText{23, "23: Telex"},
    CodeText{24, "24: X400 Message"},
    CodeText{25, "25: X200"},
    CodeText{26, "26: Telefon 7KHz"},
    CodeText{27, "27: Video Telefon (C1)"},
    CodeText{28, "28: Video Telefon (C2)"},
};

// Checked at compile time. Equal neighbouring codes would still pass, and lookup would then return
// the first of them.
constexpr bool sortedByCode(const auto& table) {
    return std::is_sorted(table.begin(), table.end(),
                          [](const CodeText& a, const CodeText& b) { return a.code < b.code; });
}
// The build fails when a row is inserted out of order, because lower_bound in lookup would
// otherwise miss codes that are present in the table.
static_assert(sortedByCode(kInfoTexts) && sortedByCode(kCipTexts), "lookups need sorted tables");

// A binary search: lower_bound yields the first row whose code is not below the wanted one, and
// that row counts only on an exact match. For example, code 0x3484 lands on the 0x3486 row, which
// does not match, so `missing` is returned.
std::string_view lookup(const auto& table, unsigned code, std::string_view missing) {
    const auto found =
        std::lower_bound(table.begin(), table.end(), code,
                         [](const CodeText& row, unsigned wanted) { return row.code < wanted; });
    // A code above every row leaves found at end(), which is tested before the row is read.
    return (found != table.end() && found->code == code) ? found->text : missing;
}

}  // namespace

// Every unknown code gets the same non-empty fallback, so a caller always has something to show.
// This includes codes in a gap between rows of the same range, such as 0x3484.
std::string_view capiInfoText(unsigned code) {
    return lookup(kInfoTexts, code, "Code unbekannt");
}

// The empty fallback lets callers append the text without a check; CIP 16 gives "16: Telefon".
std::string_view cipText(unsigned cipValue) {
    return lookup(kCipTexts, cipValue, "");
}

}  // namespace server
