// Display texts of the dialogue states.
#include "dialogue_states.h"

namespace server {

StateDisplay dialogueStateDisplay(int state, int step, std::string_view menuNode) {
    switch (state) {
        case 0:
            return {"frei"};
        case 1:
            return {"Klingeln"};
        case 2:
        case 4:
            return {"Ansage"};
        case 5:
            return {"Aufnahme"};
        case 6:
            return {"PIN-Eingabe"};
        case 7:
            switch (step) {
                case 7:
                    return {"Fernabfrage"};
                case 15:
                    return {"Infobrett"};
                case 18:
                    return {"Sysop im Brett"};
                default:
                    return {"Voicemail"};
            }
        case 8:
        case 13:
            return {"Ansagewechsel"};
        case 9:
            return {"Datumsausgabe"};
        case 10:
            return {std::string(menuNode)};
        case 11:
            return {"Nummerneingabe"};
        case 12:
        case 14:
        case 20:
        case 21:
            return {"Voicemail"};
        case 15:
        case 16:
        case 17:
        case 18:
            return {"Brett"};
        case 19:
            return {"Benachrichtigung"};
        case 22:
            return {"User-Liste"};
        case 23:
        case 24:
        case 25:
            return {"Rec: Hallo"};
        case 26:
        case 27:
            return {"Fax-Abruf"};
        case 28:
            return {"Zeitprofilwechsel"};
        case 29:
            return {"Übernahmewunsch!", Emphasis::Emphasised};
        case 30:
            return {"Wecker stellen"};
        case 31:
            return {"Extern (API)", Emphasis::Emphasised};
        case 32:
            return {"Weiterverbinden", Emphasis::Emphasised};
        case 38:
            return {"Rückruf", Emphasis::Second};
        case 39:
            return {"Benutzeroptionen"};
        case 40:
            return {"Verlosung"};
        case 41:
            return {"Mikrofon", Emphasis::Emphasised};
        case 42:
            return {"Gebührenkonto"};
        default:
            return {"???"};
    }
}

}  // namespace server
