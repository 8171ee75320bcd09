// What every fuzz target shares. A target hands one input to one reader of a file that users
// write: it makes the process state fresh, writes the input as the file the reader opens and runs
// the reader. The reader's sound answer to bad input is a message and an orderly stop (a RunStop
// or ProgramStop, caught here); what the fuzzer looks for is anything else: a crash, a report of
// the address or undefined-behaviour sanitizer, a hang, or an exception that is not a stop.
//
// Every target runs in a working directory of its own (made at the first input, removed at the
// end; libFuzzer's file arguments are made absolute before it starts, so that they still lead),
// with the file references of the installation's settings (share/braxo of the source tree, read
// once by the settings reader as a run would) and its printed output in the text window, which
// lives in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "control/stop.hpp"
#include "platform/recio/recio.hpp"

namespace braxo::fuzz {

// The process state of a run before it reads anything: the kit's reset (settings blocks, layout
// tables, text window, guard words), the special values of the run data, the installation's file
// references, every unit closed, the working directory the target's own.
void fresh_state();

// The input as the file `name` of the working directory.
void write_input(std::string_view name, const uint8_t* data, std::size_t size);
// The input as text (a reader that takes a name or a number from the input).
std::string input_text(const uint8_t* data, std::size_t size);
// A file of the installation's settings folder (share/braxo of the source tree).
std::string installation_text(std::string_view name);

// Runs the reader; an error stop of the run or of the program ends it in order. Every unit is
// closed afterwards, as the end of a run would.
template <class Reader>
void run(Reader reader) {
  try {
    reader();
  } catch (const RunStop&) {
  } catch (const ProgramStop&) {
  }
  recio::close_all_units();
}

}  // namespace braxo::fuzz
