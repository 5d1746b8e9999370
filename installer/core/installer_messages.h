// The installer's numbered messages in German and English.
//
// Each message has a German number; its English text has that number + 1, as in the
// installer's resource table. Message 100 speaks both languages and has no English number.
#pragma once

#include <string>
#include <string_view>

namespace installer {

enum class Language { German, English };

// The numbers of the messages (the German ones).
enum class Message {
    SettingsMissing = 100,
    InvalidPath = 130,
    OutOfMemory = 160,
    TargetNotCreated = 180,
    Installed = 240,
    NotInstalled = 250,
    NotExpanded = 280,
    RestartQuestion = 290,
    DiskOfDisks = 300,
    ReplaceQuestion = 310,
    Target = 320,
    Source = 330,
    DiskDefective = 340,
    DirectoryNotCreated = 350,
    InsertDiskNumber = 360,
    InsertDiskLabel = 370,
    SourceFileMissing = 380,
};

// The text of a message in a language, with its "%s", "%c" and "%d" still in it.
std::string messageText(Message message, Language language);

// The text with its first "%s", "%c" or "%d" replaced by the value.
std::string fillIn(std::string text, std::string_view value);

}  // namespace installer
