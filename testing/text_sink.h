#pragma once
// A text_out that keeps what the codecs write, and how many writes it took.
#include <cstddef>
#include <string>
#include <string_view>

#include "io/text_out.h"

namespace levelc::testing_support {

class string_sink final : public io::text_out {
 public:
  void write(std::string_view text) override {
    text_.append(text);
    ++writes_;
  }
  const std::string& text() const { return text_; }
  std::size_t writes() const { return writes_; }

 private:
  std::string text_;
  std::size_t writes_ = 0;
};

}  // namespace levelc::testing_support
