// Temporary change of a global word (NXNY, IZSTEP, LUPRT, IDMN, ...): the word gets its old value
// back when the scope ends, also when a stop unwinds through it.
#pragma once

namespace braxo {

template <class T>
class SavedWord {
 public:
  explicit SavedWord(T& word) : word_(word), saved_(word) {}
  SavedWord(T& word, const T& value) : word_(word), saved_(word) { word_ = value; }
  ~SavedWord() { word_ = saved_; }
  SavedWord(const SavedWord&) = delete;
  SavedWord& operator=(const SavedWord&) = delete;

  const T& saved() const { return saved_; }

 private:
  T& word_;
  T saved_;
};

}  // namespace braxo
