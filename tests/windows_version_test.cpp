// The version resource of levelc.exe, read back through the calls that Explorer's Properties ›
// Details uses: product name, description, and the project's version in both the numeric and
// the text fields.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "levelc_version.h"
#include "tests/run_tool.h"

#ifdef _WIN32
#include <windows.h>

#include "io/utf16.h"
#endif

namespace levelc {
namespace {

#ifdef _WIN32

// The project's version as four numbers: "0.32" is 0.32.0.0.
std::vector<unsigned> version_numbers() {
  // Digits gather in n until a dot stores it, so "1.4.12" stores 1 and 4 in the loop and leaves 12
  // in n. The text must hold digits and dots only, as other characters would be counted in as
  // digits.
  std::vector<unsigned> numbers;
  unsigned n = 0;
  for (const char c : version) {
    if (c == '.') {
      numbers.push_back(n);
      n = 0;
    } else {
      n = n * 10 + static_cast<unsigned>(c - '0');
    }
  }
  // No dot follows the last number, so it is stored here; the resize then pads with zeros to the
  // four numbers of the fixed block, giving {1, 4, 12, 0}.
  numbers.push_back(n);
  numbers.resize(4, 0);
  return numbers;
}

class VersionResource : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring exe = io::to_wide(testing_support::levelc_path());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    // A fatal failure in SetUp keeps the test body from running, so no test queries an empty
    // buffer.
    ASSERT_GT(size, 0u) << "levelc.exe has no version resource";
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, data_.data()));
  }

  // A text field of the first language the resource lists.
  std::string text(std::wstring_view field) {
    struct translation {
      WORD language;
      WORD code_page;
    };
    void* found = nullptr;
    UINT length = 0;
    // VerQueryValueW hands back a pointer into data_, so nothing is freed and the result lives as
    // long as the fixture's buffer.
    if (!VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation", &found, &length) ||
        length < sizeof(translation))
      return "(no translation)";
    const auto* t = static_cast<const translation*>(found);
    wchar_t key[64];
    // Language 0x0409 with code page 0x04B0 gives \StringFileInfo\040904b0\ProductName. The fixed
    // part takes 25 characters, which leaves 38 for the field name and one for the final null.
    swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\%ls", t->language, t->code_page,
             std::wstring(field).c_str());
    if (!VerQueryValueW(data_.data(), key, &found, &length) || length == 0) return "(missing)";
    // The view is measured up to the terminating null, so the null does not end up in the compared
    // text.
    return io::to_utf8(std::wstring_view(static_cast<const wchar_t*>(found)));
  }

  std::vector<unsigned char> data_;
};

TEST_F(VersionResource, NamesTheProductAndWhatItDoes) {
  EXPECT_EQ(text(L"ProductName"), "levelc");
  EXPECT_EQ(text(L"OriginalFilename"), "levelc.exe");
  const std::string description = text(L"FileDescription");
  EXPECT_NE(description.find("level file"), std::string::npos) << description;
}

TEST_F(VersionResource, GivesTheProjectsVersion) {
  EXPECT_EQ(text(L"FileVersion"), std::string(version));
  EXPECT_EQ(text(L"ProductVersion"), std::string(version));

  void* found = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data_.data(), L"\\", &found, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const std::vector<unsigned> want = version_numbers();
  // Each DWORD packs two numbers, the earlier one in the high word: 0.32 is 0x00000020 in MS and 0
  // in LS.
  const std::vector<unsigned> file = {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                                      HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
  const std::vector<unsigned> product = {
      HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
      HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS)};
  EXPECT_EQ(file, want);
  EXPECT_EQ(product, want);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

#endif

}  // namespace
}  // namespace levelc
