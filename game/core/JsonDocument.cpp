/*
 * Parses JSON text into flat arrays: nodes, container entries and one buffer of decoded strings,
 * linked by 32-bit indexes and offsets. JsonParser walks the text once with an explicit stack of
 * open containers. Children collect in a pending list and move to the entry array when their
 * container closes, so each container's entries end up side by side and Find can scan them as a
 * range. Errors throw JsonReadException with an excerpt around the current position. Numbers and
 * strings take a quick route first and fall back to slower general code.
 */
#include "game/core/JsonDocument.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "game/core/JsonNumberFormat.h"
#include "game/core/JsonReadException.h"

namespace Game::GlobalComponent {
namespace {

// Bytes of the whitespace character at `p`, or 0. Covers ASCII and the Unicode spaces.
std::size_t WhitespaceAt(std::string_view t, std::size_t p) {
    const auto c = static_cast<unsigned char>(t[p]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    // 0xC2 is the lowest byte that can begin a multi-byte UTF-8 character, so nothing between
    // ASCII whitespace and it can start a space.
    if (c < 0xC2) return 0;
    // Reads past the end give 0, which matches none of the patterns, so a sequence cut off by the
    // end of the text is not a space.
    auto at = [&](std::size_t k) { return p + k < t.size() ? static_cast<unsigned char>(t[p + k]) : 0u; };
    if (c == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0)) return 2;
    if (c == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return 3;
    if (c == 0xE2 && at(1) == 0x80 && ((at(2) >= 0x80 && at(2) <= 0x8A) || at(2) == 0xA8 || at(2) == 0xA9 ||
                                       at(2) == 0xAF)) {
        return 3;
    }
    if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;
    if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;
    if (c == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return 3;  // a byte-order mark
    return 0;
}

// Bytes written: at most 4.
std::size_t WriteUtf8(char* out, uint32_t cp) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    // U+20AC takes this branch and becomes E2 82 AC: the top 4 bits, then two groups of 6.
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool IsAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Bytes that may end a number token: ',', ']', '}', ASCII whitespace, and the first bytes
// of the Unicode spaces (checked in full by WhitespaceAt).
constexpr std::array<bool, 256> kNumberStop = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {',', ']', '}', ' ', '\t', '\n', '\v', '\f', '\r'}) t[c] = true;
    // Every possible lead byte is marked, including those of ordinary letters; AtNumberEnd settles
    // which of them really are spaces.
    for (int c = 0xC2; c < 256; ++c) t[static_cast<std::size_t>(c)] = true;
    return t;
}();

// The common number forms, -?digits and -?digits.digits, read exactly as the general
// parser reads them: integers of up to 18 digits, and decimals whose digits make an
// integer below 2^53 divided by a power of ten it holds exactly (one correctly rounded
// division). False for every other token, which goes to the general parser.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// None is not an error: it sends the token to the general parser, which decides whether it is
// valid.
enum class FastNumber { None, Integer, Double };

// Reads from `k` up to the first byte that is not part of these forms; `k` is left there.
FastNumber ReadFastNumber(std::string_view t, std::size_t& k, int64_t& i, double& d) {
    const bool negative = k < t.size() && t[k] == '-';
    if (negative) ++k;
    uint64_t m = 0;
    std::size_t digits = 0;
    // Stopping at 19 digits keeps m within 64 bits, as nineteen nines are still below 2^64.
    // Reaching the nineteenth only serves to detect a number too long for this route.
    while (k < t.size() && t[k] >= '0' && t[k] <= '9' && digits < 19) {
        m = m * 10 + static_cast<uint64_t>(t[k] - '0');
        ++k, ++digits;
    }
    if (digits == 0 || digits > 18) return FastNumber::None;
    // Any byte other than a dot ends the integer form, so "12e3" yields 12 with k on the 'e'. The
    // caller must check that the token really ends at k.
    if (k == t.size() || t[k] != '.') {
        i = negative ? -static_cast<int64_t>(m) : static_cast<int64_t>(m);
        return FastNumber::Integer;
    }
    ++k;
    std::size_t fraction = 0;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9' && digits < 19) {
        m = m * 10 + static_cast<uint64_t>(t[k] - '0');
        ++k, ++digits, ++fraction;
    }
    // The integer and fraction digits share one count and one m: "12.50" gives m = 1250 and
    // fraction = 2, hence 1250 / 100 = 12.5. "5." has no fraction digits and is left to the
    // general parser.
    if (fraction == 0 || fraction > 22 || m > (uint64_t(1) << 53)) return FastNumber::None;
    const double v = static_cast<double>(m) / kExactPowers[fraction];
    // The sign is applied after the division, so "-0.0" keeps its negative zero.
    d = negative ? -v : v;
    return FastNumber::Double;
}

// Key texts differ mostly in length or first byte; compare those before the bytes.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

// UTF-16 units of the character whose first byte is `c`.
int Utf16Units(char c) { return static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1; }

// At most 50 characters (UTF-16 units) starting 20 before `pos`.
std::string_view Excerpt(std::string_view text, std::size_t pos) {
    // Steps back whole characters, then forward whole characters, so valid UTF-8 is not split at
    // either end. The guard of 3 is the largest number of continuation bytes a character can have,
    // which bounds each step on malformed text.
    pos = std::min(pos, text.size());
    std::size_t start = pos;
    int back = 0;
    while (start > 0 && back < 20) {
        std::size_t s = start - 1;
        int guard = 0;
        while (s > 0 && IsContinuation(text[s]) && guard < 3) --s, ++guard;
        back += Utf16Units(text[s]);
        start = s;
    }
    std::size_t end = start;
    int units = 0;
    while (end < text.size()) {
        int u = Utf16Units(text[end]);
        if (units + u > 50) break;
        units += u;
        ++end;
        while (end < text.size() && IsContinuation(text[end])) ++end;
    }
    return text.substr(start, end - start);
}

}  // namespace

