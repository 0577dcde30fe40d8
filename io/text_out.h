#pragma once
// Where the text codecs put their text. '\n' in the text is a line end; a file sink writes
// the platform's text line end for it.
#include <string_view>

namespace levelc::io {

class text_out {
 public:
  virtual ~text_out() = default;
  virtual void write(std::string_view text) = 0;

 protected:
  text_out() = default;
  text_out(const text_out&) = default;
  text_out& operator=(const text_out&) = default;
};

}  // namespace levelc::io
