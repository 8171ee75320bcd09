// A temporary change of a global word (NXNY, NXNYNZ, LUPRT, a print switch) that is undone when
// the scope ends, also when a stop unwinds through it.
#pragma once

namespace braxo {

template <typename T>
class ScopedWord {
 public:
  // Keeps the word's value and sets it to `value`.
  ScopedWord(T& word, const T& value) : word_(word), saved_(word) { word_ = value; }
  // Keeps the word's value; the owner may change the word freely until the scope ends.
  explicit ScopedWord(T& word) : word_(word), saved_(word) {}
  ~ScopedWord() { restore(); }
  ScopedWord(const ScopedWord&) = delete;
  ScopedWord& operator=(const ScopedWord&) = delete;

  // Puts the kept value back now (the word may be changed again; the end of the scope puts the
  // kept value back once more).
  void restore() { word_ = saved_; }
  const T& saved() const { return saved_; }

 private:
  T& word_;
  T saved_;
};

}  // namespace braxo
