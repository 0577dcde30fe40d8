/*
 * Walks a level chunk by chunk and boils it down to a chunk table, the text chunks asked for and a
 * fingerprint, then compares that with a folder's record. The walk has no index to go by: each
 * header is read where the data before it ended, so a chunk's data must be consumed exactly. Text
 * chunks that are kept are read whole and sampled from memory, the others are sampled from the
 * stream, and both ways must hash the same bytes. A failed read ends up in `error`, a file of the
 * wrong shape in `no_level`.
 */
#include "level/level_reading.h"

#include <algorithm>
#include <array>

#include "io/endian.h"
#include "level/chunk.h"

namespace levelc {
namespace {

// 64-bit FNV-1a: small, and as good as needed to tell levels apart (not to resist forgery).
class fingerprint_hash {
 public:
  // The state carries over from byte to byte, so data added in several pieces hashes as it would
  // in one, which sample_chunk relies on.
  void add(std::span<const std::byte> bytes) {
    for (const std::byte b : bytes) {
      value_ ^= static_cast<std::uint64_t>(b);
      value_ *= 0x100000001b3ull;
    }
  }
  // The byte order is fixed, low half first, so that the fingerprint does not depend on the
  // machine.
  void add_u64(std::uint64_t n) {
    std::array<std::byte, 8> bytes{};
    io::write_u32_le(bytes.data(), static_cast<std::uint32_t>(n));
    io::write_u32_le(bytes.data() + 4, static_cast<std::uint32_t>(n >> 32));
    add(bytes);
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

// These must stay the three ids that read_level sorts into its kept chunks: its last branch takes
// whatever is neither shaders nor glows for lights.
bool is_text_chunk(std::uint32_t id) {
  return id == chunk_id::shaders || id == chunk_id::glows || id == chunk_id::light_dynamic;
}

// The first and last fingerprint_sample bytes of data in memory.
void add_samples(fingerprint_hash& hash, std::span<const std::byte> data) {
  // Up to 131,072 bytes the two ends meet or overlap, so the data is hashed once, whole. The limit
  // must match the one in sample_chunk, or the fingerprint would change with `keep_texts`.
  if (data.size() <= 2 * fingerprint_sample) {
    hash.add(data);
    return;
  }
  hash.add(data.first(fingerprint_sample));
  hash.add(data.last(fingerprint_sample));
}

// `got` counts data bytes alone, while the offset named is that of the chunk's header.
std::string cut_short(const split_record::chunk_entry& e, std::uint64_t got) {
  return "it is cut short inside chunk id " + std::to_string(e.id) + " (" + std::string(chunk_name(e.id)) +
         ") at byte " + std::to_string(e.offset) + ": " + std::to_string(got) + " of its " + std::to_string(e.size) +
         " bytes of data are there";
}

// Reads the data of a text chunk whole: mapped from a regular file, read from anything else.
// The copy grows with the data that arrives, a step at a time, so that a header that declares
// far more data than the file holds costs no more memory than the file.
bool read_whole(io::input_file& in, const split_record::chunk_entry& e, io::file_bytes& out, std::string& why) {
  if (in.map_next(e.size, out)) return true;
  constexpr std::size_t step = std::size_t{1} << 20;
  std::string& copy = out.copy();
  std::size_t got = 0;
  while (got < e.size) {
    // A chunk of 2.5 MiB asks for 1 MiB, 1 MiB and then 0.5 MiB. The loop's condition keeps the
    // subtraction from wrapping.
    const std::size_t want = std::min<std::size_t>(step, e.size - got);
    copy.resize(got + want);
    const std::size_t read = in.read(std::as_writable_bytes(std::span(copy.data() + got, want)));
    got += read;
    if (read < want) {
      // Drops the part of the last step that was never filled. `why` stays empty when the handle
      // itself failed, as read_level then reports the handle's error.
      copy.resize(got);
      if (!in.failed()) why = cut_short(e, got);
      return false;
    }
  }
  return true;
}

// Reads the ends of a chunk that is not kept into the hash and passes the rest over.
bool sample_chunk(io::input_file& in, const split_record::chunk_entry& e, fingerprint_hash& hash, std::string& why) {
  // One buffer of at most a sample serves both ends, whatever size the header declares.
  std::vector<std::byte> buffer(std::min<std::size_t>(e.size, fingerprint_sample));
  const auto read_into_hash = [&](std::size_t count, std::uint64_t& total) {
    const std::size_t got = in.read(std::span(buffer.data(), count));
    hash.add(std::span(buffer.data(), got));
    total += got;
    return got == count;
  };
  std::uint64_t got = 0;
  if (e.size <= 2 * fingerprint_sample) {
    // Both ends cover the whole chunk: read it in two steps of at most a sample each.
    const std::size_t first = std::min<std::size_t>(e.size, fingerprint_sample);
    // A chunk of 100,000 bytes is read as 65,536 and then 34,464, so neither step outgrows the
    // buffer.
    if (read_into_hash(first, got) && read_into_hash(e.size - first, got)) return true;
  } else if (read_into_hash(fingerprint_sample, got)) {
    const std::uint64_t middle = e.size - 2 * fingerprint_sample;
    // For 200,000 bytes this passes over 68,928 between two samples of 65,536. A short skip shows
    // in `got`, and the last sample is then not tried.
    got += in.skip(middle);
    if (got == fingerprint_sample + middle && read_into_hash(fingerprint_sample, got)) return true;
  }
  if (!in.failed()) why = cut_short(e, got);
  return false;
}

}  // namespace

// The search goes on past the first match: of several chunks with one id the last counts, as it
// does for the texts read_level keeps.
std::optional<std::uint32_t> level_contents::chunk_size(std::uint32_t id) const {
  std::optional<std::uint32_t> found;
  for (const split_record::chunk_entry& e : chunks)
    if (e.id == id) found = e.size;
  return found;
}

level_reading read_level(const std::string& path, bool keep_texts) {
  io::input_file in;
  if (!in.open(path)) {
    level_reading r;
    r.error = in.error();
    return r;
  }
  return read_level(in, keep_texts);
}

// `r.level` is set only after the loop has ended at the last chunk, so a caller never sees a level
// read halfway.
level_reading read_level(io::input_file& in, bool keep_texts) {
  level_reading r;
  level_contents level;
  level.size = in.size();
  fingerprint_hash hash;
  for (;;) {
    // Taken before the header is read, so it is the header's own offset; the test for a file
    // without any chunk below needs it to be 0 at the level's start.
    const std::uint64_t offset = in.position();
    std::array<std::byte, chunk_header::size> bytes{};
    const std::size_t got = in.read(bytes);
    // Must come before the count is looked at: a failed read that came short would otherwise pass
    // for the end of the level.
    if (in.failed()) {
      r.error = in.error();
      return r;
    }
    if (got < bytes.size()) {
      if (offset == 0) {
        r.no_level = got == 0 ? "it is empty" : "it holds only " + std::to_string(got) + " bytes";
        return r;
      }
      // Too few bytes for a header end the walk; 0 of them is a level that ends right at its last
      // chunk.
      level.trailing = got;
      break;
    }
    const chunk_header header = chunk_header::read(bytes);
    const split_record::chunk_entry e{header.id, offset, header.data_size};
    // Checked before the declared size is used. A header's worth of stray bytes after the last
    // chunk lands here too, and then the whole file counts as no level.
    if (find_chunk(e.id) == nullptr) {
      r.no_level = "chunk id " + std::to_string(e.id) + " at byte " + std::to_string(offset) + " is no chunk of a level";
      return r;
    }
    level.chunks.push_back(e);
    hash.add(std::span(bytes));
    std::string why;
    bool read = false;
    if (keep_texts && is_text_chunk(e.id)) {
      io::file_bytes data;
      read = read_whole(in, e, data, why);
      if (read) {
        // Hashed before the move below, which gives the data away. A later chunk of the same id
        // replaces the kept one, but both stay in the hash.
        add_samples(hash, data.bytes());
        auto& kept = e.id == chunk_id::shaders ? level.shaders : e.id == chunk_id::glows ? level.glows : level.lights;
        kept = std::move(data);
      }
    } else {
      read = sample_chunk(in, e, hash, why);
    }
    if (!read) {
      if (in.failed()) {
        r.error = in.error();
      } else {
        r.no_level = std::move(why);
      }
      return r;
    }
  }
  // Only the count goes in: levels that differ just in the values of these bytes share a
  // fingerprint.
  hash.add_u64(level.trailing);
  level.fingerprint = hash.value();
  r.level = std::move(level);
  return r;
}

// A level written by a build is looked for first, since it may differ from the one the folder was
// split from.
bool is_folders_level(const split_record::record& r, const level_contents& level) {
  for (const split_record::built_level& b : r.built)
    if (b.fingerprint == level.fingerprint && level.size == b.size) return true;
  // A recorded fingerprint settles it alone; the sizes and tables below serve records without one.
  if (r.fingerprint) return *r.fingerprint == level.fingerprint;
  // Catches what the tables cannot show, such as a different number of bytes after the last chunk.
  // An unknown size on either side rules nothing out.
  if (r.level_size && level.size && *r.level_size != *level.size) return false;
  // The counts are compared first because std::equal takes its length from the record's table
  // alone and would run past a shorter level's.
  return r.chunks.size() == level.chunks.size() &&
         std::equal(r.chunks.begin(), r.chunks.end(), level.chunks.begin(),
                    [](const split_record::chunk_entry& a, const split_record::chunk_entry& b) {
                      return a.id == b.id && a.offset == b.offset && a.size == b.size;
                    });
}

io::diagnostic other_level_line(const chunk_folder& folder, const split_record::record& r,
                                const std::string& level_path, const level_contents& level, std::string_view mode) {
  const auto size_words = [](const std::optional<std::uint64_t>& size) {
    return size ? std::to_string(*size) + (*size == 1 ? " byte" : " bytes") : std::string("size unknown");
  };
  // An empty path means the current directory, and the command offered below needs a name for it
  // after -C.
  const std::string dir = folder.path.empty() ? std::string(".") : folder.path;
  return io::diagnostic::error(
      "'" + dir + "' was split from '" + r.level + "' (" + size_words(r.level_size) + "), and '" + level_path + "' (" +
      size_words(level.size) +
      ") is another level, which a build of this folder would replace with that one; build beside the level it was "
      "split from, or, to build this folder beside '" + level_path + "' on purpose, add --other-level: levelc " +
      std::string(mode) + " --other-level -C \"" + dir + "\" \"" + level_path + "\"");
}

}  // namespace levelc
