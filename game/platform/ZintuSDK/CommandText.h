#pragma once
// Wire format of a bridge command: {"cmd":<number>,"data":<null or string>}, no white space.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Game::ZintuSDK {

class CommandText {
public:
    static std::string Build(int32_t cmd, const std::optional<std::string>& data);
    // A JSON string literal: \" \\ \n \r \t \b \f, printable ASCII as it is, everything else
    // as \u and four upper-case hex digits per UTF-16 unit. Invalid UTF-8 becomes U+FFFD.
    static void AppendString(std::string& out, std::string_view utf8);
};

}  // namespace Game::ZintuSDK
