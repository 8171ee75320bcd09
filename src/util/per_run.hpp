// The home of the state that lives for one run of a run-data file.
//
// Each run of a file of several runs computes as it would alone. What a run starts from is its
// own data (the reader), the run-state defaults (RUNDEF), the work array as the run driver leaves
// it, and whatever else the program keeps between calls as it stood when the program began. The
// last part is the business of this home: a model, module or store that keeps words of its own
// beyond a call (switches, counters, stored pointers, print flags, routes, set-ups) registers
// them here where it declares them, and the run driver puts every registered word back to the
// value it had when it was registered before each run reads its data:
//
//   inline ScrsRun scrs_run;
//   inline const PerRun scrs_run_per_run{scrs_run};          // in a header
//
//   namespace { Counts counts; std::vector<float> work; const PerRun per_run{counts, work}; }
//
//   static int32_t last = 0;                                  // in a routine: registered when
//   static const PerRun last_per_run{last};                   // first reached, untouched before
//
// Registering is the declaration's second line; there is no reset to write. A word is registered
// with the value it has at that moment: a namespace-scope word right after its own initialiser
// (keep the registration after the declarations it names), a routine's static when the routine
// first runs. A word that is a plain copy of bytes keeps only its bytes that were not zero then
// (a large table registers at no cost), and is put back by clearing the rest; others are put back
// from a copy taken then. A table too large to belong in the program's image is held by a
// `std::unique_ptr`, registered empty and made at its first use in a run: each run gives it back.
//
// Two variants. State that goes with the fields (a model's inventory, its fans' operating points)
// is registered after the tag `with_fields`: a run that picks up the previous run's fields
// (PICKUP) keeps it with them, any other run starts it afresh. The settings of a module that keep
// the previous run's value on purpose (named-data items a later run leaves out) stay out of a
// registered word through `keeping`, which names the members that carry over:
//
//   inline const PerRun furnace_per_run{keeping(furnace_words, &FurnaceWords::settings)};
//
// What is not registered is named where it is declared: state that lives for the process (the
// units, the settings files, the window, the run driver's own words, hooks that tests install)
// and the reader's blocks, which keep what a later run's file does not carry. A routine's
// workspace (a static buffer it fills before it reads it, kept only for its room) carries nothing
// from one call to the next and is not registered; nor is a hold on something that must be given
// back (a file being written, an open unit), which the module that takes it gives back.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>

namespace braxo {

// The tag of state that a run picking up the previous run's fields keeps with them.
struct WithFields {};
inline constexpr WithFields with_fields{};

// A registered word whose members `kept` carry over from run to run.
template <class T, class... M>
struct Keeping {
  T& word;
  std::tuple<M T::*...> kept;
};
template <class T, class... M>
Keeping<T, M...> keeping(T& word, M T::*... kept) {
  return {word, {kept...}};
}

namespace per_run_detail {

// Which runs put a word back: every run, or every run that does not pick up the fields.
enum class Scope { run, fields };

// Puts `bytes` bytes at `at` back to what they hold now.
void add_bytes(Scope scope, void* at, std::size_t bytes);
// Puts a word of a type that is not a plain copy of bytes back through `restore`.
void add_restore(Scope scope, std::function<void()> restore);

template <class T>
void assign(T& to, const T& from) {
  if constexpr (std::is_array_v<T>) {
    for (std::size_t i = 0; i < std::extent_v<T>; ++i) assign(to[i], from[i]);
  } else {
    to = from;
  }
}

template <class T>
struct Copy {
  T value;
};

template <class T>
void keep(Scope scope, T& word) {
  if constexpr (std::is_trivially_copyable_v<T>) {
    add_bytes(scope, &word, sizeof(T));
  } else {
    auto start = std::make_shared<Copy<T>>();
    assign(start->value, word);
    add_restore(scope, [&word, start] { assign(word, start->value); });
  }
}

// A table made at its first use in a run: registered empty, given back as each run starts.
template <class T>
void keep(Scope scope, std::unique_ptr<T>& table) {
  add_restore(scope, [&table] { table.reset(); });
}

template <class T, class... M>
void keep(Scope scope, Keeping<T, M...> k) {
  auto start = std::make_shared<Copy<T>>();
  assign(start->value, k.word);
  add_restore(scope, [&word = k.word, kept = k.kept, start] {
    std::apply(
        [&](auto... m) {
          std::tuple<Copy<std::remove_reference_t<decltype(word.*m)>>...> carried;
          std::apply([&](auto&... v) { (assign(v.value, word.*m), ...); }, carried);
          assign(word, start->value);
          std::apply([&](auto&... v) { (assign(word.*m, v.value), ...); }, carried);
        },
        kept);
  });
}

}  // namespace per_run_detail

// Registers each word named as state of one run, with its value now as the run's start.
class PerRun {
 public:
  template <class... T>
  explicit PerRun(T&&... words) {
    (per_run_detail::keep(per_run_detail::Scope::run, words), ...);
  }
  template <class... T>
  explicit PerRun(WithFields, T&&... words) {
    (per_run_detail::keep(per_run_detail::Scope::fields, words), ...);
  }
  PerRun(const PerRun&) = delete;
  PerRun& operator=(const PerRun&) = delete;
};

// Puts every word registered for every run back to its start: the run driver calls it as each
// run begins, before the run's data are read.
void start_run_state();
// Puts the words registered `with_fields` back: the run driver calls it once a run is known not
// to pick up the previous run's fields.
void start_field_state();

}  // namespace braxo
