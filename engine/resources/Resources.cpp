/*
 * Turns resource names into content, from texts registered in memory or from files under the data
 * folder. The loaders check the name, then ask the registry, then search the disk with FindFile,
 * which also makes sure that the real path stays inside the folder. LoadImage decodes what
 * LoadBytes returns. The registry is shared by the whole process and guarded by its mutex, which
 * is not held during file access.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include <stb_image.h>

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/FileIO.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Each access to texts must hold mutex. The keys are bare names, as made by BareName.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> texts;
};

Registry& TheRegistry() {
    // A function-local static is built on first use, so texts can be registered during the
    // start-up of other statics.
    static Registry registry;
    return registry;
}

// NUL would cut the log line short.
std::string Printable(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '\0') out += "\\0";
        else out += c;
    }
    return out;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool HasKnownExtension(std::string_view name) {
    for (auto ext : Resources::KnownExtensions)
        if (EndsWith(name, ext)) return true;
    return false;
}

// The registry is keyed by the bare name, so "A/b" and "A/b.json" meet.
std::string BareName(std::string_view name) {
    // Only one ending is removed: "a.json.txt" becomes "a.json".
    for (auto ext : Resources::KnownExtensions)
        if (EndsWith(name, ext)) return std::string(name.substr(0, name.size() - ext.size()));
    return std::string(name);
}

// Checks the text of the name only and touches no disk. Symlinks are dealt with later by
// InsideFolder.
bool NameRuleBroken(std::string_view name) {
    if (name.empty()) return true;
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return true;
    if (name.front() == '/') return true;
    // A letter and a colon, as in "C:", is a drive prefix, which would make the path leave the
    // root when joined.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return true;
    size_t start = 0;
    // Walks the parts between slashes. "a/../b" gives "a" and then "..", which breaks the rule,
    // while "a..b" is a single part and passes. Using <= lets an empty last part be looked at, and
    // start then passes the size and ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// Both sides canonical, compared by whole components so "/data2" is not inside "/data".
bool InsideFolder(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    // Resolves symlinks and dots as far as the path exists. An error counts as outside, so doubt
    // leads to refusal.
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    // Finds the first root component that the path does not share. For root "/data",
    // "/data/a.json" matches all of it, while "/data2/a.json" stops at "data" and is outside.
    auto rootEnd = std::mismatch(root.begin(), root.end(), p.begin(), p.end()).first;
    // A trailing empty component (from "dir/") counts as the end.
    return rootEnd == root.end() || (std::next(rootEnd) == root.end() && rootEnd->empty());
}

// Refused has already been logged by FindFile. Missing has not, so the caller chooses whether to
// warn; Exists stays quiet.
enum class Lookup { Found, Missing, Refused };

// The name must have passed IsValidName, since it is joined to the root as it stands. out is set
// only for Found.
Lookup FindFile(std::string_view name, fs::path& out) {
    const fs::path root = Platform::DataPath();
    std::vector<std::string> candidates;
    if (HasKnownExtension(name)) {
        candidates.emplace_back(name);
    } else {
        // "A/b" becomes "A/b.json", "A/b.txt" and so on, and the first regular file wins. An
        // unknown ending is kept: "a.b" is tried as "a.b.json".
        for (auto ext : Resources::KnownExtensions) candidates.push_back(std::string(name) + std::string(ext));
    }
    for (const auto& c : candidates) {
        fs::path p = root / c;
        std::error_code ec;
        if (!fs::is_regular_file(p, ec)) continue;
        // The file test follows symlinks, so a link in the data folder may lead elsewhere. A
        // refusal ends the search without trying the other extensions.
        if (!InsideFolder(p, root)) {
            Log::Errorf("Resource name refused: {} (it resolves outside the data folder)", Printable(name));
            return Lookup::Refused;
        }
        out = std::move(p);
        return Lookup::Found;
    }
    return Lookup::Missing;
}

std::optional<std::string> RegisteredText(std::string_view name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.texts.find(BareName(name));
    if (it == r.texts.end()) return std::nullopt;
    // The copy is made while the lock is held, so the caller's text stays valid if the entry is
    // replaced or removed.
    return it->second;
}

void WarnMissing(std::string_view name) { Log::Warningf("Resource not found: {}", Printable(name)); }

}  // namespace

bool Resources::IsValidName(std::string_view name) {
    if (!NameRuleBroken(name)) return true;
    Log::Errorf("Resource name refused: {}", Printable(name));
    return false;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view name) {
    if (!IsValidName(name)) return std::nullopt;
    // Gives the bytes of the string exactly, without a terminating NUL.
    if (auto text = RegisteredText(name)) return std::vector<uint8_t>(text->begin(), text->end());
    fs::path path;
    switch (FindFile(name, path)) {
        case Lookup::Found: return FileIO::ReadAllBytes(path);
        case Lookup::Missing: WarnMissing(name); return std::nullopt;
        case Lookup::Refused: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    if (!IsValidName(name)) return std::nullopt;
    if (auto text = RegisteredText(name)) return text;
    fs::path path;
    switch (FindFile(name, path)) {
        case Lookup::Found: {
            // Only text read from a file loses the mark. LoadBytes and registered texts give it
            // back unchanged.
            auto text = FileIO::ReadAllText(path);
            // Editors on some systems start UTF-8 files with a byte-order mark.
            if (text && text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
            return text;
        }
        case Lookup::Missing: WarnMissing(name); return std::nullopt;
        case Lookup::Refused: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<ImageData> Resources::LoadImage(std::string_view name, int32_t desiredChannels) {
    if (desiredChannels < 0 || desiredChannels > 4) {
        Log::Errorf("Image {}: {} channels asked for; keeping the file's own", Printable(name), desiredChannels);
        desiredChannels = 0;
    }
    auto bytes = LoadBytes(name);
    if (!bytes) return std::nullopt;
    // stb_image takes the length as an int, so larger data must be stopped before the cast.
    if (bytes->empty() || bytes->size() > static_cast<size_t>(INT_MAX)) {
        Log::Errorf("Image {} could not be decoded: {} bytes", Printable(name), bytes->size());
        return std::nullopt;
    }
    int w = 0, h = 0, n = 0;
    // n receives the channel count stored in the file, even when a conversion to desiredChannels
    // was asked for.
    stbi_uc* data = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &n, desiredChannels);
    if (!data) {
        const char* reason = stbi_failure_reason();
        Log::Errorf("Image {} could not be decoded: {}", Printable(name), reason ? reason : "unknown format");
        return std::nullopt;
    }
    ImageData image;
    image.width = w;
    image.height = h;
    image.channels = desiredChannels ? desiredChannels : n;
    // Each factor is widened before multiplying, so the product is not computed in int. A 100 x 50
    // image with 4 channels gives 20000 bytes.
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(image.channels);
    image.pixels.assign(data, data + size);
    // The decoder's buffer belongs to the caller and must go back through stb_image; the pixels
    // were copied above.
    stbi_image_free(data);
    return image;
}

bool Resources::Exists(std::string_view name) {
    if (!IsValidName(name)) return false;
    if (RegisteredText(name)) return true;
    fs::path path;
    return FindFile(name, path) == Lookup::Found;
}

std::optional<fs::path> Resources::ResolvePath(std::string_view name) {
    if (!IsValidName(name)) return std::nullopt;
    fs::path path;
    switch (FindFile(name, path)) {
        // A file is returned even if a registered text of the same name hides it from the loaders.
        case Lookup::Found: return path;
        case Lookup::Missing:
            // A registered text has no path, but it is not missing either, so no warning is given.
            if (!RegisteredText(name)) WarnMissing(name);
            return std::nullopt;
        case Lookup::Refused: return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> Resources::ListFolder(std::string_view relativeFolder) {
    std::string folder(relativeFolder);
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // "A/" and "A" are the same folder here, and "/" alone is cut down to the top of the data
    // folder.
    if (!folder.empty() && !IsValidName(folder)) return {};
    const std::string prefix = folder.empty() ? std::string() : folder + "/";

    // Sorts and removes duplicates: "A/b.json", "A/b.png" and a registered "A/b" give one entry.
    std::set<std::string> names;
    {
        Registry& r = TheRegistry();
        // The block ends the lock before the slower walk over the disk.
        std::lock_guard lock(r.mutex);
        // With the prefix "A/", the key "A/b" is taken, while "A/b/c" has another slash and
        // belongs to a deeper folder.
        for (const auto& [key, text] : r.texts)
            if (key.size() > prefix.size() && key.rfind(prefix, 0) == 0 &&
                key.find('/', prefix.size()) == std::string::npos)
                names.insert(key);
    }

    const fs::path root = Platform::DataPath();
    const fs::path dir = folder.empty() ? root : root / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        // Registered names may live in a folder that is not on disk, so the warning is only for a
        // folder with neither.
        if (names.empty()) Log::Warningf("Resource folder not found: {}", folder);
        return {names.begin(), names.end()};
    }
    // A folder that leads outside gives nothing at all, not even the registered names found above.
    if (!InsideFolder(dir, root)) {
        Log::Errorf("Resource name refused: {} (it resolves outside the data folder)", folder);
        return {};
    }
    fs::directory_iterator it(dir, ec), end;
    if (ec) {
        Log::Errorf("Resource folder {} could not be listed: {}", folder, ec.message());
        return {names.begin(), names.end()};
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            Log::Errorf("Resource folder {} could not be listed: {}", folder, ec.message());
            break;
        }
        const fs::path& p = it->path();
        const std::string file = p.filename().string();
        // Separate from the iterator's error, so an unreadable entry is skipped and does not look
        // like a failed walk.
        std::error_code fileEc;
        if (!HasKnownExtension(file) || !fs::is_regular_file(p, fileEc)) continue;
        if (!InsideFolder(p, root)) continue;  // a symlink out is never a resource
        names.insert(prefix + BareName(file));
    }
    return {names.begin(), names.end()};
}

void Resources::RegisterText(std::string_view name, std::string text) {
    if (!IsValidName(name)) return;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Replaces an earlier text. "A/b" and "A/b.txt" name the same entry, so the last one
    // registered wins.
    r.texts[BareName(name)] = std::move(text);
}

void Resources::UnregisterText(std::string_view name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.texts.find(BareName(name));
    // An unknown name is silently ignored.
    if (it != r.texts.end()) r.texts.erase(it);
}

void Resources::ClearRegistered() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.texts.clear();
}

}  // namespace engine
