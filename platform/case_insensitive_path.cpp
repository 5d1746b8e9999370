// Component-by-component path resolution and wildcard listing.
#include "case_insensitive_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "case_fold.h"
#include "directories.h"

namespace platform {
namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> splitComponents(std::string_view path) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) {
            components.emplace_back(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    return components;
}

// Names in a directory, sorted, without "." and "..".
std::vector<std::string> directoryEntries(const std::string& directory) {
    std::vector<std::string> names;
    DIR* handle = opendir(directory.empty() ? "." : directory.c_str());
    if (handle == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(handle)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    closedir(handle);
    std::sort(names.begin(), names.end());
    return names;
}

// The spelling of `component` inside `directory`, exact spelling first.
std::optional<std::string> findComponent(const std::string& directory,
                                         const std::string& component) {
    if (component == "." || component == ".." || exists(directory + component)) {
        return component;
    }
    for (const std::string& name : directoryEntries(directory)) {
        if (equalsIgnoringCase(name, component)) {
            return name;
        }
    }
    return std::nullopt;
}

std::string rootOf(std::string_view path) {
    return isAbsolutePath(path) ? std::string("/") : std::string();
}

// Characters of UTF-8 text as separate views, so that '?' matches one character.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            result.push_back(text.substr(start, i - start));
            start = i;
        }
    }
    return result;
}

// Greedy matching with backtracking to the last '*'.
bool matchCharacters(const std::vector<std::string_view>& name,
                     const std::vector<std::string_view>& pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == "?" || equalsIgnoringCase(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == "*") {
            starPattern = p++;
            starName = n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == "*") {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

std::optional<std::string> resolveExistingPath(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    std::string exact(path);
    if (exists(exact)) {
        return exact;
    }
    std::string resolved = rootOf(path);
    for (const std::string& component : splitComponents(path)) {
        const std::optional<std::string> found = findComponent(resolved, component);
        if (!found) {
            return std::nullopt;
        }
        resolved += *found + '/';
    }
    if (!resolved.empty() && resolved != "/" && path.back() != '/') {
        resolved.pop_back();
    }
    return resolved;
}

std::string pathForCreation(std::string_view path) {
    if (path.empty()) {
        return std::string();
    }
    if (std::optional<std::string> existing = resolveExistingPath(path)) {
        return *existing;
    }
    std::string result = rootOf(path);
    bool resolving = true;
    const std::vector<std::string> components = splitComponents(path);
    for (std::size_t i = 0; i < components.size(); ++i) {
        std::optional<std::string> found;
        if (resolving) {
            found = findComponent(result, components[i]);
            resolving = found.has_value();
        }
        result += found.value_or(components[i]);
        if (i + 1 < components.size() || path.back() == '/') {
            result += '/';
        }
    }
    return result;
}

bool createDirectories(std::string_view path) {
    std::string current = rootOf(path);
    for (const std::string& component : splitComponents(path)) {
        const std::optional<std::string> found = findComponent(current, component);
        current += found.value_or(component);
        if (!found && mkdir(current.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        current += '/';
    }
    return isDirectory(current.empty() ? std::string(".") : current);
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*") {
        return true;
    }
    return matchCharacters(characters(name), characters(pattern));
}

std::vector<std::string> listMatching(std::string_view pathPattern) {
    const std::string directoryPart = directoryOf(pathPattern);
    const std::string_view pattern = pathPattern.substr(directoryPart.size());
    std::string directory = directoryPart;
    if (!directory.empty()) {
        const std::optional<std::string> resolved = resolveExistingPath(directory);
        if (!resolved) {
            return {};
        }
        directory = withTrailingSeparator(*resolved);
    }
    std::vector<std::string> matches;
    for (const std::string& name : directoryEntries(directory)) {
        if (matchesPattern(name, pattern)) {
            matches.push_back(directory + name);
        }
    }
    return matches;
}

}  // namespace platform
