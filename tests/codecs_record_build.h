#pragma once
// Helpers for the glow and light builder tests: build a chunk from LTX text and take its records
// apart again, or send chunk data through its text and back.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codecs_text_sink.h"
#include "ini/ini.h"
#include "io/console.h"

namespace levelc::testing_support {

template <class Record>
struct built_records {
  std::vector<Record> records;
  std::size_t bytes = 0;
  std::string console;  // what the build printed (the load's own lines left out)
};

// Loads `text` and builds a chunk from it with `build`.
template <class Record>
built_records<Record> build_from_text(std::string text,
                                      std::vector<std::byte> (*build)(const ini&)) {
  io::console_capture capture;
  ini doc;
  EXPECT_TRUE(doc.load_from_text(std::move(text)));
  capture.clear();
  const std::vector<std::byte> data = build(doc);
  built_records<Record> result;
  result.bytes = data.size();
  for (std::size_t at = 0; at + Record::size <= data.size(); at += Record::size)
    result.records.push_back(Record::read(data.data() + at));
  result.console = capture.text();
  return result;
}

// Writes `data` as text with `write`, loads that text and builds the chunk again with `build`.
inline std::vector<std::byte> through_text(std::span<const std::byte> data,
                                           void (*write)(std::span<const std::byte>, io::text_out&),
                                           std::vector<std::byte> (*build)(const ini&)) {
  string_sink sink;
  write(data, sink);
  io::console_capture quiet;
  ini doc;
  EXPECT_TRUE(doc.load_from_text(sink.text()));
  return build(doc);
}

}  // namespace levelc::testing_support
