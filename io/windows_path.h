#pragma once
// Windows paths past the 259 characters that its file calls take in their plain form.
#include <string>
#include <string_view>

namespace levelc::io {

// The form of a full Windows path ("C:\dir\file", "\\server\share\file") that the system's wide
// file calls take at any length: "\\?\" before a drive path, "\\?\UNC\" in place of the "\\"
// of a share. That form skips the system's clean-up of a name (separators, "." and "..",
// trailing dots and blanks), so it is only meant for a path that is already full, as
// GetFullPathNameW makes it. A device path ("\\.\NUL", or one in the extended form already)
// and anything that is not a full path come back unchanged.
std::wstring extended_length_path(std::wstring_view full_path);

}  // namespace levelc::io
