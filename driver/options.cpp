/*
 * Turns the argument list into one command_line value. read_command_line judges the first
 * argument, which has to be a help word, a version word or a mode word, and hands the rest to
 * read_after_mode together with the partly filled line. Both report an error by returning a fresh
 * line from bad_usage, so the settings read before it are dropped. The code that reads drops calls
 * mode_named, unknown_mode and quote_slip too, so a change to their words or texts shows there as
 * well.
 */
#include "driver/options.h"

#include <utility>

namespace levelc {
namespace {

constexpr std::string_view dir_short = "-C";
constexpr std::string_view dir_long = "--dir";
constexpr std::string_view dir_long_joined = "--dir=";

bool is_help(std::string_view arg, bool windows) {
  return arg == "-h" || arg == "--help" || arg == "-?" || (windows && arg == "/?");
}
bool is_version(std::string_view arg) { return arg == "-V" || arg == "--version"; }

// An option is "-" followed by something; "-" alone is a name, as most tools take it.
bool looks_like_option(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

command_line bad_usage(std::string problem) {
  command_line line;
  line.what = command_line::request::bad_usage;
  line.problem = io::diagnostic::error(std::move(problem));
  return line;
}

// `before`, then `arg` in single quotes, then `after`.
std::string naming(std::string_view before, std::string_view arg, std::string_view after = {}) {
  std::string text(before);
  text.append("'").append(arg).append("'").append(after);
  return text;
}

// The options and LEVEL after the mode word, read into `line`.
command_line read_after_mode(std::span<const std::string_view> args, bool windows, command_line line) {
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!options_ended && is_help(arg, windows)) {
      // The first decisive argument wins: "d -h --bad" asks for help, while "d --bad -h" is a
      // usage error.
      line.what = command_line::request::help;
      return line;
    }
    // Once "--" has been read, even "-q" or "-h" is taken as LEVEL.
    if (options_ended || !looks_like_option(arg)) {
      if (line.level_given) return bad_usage(naming("unexpected argument ", arg));
      line.level = arg;
      // The flag is needed because `level` already holds the default "level", so its text cannot
      // tell whether a name was given.
      line.level_given = true;
      continue;
    }
    if (arg == "--") {
      options_ended = true;
    } else if (arg == "--exact") {
      line.exact = true;
    } else if (arg == "--strict") {
      line.strict = true;
    } else if (arg == "--other-level") {
      line.other_level = true;
    } else if (arg == "--as-drop") {
      line.as_drop = true;
    } else if (arg == "-q" || arg == "--quiet") {
      line.quiet = true;
    } else if (arg == dir_short || arg == dir_long) {
      // An empty name would quietly mean the current folder.
      if (i + 1 == args.size() || args[i + 1].empty())
        return bad_usage(naming("", arg, " needs a folder name"));
      // The increment consumes the folder name, so it is not read as an option: "-C -q" sets the
      // folder to "-q".
      line.folder = args[++i];
    } else if (arg.starts_with(dir_long_joined)) {
      line.folder = arg.substr(dir_long_joined.size());
      if (line.folder.empty())
        return bad_usage(naming("", dir_long, " needs a folder name"));
    } else if (arg.starts_with(dir_short)) {
      // The rest is not empty here, since a bare "-C" matched an earlier branch: "-Cout" gives
      // "out".
      line.folder = arg.substr(dir_short.size());
    } else if (is_version(arg)) {
      std::string problem = naming("", arg, " stands alone, in the mode's place: levelc ");
      return bad_usage(problem.append(arg));
    } else {
      return bad_usage(naming("unknown option ", arg));
    }
  }
  return line;
}

}  // namespace

std::optional<operation> mode_named(std::string_view word) {
  for (const mode_word& m : mode_words)
    if (m.word == word) return m.selects;
  return std::nullopt;
}

std::string unknown_mode(std::string_view word) {
  // These words are spelled out apart from mode_words, so a new mode word has to be added in both
  // places.
  return naming("unknown mode ", word, ": d, decompile or split splits; c, compile or build builds; view draws");
}

std::optional<std::string> quote_slip(std::string_view name) {
  if (name.find('"') == std::string_view::npos) return std::nullopt;
  return naming("", name,
                R"( holds a quote: "C:\dir\" swallowed its closing quote and what followed it; )"
                R"(write "C:\dir" or "C:\dir\\")");
}

command_line read_command_line(std::span<const std::string_view> args, bool windows) {
  command_line line;
  line.level = "level";
  if (args.empty()) {
    line.what = command_line::request::no_tasks;
    return line;
  }
  const std::string_view first = args.front();
  if (is_help(first, windows)) {
    line.what = command_line::request::help;
    return line;
  }
  if (is_version(first)) {
    if (args.size() > 1) return bad_usage(naming("", first, " stands alone: levelc ").append(first));
    line.what = command_line::request::version;
    return line;
  }
  // A lone "-" passes this test and is reported as an unknown mode instead.
  if (looks_like_option(first))
    return bad_usage(naming("the mode (d, c or view) comes first, before ", first));
  const std::optional<operation> mode = mode_named(first);
  if (!mode) return bad_usage(unknown_mode(first));
  line.mode = *mode;

  line = read_after_mode(args.subspan(1), windows, std::move(line));
  // Help and usage errors skip the quote check, which would otherwise replace their answer. The
  // folder is checked before the level, so its error is the one shown when both hold a quote.
  if (windows && line.what == command_line::request::run) {
    for (const std::string& name : {line.folder, line.level})
      if (auto slip = quote_slip(name)) return bad_usage(std::move(*slip));
  }
  return line;
}

}  // namespace levelc
