// A temporary change of a global word (NXNY, LUPRT, a file reference's name, ...): the word takes
// the new value for the life of the guard and gets its old value back when the guard goes, also
// when a stop unwinds through the scope.
#pragma once

#include <utility>

namespace braxo {

template <class T>
class ScopedWord {
 public:
  // Keeps the word's value and gives it back at the end; the scope may change the word freely.
  explicit ScopedWord(T& word) : word_(word), saved_(word) {}
  template <class V>
  ScopedWord(T& word, V&& value) : word_(word), saved_(word) {
    word_ = std::forward<V>(value);
  }
  ScopedWord(const ScopedWord&) = delete;
  ScopedWord& operator=(const ScopedWord&) = delete;
  ~ScopedWord() { restore(); }

  // Puts the kept value back now (the word may be changed again; the end of the scope puts the
  // kept value back once more).
  void restore() { word_ = saved_; }
  const T& saved() const { return saved_; }

 private:
  T& word_;
  T saved_;
};

template <class T, class V>
ScopedWord(T&, V&&) -> ScopedWord<T>;

}  // namespace braxo
