// A global word changed for a while and given back its value when the scope ends, also when a
// stop unwinds through it.
#pragma once

namespace braxo {

template <class T>
class SavedWord {
 public:
  explicit SavedWord(T& word) : word_(word), saved_(word) {}
  SavedWord(const SavedWord&) = delete;
  SavedWord& operator=(const SavedWord&) = delete;
  ~SavedWord() { word_ = saved_; }

 private:
  T& word_;
  T saved_;
};

}  // namespace braxo
