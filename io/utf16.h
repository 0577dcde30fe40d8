#pragma once
// UTF-8 inside the tool, UTF-16 at the boundary of a system that speaks it (Windows' file
// calls, its command line and its console). Neither direction fails: every input gives some
// output, so a name can always be shown, and a name the system handed over always converts
// back to exactly what the system gave.
#include <cstddef>
#include <string>
#include <string_view>

namespace levelc::io {

// UTF-16 to UTF-8. A surrogate without its partner, which Windows accepts in file names, takes
// the three bytes its code unit would take as a code point (the generalized form of UTF-8), so
// that to_utf16 gives back the same units and such a file can still be opened.
std::string to_utf8(std::u16string_view text);

// UTF-8 to UTF-16. The generalized three-byte form of a surrogate gives back that unit. Each
// piece of the input that is not UTF-8 (a stray continuation byte, a sequence cut short, an
// overlong form, a value above U+10FFFF) becomes one U+FFFD: the longest start of a sequence
// that could still have been valid counts as one piece, every other such byte as one of its own.
std::u16string to_utf16(std::string_view text);

// The length of `text` without a sequence at its end that more bytes could still complete:
// what can be converted now, when the rest of the text follows later.
std::size_t complete_length(std::string_view text);

#ifdef _WIN32
// The same conversions for the system's wide strings.
std::string to_utf8(std::wstring_view text);
std::wstring to_wide(std::string_view text);
#endif

}  // namespace levelc::io
