#pragma once
// Bytes as base64 text (the standard alphabet, with "=" padding): how the page carries records,
// colours and change lists to its script, four characters for every three bytes.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace levelc::view {

// Appends the base64 text of `bytes` to `out`.
void append_base64(std::string& out, std::span<const std::byte> bytes);

// The bytes of a base64 text; nothing when it is not one (a byte outside the alphabet, a length
// that no bytes give, padding anywhere but at the end).
std::optional<std::vector<std::byte>> from_base64(std::string_view text);

}  // namespace levelc::view
