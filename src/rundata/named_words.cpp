// Name tables of the settings and layout blocks, generated from the same table as the words.
#include "rundata/blocks.hpp"

#include <algorithm>

namespace braxo {
namespace {

constexpr NamedWord kNamedWords[] = {
#define BRAXO_WORD(block, index, name) {#block, index, #name},
#include "rundata/named_words.def"
#undef BRAXO_WORD
};

}  // namespace

std::span<const NamedWord> named_words() { return kNamedWords; }

std::string_view word_name(std::string_view block, int index) {
  for (const NamedWord& w : kNamedWords)
    if (w.index == index && w.block == block) return w.name;
  return {};
}

const NamedWord* find_named_word(std::string_view name) {
  auto it = std::find_if(std::begin(kNamedWords), std::end(kNamedWords),
                         [&](const NamedWord& w) { return w.name == name; });
  return it == std::end(kNamedWords) ? nullptr : &*it;
}

}  // namespace braxo
