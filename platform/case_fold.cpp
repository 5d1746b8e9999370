// Case folding over UTF-8 that keeps byte lengths, so names compare without allocating.
#include "case_fold.h"

namespace platform {
namespace {

constexpr unsigned char kLatin1Lead = 0xC3;  // lead byte of U+00C0 … U+00FF in UTF-8

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Continuation byte of an upper-case Latin-1 letter (U+00C0 … U+00DE without U+00D7 '×').
bool isLatin1UpperContinuation(unsigned char c) {
    return c >= 0x80 && c <= 0x9E && c != 0x97;
}

// Continuation byte of a lower-case Latin-1 letter with a Latin-1 capital (U+00E0 … U+00FE
// without U+00F7 '÷').
bool isLatin1LowerContinuation(unsigned char c) {
    return c >= 0xA0 && c <= 0xBE && c != 0xB7;
}

// The folded byte at `index`, looking back one byte to see whether it continues a
// Latin-1 letter.
char foldedByteAt(std::string_view text, std::size_t index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    if (index > 0 && static_cast<unsigned char>(text[index - 1]) == kLatin1Lead &&
        isLatin1UpperContinuation(byte)) {
        return static_cast<char>(byte + 0x20);
    }
    return foldAscii(text[index]);
}

}  // namespace

std::string foldCase(std::string_view text) {
    std::string folded(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        folded[i] = foldedByteAt(text, i);
    }
    return folded;
}

std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const auto byte = static_cast<unsigned char>(upper[i]);
        if (byte >= 'a' && byte <= 'z') {
            upper[i] = static_cast<char>(byte - 'a' + 'A');
        } else if (i > 0 && static_cast<unsigned char>(text[i - 1]) == kLatin1Lead &&
                   isLatin1LowerContinuation(byte)) {
            upper[i] = static_cast<char>(byte - 0x20);
        }
    }
    return upper;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldedByteAt(a, i) != foldedByteAt(b, i)) {
            return false;
        }
    }
    return true;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace platform