class JsonParser {
public:
    JsonParser(std::string_view text, JsonDocument& doc) : t_(text), doc_(doc) {}

    void Run() {
        // One node per eight bytes is only an estimate; the vector still grows when the text is
        // denser.
        doc_.nodes_.reserve(t_.size() / 8 + 4);
        // Every node but the root is an entry: reserved alike, so closing containers never regrows it.
        doc_.entries_.reserve(doc_.nodes_.capacity());
        // Decoded strings are never longer than their text, so they fit a buffer of its size
        // (with room for a last eight-byte copy).
        doc_.strings_.reset(new char[t_.size() + 8]);
        Values();
    }

private:
    void Values() {
        // A loop with an explicit state instead of recursion, so nested input uses the open_ stack
        // and not the call stack. Value and MemberName lead to AfterValue once a value is
        // complete, and a comma leads back.
        enum class Expect { Value, MemberName, AfterValue };
        Expect expect = Expect::Value;
        for (;;) {
            switch (expect) {
                case Expect::Value: {
                    SkipSpace();
                    if (p_ >= t_.size()) Fail("Unexpected end of input");
                    const char c = t_[p_];
                    if (c == '{' || c == '[') {
                        // Checked before the push, so exactly MaxDepth containers may be open at
                        // once.
                        if (open_.size() >= static_cast<std::size_t>(JsonDocument::MaxDepth)) {
                            Fail("Nesting deeper than " + std::to_string(JsonDocument::MaxDepth) + " levels");
                        }
                        const bool object = c == '{';
                        // The node is created before its container is pushed on open_, so NewNode
                        // records it as a child of the enclosing container and not of itself.
                        JsonDocument::NodeId id = NewNode(object ? JsonDocument::Kind::Object : JsonDocument::Kind::Array);
                        doc_.nodes_[id].at = static_cast<uint32_t>(std::min<std::size_t>(p_, UINT32_MAX));
                        open_.push_back({id, static_cast<uint32_t>(pending_.size()), object});
                        ++p_;
                        SkipSpace();
                        // An immediate close is accepted only here, right after the opening
                        // bracket. After a comma the next state demands a value or a name, so
                        // "[1,]" is refused.
                        if (p_ < t_.size() && t_[p_] == (object ? '}' : ']')) {
                            ++p_;
                            Close();
                            expect = Expect::AfterValue;
                        } else {
                            expect = object ? Expect::MemberName : Expect::Value;
                        }
                        break;
                    }
                    if (c == '"') {
                        ++p_;
                        uint32_t offset = 0, length = 0;
                        ReadString(offset, length);
                        JsonDocument::NodeId id = NewNode(JsonDocument::Kind::String);
                        // Nodes are reached by index after NewNode, since adding a node may move
                        // the whole array.
                        doc_.nodes_[id].span = {offset, length};
                    } else if (c == 't' || c == 'f' || c == 'n') {
                        ReadLiteral();
                    } else if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'I' || c == 'N') {
                        ReadNumber();
                    } else {
                        Fail("Expected initial { when parsing an object");
                    }
                    expect = Expect::AfterValue;
                    break;
                }
                case Expect::MemberName: {
                    SkipSpace();
                    if (p_ >= t_.size()) Fail("Unexpected end of input");
                    if (t_[p_] != '"') Fail("Expected a member name in quotation marks");
                    ++p_;
                    ReadString(keyOffset_, keyLength_);
                    // The new name is not in pending_ until its value's node is made, so it cannot
                    // be found as a duplicate of itself.
                    CheckDuplicateKey();
                    // An empty name has no first byte of its own, hence the length test. The count
                    // stops at 255 so that it cannot wrap back to 0.
                    if (keyLength_ != 0 && doc_.strings_[keyOffset_] == '$') {
                        uint8_t& dollars = doc_.nodes_[open_.back().node].dollarMembers;
                        if (dollars != 255) ++dollars;
                    }
                    SkipSpace();
                    if (p_ >= t_.size()) Fail("Unexpected end of input");
                    if (t_[p_] != ':') Fail("Expected : after a member name");
                    ++p_;
                    expect = Expect::Value;
                    break;
                }
                case Expect::AfterValue: {
                    if (open_.empty()) return;  // text after the first value is ignored
                    SkipSpace();
                    const bool object = open_.back().object;
                    const char* noClose = object ? "No closing } for object" : "No closing ] for array";
                    if (p_ >= t_.size()) Fail(noClose);
                    const char c = t_[p_];
                    if (c == ',') {
                        ++p_;
                        expect = object ? Expect::MemberName : Expect::Value;
                    } else if (c == (object ? '}' : ']')) {
                        ++p_;
                        Close();
                    } else {
                        Fail(noClose);
                    }
                    break;
                }
            }
        }
    }

    // One container still being read. Its children are the tail of pending_ from pendingStart on,
    // because every inner container cuts the list back to its own start when it closes.
    struct Open {
        JsonDocument::NodeId node;
        uint32_t pendingStart;
        bool object;
        uint64_t keyBits = 0;  // a bit per member name read, by a hash of it
    };

    // The excerpt is taken around p_, so callers move p_ to the place worth showing before they
    // call this.
    [[noreturn]] void Fail(const std::string& reason) const {
        throw JsonReadException(JsonDocument::ErrorMessage(t_, p_, reason));
    }

    // Compact text has no space between tokens: that case stays inline.
    void SkipSpace() {
        if (p_ < t_.size()) {
            const auto c = static_cast<unsigned char>(t_[p_]);
            if (c > ' ' && c < 0xC2 && c != '/') return;
        }
        SkipSpaceAndComments();
    }

    // Treats comments as space. An unclosed block comment swallows the rest of the text, and the
    // caller then reports the missing token. A slash that starts no comment is left in place for
    // the caller to refuse.
    [[gnu::noinline]] void SkipSpaceAndComments() {
        while (p_ < t_.size()) {
            const auto c = static_cast<unsigned char>(t_[p_]);
            if (IsAsciiSpace(c)) {
                ++p_;
                continue;
            }
            if (c < 0xC2 && c != '/') return;
            if (std::size_t w = WhitespaceAt(t_, p_)) {
                p_ += w;
                continue;
            }
            if (t_[p_] == '/' && p_ + 1 < t_.size()) {
                if (t_[p_ + 1] == '/') {
                    std::size_t e = t_.find('\n', p_ + 2);
                    p_ = e == std::string_view::npos ? t_.size() : e + 1;
                    continue;
                }
                if (t_[p_ + 1] == '*') {
                    std::size_t e = t_.find("*/", p_ + 2);
                    p_ = e == std::string_view::npos ? t_.size() : e + 2;
                    continue;
                }
            }
            return;
        }
    }

    JsonDocument::NodeId NewNode(JsonDocument::Kind kind) {
        // Keeps node ids within 32 bits.
        if (doc_.nodes_.size() >= 0xFFFFFFF0u) Fail("Document too large");
        const auto id = static_cast<JsonDocument::NodeId>(doc_.nodes_.size());
        doc_.nodes_.emplace_back();
        doc_.nodes_.back().kind = kind;
        if (!open_.empty()) {
            if (open_.back().object) {
                // The name is captured now because a nested object will overwrite keyOffset_ and
                // keyLength_ before this value is finished.
                pending_.push_back({keyOffset_, keyLength_, id});
            } else {
                pending_.push_back({0, 0, id});
            }
        }
        return id;
    }

    // Moves the children from pending_ to the end of entries_ as one run. For {"a":[1,2],"b":3}
    // the array closes first and gets entries 0 and 1; the object then gets entries 2 and 3, so
    // its span is first 2, count 2.
    void Close() {
        const Open o = open_.back();
        open_.pop_back();
        const std::size_t n = pending_.size() - o.pendingStart;
        if (o.object && n > kLinearKeyCheck) CheckAllKeysDistinct(o.pendingStart);
        JsonDocument::Node& node = doc_.nodes_[o.node];
        node.span = {static_cast<uint32_t>(doc_.entries_.size()), static_cast<uint32_t>(n)};
        doc_.entries_.insert(doc_.entries_.end(), pending_.begin() + o.pendingStart, pending_.end());
        pending_.resize(o.pendingStart);
    }

    // The string buffer is allocated once in Run and never moved during the parse, so these views
    // stay valid while more text is decoded.
    std::string_view KeyText(uint32_t offset, uint32_t length) const {
        return {doc_.strings_.get() + offset, length};
    }

    // Small objects are checked as each name arrives, large ones once at their close.
    void CheckDuplicateKey() {
        Open& o = open_.back();
        const std::size_t n = pending_.size() - o.pendingStart;
        // The first 16 names are checked on arrival. From the seventeenth on this returns early,
        // and Close, seeing more than 16 entries, checks the whole object instead.
        if (n >= kLinearKeyCheck) return;
        const std::string_view key = KeyText(keyOffset_, keyLength_);
        // Names of one object seldom share a bit: most are new without a comparison.
        // The first eight bytes (the buffer always has eight more) and the length.
        uint64_t head = 0;
        std::memcpy(&head, key.data(), 8);
        // Clears the bytes that lie beyond a short name, which belong to no name and would make
        // the hash unpredictable. An empty name gives a mask of 0.
        if (key.size() < 8) head &= (uint64_t(1) << (8 * key.size())) - 1;
        // The shift by 58 leaves six bits, so the bit number lies in 0..63. "position1" and
        // "position2" share their first eight bytes and length and so land on the same bit; the
        // loop below then tells them apart.
        const uint64_t bit = uint64_t(1) << (((head ^ key.size()) * 0x9E3779B97F4A7C15ull) >> 58);
        const bool seen = (o.keyBits & bit) != 0;
        o.keyBits |= bit;
        if (!seen) return;
        for (std::size_t i = o.pendingStart; i < pending_.size(); ++i) {
            if (SameText(KeyText(pending_[i].keyOffset, pending_[i].keyLength), key)) {
                Fail("Duplicate member name \"" + std::string(key) + "\"");
            }
        }
    }

    // Sorting brings equal names together, so one pass over neighbours finds a repeat without
    // comparing every pair. The error excerpt then shows the end of the object, not the repeated
    // name.
    void CheckAllKeysDistinct(uint32_t start) {
        std::vector<std::string_view> keys;
        keys.reserve(pending_.size() - start);
        for (std::size_t i = start; i < pending_.size(); ++i) {
            keys.push_back(KeyText(pending_[i].keyOffset, pending_[i].keyLength));
        }
        std::sort(keys.begin(), keys.end());
        auto dup = std::adjacent_find(keys.begin(), keys.end());
        if (dup != keys.end()) Fail("Duplicate member name \"" + std::string(*dup) + "\"");
    }

    // After the opening quotation mark; leaves p_ after the closing one. Copies while it
    // scans, eight bytes at a time: the output never runs ahead of the text.
    void ReadString(uint32_t& offset, uint32_t& length) {
        char* out = doc_.strings_.get();
        const char* in = t_.data();
        const std::size_t n = t_.size();
        const std::size_t start = used_;
        std::size_t w = used_;
        for (;;) {
            constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
            // Multiplying by kOnes repeats the character in all eight bytes, so the XOR below
            // leaves a zero byte wherever the text has it.
            constexpr uint64_t kQuotes = kOnes * '"', kSlashes = kOnes * '\\';
            bool found = false;
            while (p_ + 8 <= n) {
                uint64_t word;
                std::memcpy(&word, in + p_, 8);
                // All eight bytes are copied before they are examined. Those past a quote or
                // backslash do no harm: w advances only over the accepted ones, and later writes
                // replace the rest.
                std::memcpy(out + w, &word, 8);
                const uint64_t q = word ^ kQuotes, b = word ^ kSlashes;
                // A high bit for each zero byte of q or b; the lowest one is exact.
                const uint64_t hit = (((q - kOnes) & ~q) | ((b - kOnes) & ~b)) & kHighs;
                if (hit && std::endian::native == std::endian::little) {
                    // For the bytes abc" the lowest marked bit is 31, and 31 / 8 = 3 bytes are
                    // accepted. This relies on the first text byte being the lowest in the word,
                    // hence the little-endian test.
                    const auto k = static_cast<std::size_t>(std::countr_zero(hit) / 8);
                    p_ += k;
                    w += k;
                    found = true;
                    break;
                }
                // On other byte orders the word only says that a stop byte is near; the bytewise
                // loop below finds it. That loop also handles the last bytes when fewer than eight
                // remain.
                if (hit) break;
                p_ += 8;
                w += 8;
            }
            if (!found) {
                while (p_ < n && in[p_] != '"' && in[p_] != '\\') out[w++] = in[p_++];
                if (p_ >= n) Fail("Unexpected end of input");
            }
            // The byte consumed here is a quote, which ends the string, or a backslash. Other
            // bytes, raw line breaks included, have been copied as they stand.
            if (in[p_++] == '"') break;
            if (p_ >= n) Fail("Unexpected end of input");
            const char e = in[p_++];
            switch (e) {
                case '"': out[w++] = '"'; break;
                case '\\': out[w++] = '\\'; break;
                case '/': out[w++] = '/'; break;
                case 'b': out[w++] = '\b'; break;
                case 'f': out[w++] = '\f'; break;
                case 'n': out[w++] = '\n'; break;
                case 'r': out[w++] = '\r'; break;
                case 't': out[w++] = '\t'; break;
                case 'a': out[w++] = '\a'; break;
                case '0': out[w++] = '\0'; break;
                case 'u': w += WriteUtf8(out + w, ReadEscapedCodePoint()); break;
                // Steps back onto the unknown character so that the excerpt is centred on it.
                default: --p_; Fail(std::string("Unknown escape sequence \\") + e);
            }
        }
        // Offsets and lengths are stored in 32 bits, so the decoded strings together must stay
        // below that limit.
        if (w > 0xFFFFFFF0u) Fail("Document too large");
        used_ = w;
        offset = static_cast<uint32_t>(start);
        length = static_cast<uint32_t>(w - start);
    }

    // Moves p_ past the digits only when all four are valid, so a bad escape is reported from its
    // first digit. "00e9" gives 14 * 16 + 9 = 233.
    int ReadHex4() {
        if (p_ + 4 > t_.size()) {
            p_ = t_.size();
            Fail("Unexpected end of input");
        }
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            const int h = HexValue(t_[p_ + k]);
            if (h < 0) Fail("Bad \\u escape: four hexadecimal digits expected");
            v = v * 16 + h;
        }
        p_ += 4;
        return v;
    }

    // After "\u": a code point; surrogate pairs are joined, a lone surrogate becomes U+FFFD.
    uint32_t ReadEscapedCodePoint() {
        const int unit = ReadHex4();
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (p_ + 1 < t_.size() && t_[p_] == '\\' && t_[p_ + 1] == 'u') {
                const std::size_t save = p_;
                p_ += 2;
                const int low = ReadHex4();
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    return 0x10000u + ((static_cast<uint32_t>(unit) - 0xD800u) << 10) +
                           (static_cast<uint32_t>(low) - 0xDC00u);
                }
                p_ = save;  // the next escape stands alone
            }
            return 0xFFFD;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) return 0xFFFD;
        return static_cast<uint32_t>(unit);
    }

    void ReadLiteral() {
        static constexpr std::string_view words[] = {"true", "false", "null"};
        for (std::string_view w : words) {
            // Only the word's own bytes are compared. What follows is left to the next state, so
            // "[truex]" fails at the x.
            if (t_.substr(p_, w.size()) == w) {
                p_ += w.size();
                JsonDocument::NodeId id = NewNode(w == "null" ? JsonDocument::Kind::Null : JsonDocument::Kind::Boolean);
                doc_.nodes_[id].b = w == "true";
                return;
            }
        }
        Fail("Expected true, false or null");
    }

    bool AtNumberEnd(std::size_t k) const {
        if (k >= t_.size()) return true;
        const auto c = static_cast<unsigned char>(t_[k]);
        // The table rejects most bytes with one lookup; a byte from 0xC2 up counts as an end only
        // if a complete Unicode space starts there.
        return kNumberStop[c] && (c < 0xC2 || WhitespaceAt(t_, k));
    }

    void ReadNumber() {
        const std::size_t start = p_;
        {
            // The quick attempt works on a copy of the position, so p_ still marks the token's
            // start if the general route is needed.
            std::size_t k = p_;
            int64_t i = 0;
            double d = 0;
            const FastNumber fast = ReadFastNumber(t_, k, i, d);
            if (fast != FastNumber::None && AtNumberEnd(k)) {
                p_ = k;
                if (fast == FastNumber::Integer) {
                    doc_.nodes_[NewNode(JsonDocument::Kind::Integer)].i = i;
                } else {
                    doc_.nodes_[NewNode(JsonDocument::Kind::Double)].d = d;
                }
                return;
            }
        }
        while (!AtNumberEnd(p_)) ++p_;
        const std::string_view token = t_.substr(start, p_ - start);
        const std::size_t end = p_;
        p_ = start;  // a bad token is reported from its start
        // A dot or an exponent makes the token a double even when its value is whole: "1e3"
        // becomes 1000.0, not the integer 1000.
        const bool isDouble = token.find_first_of(".eE") != std::string_view::npos || token == "Infinity" ||
                              token == "-Infinity" || token == "NaN";
        if (isDouble) {
            double d = 0;
            if (!JsonNumberFormat::ParseDouble(token, d)) Fail("Bad double format with " + std::string(token));
            JsonDocument::NodeId id = NewNode(JsonDocument::Kind::Double);
            doc_.nodes_[id].d = d;
            // p_ moves past the token only after it has been parsed, which keeps errors pointing
            // at its start.
            p_ = end;
            return;
        }
        int64_t i = 0;
        // Signed is tried before unsigned, so UInteger is used only for values that Int64 cannot
        // hold, such as 18446744073709551615.
        if (JsonNumberFormat::ParseInt64(token, i)) {
            JsonDocument::NodeId id = NewNode(JsonDocument::Kind::Integer);
            doc_.nodes_[id].i = i;
            p_ = end;
            return;
        }
        // Unsigned 64-bit values above Int64's range are kept rather than refused.
        uint64_t u = 0;
        if (JsonNumberFormat::ParseUInt64(token, u)) {
            JsonDocument::NodeId id = NewNode(JsonDocument::Kind::UInteger);
            doc_.nodes_[id].u = u;
            p_ = end;
            return;
        }
        Fail("Bad Int64 format with " + std::string(token));
    }

    static constexpr std::size_t kLinearKeyCheck = 16;

    std::string_view t_;
    JsonDocument& doc_;
    std::size_t p_ = 0;
    std::size_t used_ = 0;  // bytes of strings_ written
    std::vector<Open> open_;
    // Children of all open containers, those of the innermost last.
    std::vector<JsonDocument::Entry> pending_;
    // The last member name read, held until NewNode stores it with its value.
    uint32_t keyOffset_ = 0;
    uint32_t keyLength_ = 0;
};

