/*
 * Builds the keys, writes and parses the texts and keeps the array lengths for the typed templates
 * of the class. Writes end in StoreText, which saves after each entry; typed reads that need
 * parsing go through ParseStored, whose status the templates turn into a default, a log line or an
 * exception. Reading can also write, since ResolveValue stores the default it falls back on.
 */
#include "game/core/BaseProfile.h"

#include "game/core/NewGameWipe.h"
#include "game/core/SystemSettingsList.h"

namespace Game::GlobalComponent {

using engine::PlayerPrefs;

const char* BaseProfile::NullValueStoredExeption::what() const noexcept {
    return "Exception of type 'BaseProfile+NullValueStoredExeption' was thrown.";
}

std::string BaseProfile::StoredKey(std::string_view key) {
    std::string s;
    s.reserve(SerializationPrefix.size() + key.size());
    s.append(SerializationPrefix);
    s.append(key);
    return s;
}

std::string BaseProfile::LengthKey(std::string_view key) { return std::string(key) + std::string(ArrayLengthInteline); }

// For key "Scores", element 3 lies under "Scores3" and the length under "ScoresLength". Neither
// helper adds the prefix, because the store and read calls add it themselves and it would
// otherwise appear twice.
std::string BaseProfile::ElementKey(std::string_view key, int32_t index) {
    return std::string(key) + std::to_string(index);
}

void BaseProfile::StoreText(std::string_view key, const std::string& text) {
    PlayerPrefs::SetString(StoredKey(key), text);
    PlayerPrefs::Save();
}

void BaseProfile::StoreValue(std::string_view value, std::string_view key) {
    StoreText(key, DuvraSerializier::JSONSerialize(std::string(value)));
}

void BaseProfile::StoreValue(std::nullptr_t, std::string_view key) { StoreText(key, "null"); }

// The first text is the length, so text i belongs to element i - 1; the list must not be empty.
// The batch spans all the saves made by StoreText, which would otherwise take effect one by one.
void BaseProfile::StoreArrayTexts(std::string_view key, const std::vector<std::string>& lengthThenElements) {
    engine::PrefsStore::Batch batch(PlayerPrefs::Current());
    StoreText(LengthKey(key), lengthThenElements.front());
    for (std::size_t i = 1; i < lengthThenElements.size(); ++i)
        StoreText(ElementKey(key, static_cast<int32_t>(i - 1)), lengthThenElements[i]);
}

// The length is written before the element, so both need the one batch; a full array stores
// neither.
void BaseProfile::AppendText(std::string_view key, const std::string& text) {
    engine::PrefsStore::Batch batch(PlayerPrefs::Current());
    const int32_t n = GrowArray(key);
    if (n >= 0) StoreText(ElementKey(key, n), text);
}

void BaseProfile::StoreLastElementOfArray(std::string_view value, std::string_view key) {
    AppendText(key, DuvraSerializier::JSONSerialize(std::string(value)));
}

void BaseProfile::ReportUnregistered(std::string_view key) {
    engine::Log::Errorf("BaseProfile: the value for '{}' is of a type that is not registered; nothing is stored",
                        StoredKey(key));
}

void BaseProfile::LogLoadError(std::string_view key) {
    engine::Log::Infof("BaseProfile: Error loading value with key = {}", StoredKey(key));
}

// An entry with empty text counts as missing. The raw text is handed back along with the object
// because TryParse may have to read it again as the exact container type.
BaseProfile::ReadStatus BaseProfile::ParseStored(std::string_view key, std::string& text, ObjectRef& obj,
                                                 std::string& problem) {
    text = PlayerPrefs::GetString(StoredKey(key));
    if (text.empty()) return ReadStatus::Missing;
    try {
        obj = DuvraSerializier::JSONDeserialize(text);
    } catch (const JsonReadException& e) {
        problem = e.what();
        return ReadStatus::Unreadable;
    }
    return obj ? ReadStatus::Ok : ReadStatus::Null;
}

// A length that is missing or unreadable is stored as 0 here, so merely asking for an array can
// create its length entry.
int32_t BaseProfile::ArrayLength(std::string_view key) { return ResolveValue<int32_t>(LengthKey(key), 0); }

// Each stored element has an entry of its own, so a length of 5000 in a store of 12 keys cannot be
// real. ResolveArray rejects n <= 0 first; a negative n would become huge in the cast.
bool BaseProfile::PlausibleLength(std::string_view key, int32_t n) {
    // A corrupt length must not make us allocate and read billions of elements.
    if (static_cast<std::size_t>(n) <= PlayerPrefs::Current().KeyCount()) return true;
    engine::Log::Errorf("BaseProfile: the array under '{}' claims {} elements, more than the store holds; it is "
                        "read as no array",
                        StoredKey(key), n);
    return false;
}

int32_t BaseProfile::GrowArray(std::string_view key) {
    int32_t n = ArrayLength(key);
    if (n < 0) n = 0;  // a corrupt negative length restarts the array
    // Tested before n + 1 is computed, as that sum would overflow a signed integer.
    if (n == std::numeric_limits<int32_t>::max()) {
        engine::Log::Errorf("BaseProfile: the array under '{}' is full; the element is not stored", StoredKey(key));
        return -1;
    }
    StoreValue<int32_t>(n + 1, LengthKey(key));
    return n;
}

// ClearValue does not save; storing the zero length at the end does, and that covers the deletions
// too. A negative length deletes no elements and is just reset to 0.
void BaseProfile::ClearArrayEntries(std::string_view key) {
    const int32_t n = ArrayLength(key);
    if (n == 0) return;
    for (int32_t i = 0; i < n; ++i) ClearValue(ElementKey(key, i));
    StoreValue<int32_t>(0, LengthKey(key));
}

void BaseProfile::ClearValue(std::string_view key) { PlayerPrefs::DeleteKey(StoredKey(key)); }

// Tells only that an entry exists: one holding "null" or unreadable text counts as well, though
// GetValue would throw for it.
bool BaseProfile::HasKey(std::string_view key) { return PlayerPrefs::HasKey(StoredKey(key)); }

void BaseProfile::ClearProfile() { PlayerPrefs::DeleteAll(); }

void BaseProfile::ClearBaseProfileWithoutSystemSettings() { NewGameWipe::Run(false); }

void BaseProfile::ClearForNewGame() { NewGameWipe::Run(true); }

namespace {
// The constant exists for its initialiser, which registers the wipe step as a side effect; nothing
// reads it.
[[maybe_unused]] const bool trainingWiped = NewGameWipe::Register(400, "SkipTraining", [] {
    BaseProfile::ClearValue("SkipTraining");
    return NewGameWipe::AfterWipe{};
});
}  // namespace

// A stored 1.5 comes back as 1 and is rewritten as 1. The setter does not clamp, so the range is
// enforced at the next read.
float BaseProfile::SoundVolume() {
    return static_cast<float>(ResolveSetting<double>(ToString(SystemSettingsList::SoundVolume), 1.0, 0.0, 1.0));
}

void BaseProfile::SetSoundVolume(float value) {
    StoreValue<double>(static_cast<double>(value), ToString(SystemSettingsList::SoundVolume));
}

float BaseProfile::MusicVolume() {
    return ResolveSetting<float>(ToString(SystemSettingsList::MusicVolume), 1.0f, 0.0f, 1.0f);
}

void BaseProfile::SetMusicVolume(float value) { StoreValue<float>(value, ToString(SystemSettingsList::MusicVolume)); }

bool BaseProfile::SkipTraining() { return ResolveValue<bool>("SkipTraining", false); }

void BaseProfile::SetSkipTraining(bool value) { StoreValue<bool>(value, "SkipTraining"); }

}  // namespace Game::GlobalComponent
