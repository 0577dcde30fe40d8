#pragma once
// What an operation has to say, as values. The LTX library, the codecs and the level
// operations never print: they hand each line to a sink their caller passes in, and the driver
// alone turns what its sink receives into output.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace levelc::io {

class result;

enum class severity : std::uint8_t {
  note,     // the account of the work: progress lines, the lookups' narration; not shown by -q
  problem,  // a line about a failure, shown as it is written (a usage line, a failed run's
            // closing line, the words the lookups say); shown also by -q
  error,    // an error line: "error: " before its text; shown also by -q
  warning,  // "warning: " before its text; shown also by -q, and counted, so that --strict and
            // the closing line can use it
};

// The words a line of each kind starts with where it is shown ("error: ", "warning: "); empty
// for the others. The one place they are written.
std::string_view severity_word(severity level);

// One line to say. A line about a place in a text file names the file and, when it can, the
// line there ("FILE:LINE: warning: ..."); other lines name neither.
struct diagnostic {
  severity level = severity::note;
  std::string file;       // the file the line is about; empty when it is about none
  std::size_t line = 0;   // the line in `file`, from 1; 0 when the line names the file alone
  std::string text;       // what is said after "FILE:LINE: " and the severity's word
  bool line_end = true;   // false for a notice that the next line goes on from

  static diagnostic error(std::string text, std::string file = {}, std::size_t line = 0) {
    return {severity::error, std::move(file), line, std::move(text), true};
  }
  static diagnostic warning(std::string text, std::string file = {}, std::size_t line = 0) {
    return {severity::warning, std::move(file), line, std::move(text), true};
  }
  // A failure's line as it is written, with no word before it.
  static diagnostic plain(std::string text) { return {severity::problem, {}, 0, std::move(text), true}; }

  // Whether the line says why something failed: an error or a plain problem line.
  bool failure() const { return level == severity::error || level == severity::problem; }

  // The line as it is shown: "FILE:LINE: ", "FILE: " or nothing, the severity's word, the text.
  std::string shown() const;
};

// Where diagnostics go.
class diagnostics {
 public:
  virtual ~diagnostics() = default;
  virtual void report(diagnostic d) = 0;

  void note(std::string text);
  void note_partial(std::string text);  // without a line end
  void problem(std::string text);       // a failure's line as it is written
  void problem(const result& r);        // each of its lines
  void error(std::string text);         // "error: TEXT"
  void warn(std::string text);          // "warning: TEXT"
  void warn_at(std::string file, std::size_t line, std::string text);
  void warn(const result& r);  // each of its lines as a warning: what failed, and the run stands

 protected:
  diagnostics() = default;
  diagnostics(const diagnostics&) = default;
  diagnostics& operator=(const diagnostics&) = default;
};

// A sink that forgets what it receives: the default of an LTX document nobody listens to.
diagnostics& no_diagnostics();

// A sink that keeps what it receives, in order.
class diagnostic_list final : public diagnostics {
 public:
  void report(diagnostic d) override;

  const std::vector<diagnostic>& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  std::size_t warnings() const { return warnings_; }
  // Every line as shown, each followed by "\n" (unless it is a notice without a line end).
  std::string text() const;
  // Hands everything to `sink`, in order, and forgets it.
  void send_to(diagnostics& sink);
  void clear();

 private:
  std::vector<diagnostic> items_;
  std::size_t warnings_ = 0;
};

// Passes everything on to another sink and counts the warnings on their way.
class warning_counter final : public diagnostics {
 public:
  explicit warning_counter(diagnostics& next) : next_(&next) {}
  void report(diagnostic d) override;
  std::size_t count() const { return count_; }

 private:
  diagnostics* next_;
  std::size_t count_ = 0;
};

// Passes on everything but notes: what a quiet run (-q) shows.
class quiet_filter final : public diagnostics {
 public:
  explicit quiet_filter(diagnostics& next) : next_(&next) {}
  void report(diagnostic d) override {
    if (d.level != severity::note) next_->report(std::move(d));
  }

 private:
  diagnostics* next_;
};

}  // namespace levelc::io
