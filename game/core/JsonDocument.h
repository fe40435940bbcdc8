#pragma once
// A parsed JSON text: a flat tree of nodes held in arrays, so that documents nested
// thousands of levels deep are built and freed without recursion.
//
// The parser accepts standard JSON plus whitespace of any kind, // and /* */ comments,
// the escapes \a and \0, raw characters of any code inside strings, Infinity, -Infinity
// and NaN, and number tokens that run to the next whitespace, ',', ']' or '}'.
// A member name repeated within one object makes the text invalid; text after the first
// complete value is ignored.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Game::GlobalComponent {

class JsonDocument {
public:
    enum class Kind : uint8_t { Null, Boolean, Integer, UInteger, Double, String, Array, Object };
    using NodeId = uint32_t;

    // Deeper nesting fails the parse cleanly.
    static constexpr int32_t MaxDepth = 100000;

    JsonDocument() = default;

    // Throws JsonReadException: "No input" for the empty text, otherwise
    // "Error while parsing: <reason>; context = <excerpt>".
    static JsonDocument Parse(std::string_view text);
    // "Error while parsing: <reason>; context = <excerpt of text around pos>".
    static std::string ErrorMessage(std::string_view text, std::size_t pos, std::string_view reason);

    NodeId Root() const { return 0; }
    bool Empty() const { return nodes_.empty(); }
    std::size_t NodeCount() const { return nodes_.size(); }
    // Bytes of the parsed text.
    std::size_t TextSize() const { return textSize_; }
    // Where an object or array begins in the text.
    std::size_t Offset(NodeId n) const { return nodes_[n].at; }

    Kind KindOf(NodeId n) const { return nodes_[n].kind; }
    bool IsNumber(NodeId n) const {
        Kind k = nodes_[n].kind;
        return k == Kind::Integer || k == Kind::UInteger || k == Kind::Double;
    }
    bool Boolean(NodeId n) const { return nodes_[n].b; }
    // Integer holds a value of Int64; UInteger one above Int64's range.
    int64_t Integer(NodeId n) const { return nodes_[n].i; }
    uint64_t UInteger(NodeId n) const { return nodes_[n].u; }
    double Double(NodeId n) const { return nodes_[n].d; }
    // Empty for a node that is not a string.
    std::string_view String(NodeId n) const {
        const Node& s = nodes_[n];
        return s.kind == Kind::String ? std::string_view(strings_.get() + s.span.first, s.span.count)
                                      : std::string_view();
    }

    // Elements of an array or members of an object, in document order.
    uint32_t Count(NodeId n) const {
        Kind k = nodes_[n].kind;
        return k == Kind::Array || k == Kind::Object ? nodes_[n].span.count : 0;
    }
    NodeId Element(NodeId array, uint32_t i) const { return entries_[nodes_[array].span.first + i].value; }
    std::string_view Key(NodeId object, uint32_t i) const {
        const Entry& e = entries_[nodes_[object].span.first + i];
        return {strings_.get() + e.keyOffset, e.keyLength};
    }
    NodeId Value(NodeId object, uint32_t i) const { return entries_[nodes_[object].span.first + i].value; }
    // Members of an object whose name begins with '$' (255 stands for 255 or more), so that
    // readers look for such names only where there are some.
    uint32_t DollarMemberCount(NodeId object) const { return nodes_[object].dollarMembers; }
    // The member's value; false when the object has no such member.
    bool Find(NodeId object, std::string_view key, NodeId& out) const;

private:
    // 16 bytes: a document of small values has about one node per ten bytes of text.
    struct Node {
        struct Span {
            uint32_t first;  // string offset, or first entry
            uint32_t count;  // string length, or number of entries
        };
        Kind kind = Kind::Null;
        uint8_t dollarMembers = 0;
        uint32_t at = 0;  // text offset of an object or array
        union {
            Span span;
            bool b;
            int64_t i;
            uint64_t u;
            double d;
        };
        Node() : i(0) {}
    };
    struct Entry {
        uint32_t keyOffset;
        uint32_t keyLength;
        NodeId value;
    };

    friend class JsonParser;

    std::vector<Node> nodes_;
    std::vector<Entry> entries_;
    // Decoded strings and member names; never zero-filled, only what the parser wrote is read.
    std::unique_ptr<char[]> strings_;
    std::size_t textSize_ = 0;
};

}  // namespace Game::GlobalComponent
