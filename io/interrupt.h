#pragma once
// What a run does when it is ended from outside: SIGINT, SIGTERM or SIGHUP on POSIX systems;
// Ctrl-C, Ctrl-Break or the console window closing on Windows. The handler removes every
// temporary file that is registered here, so that the file it was to become is left as it was,
// prints one line saying so, and ends the process as an interrupted program ends: on POSIX by
// the same signal with its default action, on Windows with status 130. Files the run had
// already completed stay.
//
// Standard output that is closed or whose reader has gone never ends a run: SIGPIPE is
// ignored and a closed descriptor 0, 1 or 2 is opened on the null device, so that no file the
// run opens takes its place. Lines that cannot be written are dropped.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace levelc::io::interrupt {

// Installs the handlers. Called once, on the main thread at the start of main; a run without
// them (a test) only misses the clean-up on a signal.
//
// On POSIX systems SIGBUS, on whichever thread it comes, ends a run by one path: it is what a
// read of a mapped file raises when another program has cut the file short (io/file_bytes.h).
// The handler prints "error: a file being read became shorter, or its disk could not give its
// bytes", then "error: the file being read was 'PATH'" when the byte lies in a mapping that
// remember_mapping() named; the main thread then removes the temporaries and prints its line
// as for an interrupt, and the process ends with status 1, as a run that cannot read a file
// does. A signal that comes while a handler ends the run waits for the process to end.
void install();

// Registers the temporary `temp` that is to become `target`, before the temporary is created,
// so that no moment exists in which it is on disk but unknown to the handler. `target_existed`
// says whether a file was there under the target's name when the run began writing it, which
// decides what the handler's line says of it. Returns a slot for forget(), or -1 when every
// slot is taken (the temporary is then left behind by a signal, for the next run to remove).
// On POSIX systems the strings are not copied: they must stay alive and unchanged until
// forget().
int remember(const std::string& temp, const std::string& target, bool target_existed);

// Unregisters a slot of remember(); -1 is ignored. Called once the temporary is gone or has
// become the target.
void forget(int slot);

// Where clean_up() puts the line, piece by piece.
using line_sink = void (*)(std::string_view piece);

// A note the handler adds to its line while it is set, such as that a folder now holds an
// unfinished split; nullptr clears it. On POSIX systems the string is not copied: it must stay
// alive and unchanged until the note is cleared.
void set_note(const std::string* note);

// What the handler does before the process ends: removes each registered temporary and writes
// "levelc: interrupted", then for each temporary it removed "; 'TARGET' was left as it was"
// when a file was there under the target's name before, else "; 'TARGET' was not written",
// then "; " and the note when one is set, then a line end. A temporary already renamed over
// its target is not named, since that file is complete. Async-signal-safe; the handler calls
// it, and tests call it directly.
void clean_up(line_sink sink);

// Names the file whose mapping of `length` bytes from `start` is about to be read, for the
// line of a lost byte (install()). Returns a slot for forget_mapping(), or -1 when every slot
// is taken (a lost byte of that mapping is then said without the file's name). The name is
// copied. Does nothing on Windows, which refuses to shorten a mapped file.
int remember_mapping(const char* start, std::uint64_t length, std::string_view file_name);

// Unregisters a slot of remember_mapping(), before the mapping ends; -1 is ignored.
void forget_mapping(int slot);

// Starts a thread that runs `body`; every thread of the run is started here. On POSIX systems
// SIGINT, SIGTERM, SIGHUP and SIGPIPE are blocked in it before its first instruction (with
// pthread_sigmask), so that they keep reaching the main thread alone: the handler runs
// between two instructions of the thread that takes the signal, and counts on nothing else
// running beside it then. The starting thread's mask is left as it was. (On Windows the
// console's handler has a thread of its own, and this is a plain thread.) Throws what
// std::thread throws when the system gives no thread.
std::thread start_thread(std::function<void()> body);

#ifdef _WIN32
// Whether the console event `event` (CTRL_C_EVENT and so on) ends the run through the handler:
// Ctrl-C, Ctrl-Break and closing the console window do; others take their default.
bool console_event_handled(unsigned long event);
#endif

}  // namespace levelc::io::interrupt