std::string JsonDocument::ErrorMessage(std::string_view text, std::size_t pos, std::string_view reason) {
    const std::string message = "Error while parsing: " + std::string(reason) + "; context = <" +
                                std::string(Excerpt(text, pos)) + ">";
    // A NUL would cut the message short wherever it is read as a C string.
    std::string shown;
    shown.reserve(message.size());
    // NULs can come from the excerpt or from a decoded member name quoted in the reason.
    for (char c : message) {
        if (c == '\0') {
            shown += "\\0";
        } else {
            shown.push_back(c);
        }
    }
    return shown;
}

JsonDocument JsonDocument::Parse(std::string_view text) {
    // Text of nothing but spaces or comments passes this test and fails in the parser with
    // "Unexpected end of input".
    if (text.empty()) throw JsonReadException("No input");
    JsonDocument doc;
    doc.textSize_ = text.size();
    JsonParser parser(text, doc);
    parser.Run();
    return doc;
}

// A linear scan over decoded names, so an escaped spelling in the text matches its plain form.
// Parsing refuses duplicates, so the first match is the only one. The node id must be valid; for a
// node that is not an object, or a missing name, the result is false and out is untouched.
bool JsonDocument::Find(NodeId object, std::string_view key, NodeId& out) const {
    if (nodes_[object].kind != Kind::Object) return false;
    const Node& n = nodes_[object];
    for (uint32_t i = 0; i < n.span.count; ++i) {
        const Entry& e = entries_[n.span.first + i];
        if (std::string_view(strings_.get() + e.keyOffset, e.keyLength) == key) {
            out = e.value;
            return true;
        }
    }
    return false;
}

}  // namespace Game::GlobalComponent
