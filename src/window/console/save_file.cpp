// The graphics save file: its code, its header and its records.
#include "window/console/save_file.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/recio/recio.hpp"
#include "window/console/command_input.hpp"
#include "window/console/graphics_state.hpp"
#include "util/misc/text_words.hpp"
#include "window/display/argument_elements.hpp"

namespace braxo {

namespace {

// Turns graphics calls into compact text records. SVREC picks a recorder by function number; the
// recorder builds pieces from a letter and coded numbers, and SVPUT gathers them in the shared
// save_file state until a record is full. That state also remembers the attributes last written,
// so that only changes are recorded. SVOPEN comes first, with the header and the first picture;
// SVNEW ends one picture and starts the next, and SVCLOS ends the last.
static_assert(SAVE_RECORD_LIMIT <= SAVE_RECORD_ROOM, "MAXIMUM RECLEN EXCEEDED");

// Code value -> character: digits, the capitals that no record letter uses, the lower-case
// letters and 30 signs.
constexpr std::string_view CODE_CHARACTERS =
    "0123456789"
    "BGIJKMOQRUVXYZ"
    "abcdefghijklmnopqrstuvwxyz"
    "!\"$%^&(),./<>?-=+_[]{};:@#~\\|`";
// 10 digits, 14 capitals, 26 lower-case letters and 30 signs. The coding functions use 80 as their
// number base and 79 as the highest value, so the set cannot change size without them.
static_assert(CODE_CHARACTERS.size() == 80);

constexpr int32_t MAX_CODE2 = 80 * 80 - 1;
constexpr int32_t TITLE_LENGTH = 40;
constexpr int32_t ASKED_TITLE_LENGTH = 117;

// Default attributes of a new picture.
constexpr int32_t START_SIZE_CLASS = 2;
constexpr int32_t START_WIDTH = 51;
constexpr int32_t START_HEIGHT = 83;


// A device coordinate as the whole number it is coded as (towards zero; the code holds it to
// 0..6399).
int32_t whole(float v) {
  // Written as a negated test so that a NaN also gives 0 and never reaches the conversion to an
  // integer.
  if (!(v > 0.0f)) return 0;
  if (v > static_cast<float>(MAX_CODE2)) return MAX_CODE2;
  return static_cast<int32_t>(v);
}

void put_piece(std::string_view piece, bool flush = false) {
  SVPUT(piece, static_cast<int32_t>(piece.size()), flush);
}

void write_record() {
  SaveFileState& s = save_file;
  recio::write_line(s.ISVUNI, std::string_view(s.record, static_cast<std::size_t>(s.NSVPOS)));
  s.NSVPOS = 0;
}

std::string letter_and_code1(char letter, int32_t v) { return {letter, save_code1(v)}; }
std::string letter_and_code2(char letter, int32_t v) { return letter + save_code2(v); }

// A call made by the save file itself, with nothing but its logical word.
void record_call(int32_t function, bool ask_title) {
  std::array<int32_t, 1> iarr{};
  std::array<Logical, 1> larr{Logical(ask_title)};
  int32_t f = function, ni = 1, nxy = 0, nc = 0, nl = 1, status = 0;
  SVREC(f, iarr, ni, {}, {}, nxy, {}, nc, larr, nl, status);
}

void start_picture(bool ask_title) {
  SaveFileState& s = save_file;
  // Cleared because the title is read from this line below: without a question, an earlier command
  // would otherwise become the title.
  WRDTAB.CMDLIN = "";
  if (ask_title) {
    PROMPT("Title ?");
    GETCMD();
  }
  put_piece(letter_and_code1('F', s.NSVFRM));
  const int32_t length = LENTRM(WRDTAB.CMDLIN.view());
  if (length > 0) {
    const int32_t kept = std::clamp(length, 1, TITLE_LENGTH);
    put_piece(std::string(1, save_code1(kept)));
    put_piece(WRDTAB.CMDLIN.view().substr(0, static_cast<std::size_t>(kept)));
  }
  ++s.NSVFRM;
  // The starting values are both remembered and written, so whoever reads the file begins with the
  // same attributes that later calls are compared with.
  s.ISVCOL = graphics_device.default_colour;
  s.ISVSTY = 0;
  s.ISVSIZ = START_SIZE_CLASS;
  s.ISVWID = START_WIDTH;
  s.ISVHGT = START_HEIGHT;
  s.ISVDIR = 0;
  put_piece(letter_and_code1('C', s.ISVCOL));
  put_piece(letter_and_code1('D', s.ISVSTY));
  put_piece(letter_and_code1('N', s.ISVSIZ));
  put_piece(letter_and_code1('W', s.ISVWID));
  put_piece(letter_and_code1('H', s.ISVHGT));
  put_piece(letter_and_code2('A', s.ISVDIR));
}

// An attribute piece when the value differs from the one last written.
void attribute(int32_t& remembered, int32_t value, char letter, bool two_characters = false) {
  // After colour 3, a second call with 3 writes nothing, and one with 4 writes "C4". The
  // remembered value changes only together with a written piece, which keeps the two in step.
  if (value == remembered) return;
  put_piece(two_characters ? letter_and_code2(letter, value) : letter_and_code1(letter, value));
  remembered = value;
}

void record_line(std::span<int32_t> IARR, std::span<float> X, std::span<float> Y) {
  SaveFileState& s = save_file;
  // Attribute pieces go before the line's own piece, since they hold for what follows them.
  attribute(s.ISVSTY, element_of(IARR, 1), 'D');
  attribute(s.ISVCOL, element_of(IARR, 2), 'C');
  put_piece("L" + save_code2(whole(element_of(X, 1))) + save_code2(whole(element_of(Y, 1))) +
            save_code2(whole(element_of(X, 2))) + save_code2(whole(element_of(Y, 2))));
}

void record_text(std::span<int32_t> IARR, std::span<float> X, std::span<float> Y,
                 std::span<char> TEXT, int32_t NC) {
  SaveFileState& s = save_file;
  attribute(s.ISVCOL, element_of(IARR, 1), 'C');
  attribute(s.ISVDIR, element_of(IARR, 2), 'A', true);
  attribute(s.ISVSIZ, element_of(IARR, 3), 'N');
  attribute(s.ISVHGT, element_of(IARR, 4), 'H');
  attribute(s.ISVWID, element_of(IARR, 5), 'W');
  const std::size_t in_use = std::min(TEXT.size(), static_cast<std::size_t>(std::max(NC, 0)));
  const std::string_view text(TEXT.data(), in_use);
  const int32_t length = LENTRM(text);
  // A blank text leaves no "T" piece, but its attribute changes are already written and
  // remembered, so later calls still compare correctly.
  if (length < 1) return;
  // The length is coded in one character: a longer text is kept to what the code says.
  const int32_t kept = std::min(length, SAVE_TEXT_LIMIT);
  put_piece("T" + save_code2(whole(element_of(X, 1))) + save_code2(whole(element_of(Y, 1))) +
            save_code1(kept));
  put_piece(text.substr(0, static_cast<std::size_t>(kept)));
}

void record_polygon(std::span<int32_t> IARR, std::span<float> X, std::span<float> Y, int32_t nxy) {
  const int32_t n = element_of(IARR, 1);
  if (n == -1) {
    // Place and size only: the second point's x is the size, and its y is not written.
    put_piece("S1" + save_code2(whole(element_of(X, 1))) + save_code2(whole(element_of(Y, 1))) +
              save_code2(whole(element_of(X, 2))));
    return;
  }
  if (n < 1) return;
  // The point count is coded in two characters and every coded point must be there.
  const int32_t count = static_cast<int32_t>(
      std::min<std::size_t>({static_cast<std::size_t>(n), static_cast<std::size_t>(std::max(nxy, 0)),
                             X.size(), Y.size(), static_cast<std::size_t>(MAX_CODE2)}));
  if (count < 1) return;
  put_piece("P" + save_code2(count) + save_code1(element_of(IARR, 2)) + save_code1(element_of(IARR, 3)) +
            save_code1(element_of(IARR, 4)));
  // Each point is a piece of its own, so a long polygon can run over several records while the
  // four characters of a point stay together.
  for (int32_t i = 1; i <= count; ++i)
    put_piece(save_code2(whole(element_of(X, i))) + save_code2(whole(element_of(Y, i))));
}

}  // namespace

// 10 gives 'B' and 24 gives 'a'; values below 0 are coded as 0 and values above 79 as 79.
char save_code1(int32_t v) {
  return CODE_CHARACTERS[static_cast<std::size_t>(std::clamp<int32_t>(v, 0, 79))];
}

// Two digits in base 80, the high one first: 1234 = 15 * 80 + 34 gives "Mk". Anything above 6399
// is coded as 6399.
std::string save_code2(int32_t v) {
  const int32_t held = std::clamp<int32_t>(v, 0, MAX_CODE2);
  return {save_code1(held / 80), save_code1(held % 80)};
}

void SVPUT(std::string_view PIECE, int32_t N, bool FLUSH) {
  SaveFileState& s = save_file;
  const std::size_t n = std::min(PIECE.size(), static_cast<std::size_t>(std::max(N, 0)));
  // A piece that would pass the limit starts a new record instead of being split. The test for a
  // position above 0 keeps an oversized piece from first writing out an empty record.
  if (s.NSVPOS > 0 && s.NSVPOS + static_cast<int32_t>(n) > SAVE_RECORD_LIMIT) write_record();
  const std::size_t room = static_cast<std::size_t>(SAVE_RECORD_ROOM - s.NSVPOS);
  // A piece longer than the whole buffer is cut, so the copy stays inside the record.
  const std::size_t kept = std::min(n, room);
  std::copy_n(PIECE.data(), kept, s.record + s.NSVPOS);
  s.NSVPOS += static_cast<int32_t>(kept);
  if (FLUSH) write_record();
}

void SVHEAD(bool LTITLE, std::string_view TITLE) {
  put_piece("00** LUMBIX SAVE FILE");
  std::string line = " * ";
  if (LTITLE) {
    line += FixedText<TITLE_LENGTH>(TITLE).view();
  } else {
    PROMPT("Run title ?");
    GETCMD();
    const int32_t length = std::min(LENTRM(WRDTAB.CMDLIN.view()), ASKED_TITLE_LENGTH);
    line += WRDTAB.CMDLIN.view().substr(0, static_cast<std::size_t>(length));
  }
  const std::size_t length = std::max<std::size_t>(trim_right(line).size(), 1);
  // The flush ends the header, so the first picture starts on a fresh record.
  put_piece(std::string_view(line).substr(0, length), true);
  save_file.NSVFRM = 1;
}

void SVOPEN(int32_t IUNIT, std::string_view TITLE) {
  // The unit has to be set first, because SVHEAD already writes to it.
  save_file.ISVUNI = IUNIT;
  SVHEAD(true, TITLE.substr(0, std::min<std::size_t>(TITLE.size(), TITLE_LENGTH)));
  LSVON = true;
  // record_call goes straight to SVREC, which does not look at LSVON.
  record_call(-1, false);
}

void SVNEW() {
  record_call(-2, false);
  record_call(-1, false);
}

void SVCLOS() {
  // The closing "E" is written with a flush, so no pieces are left waiting in the buffer when
  // saving is turned off.
  record_call(-2, false);
  LSVON = false;
}

int SVREC(int32_t& IFUNC, std::span<int32_t> IARR, int32_t& NI, std::span<float> X,
          std::span<float> Y, int32_t& NXY, std::span<char> TEXT, int32_t& NC,
          std::span<Logical> LARR, int32_t& NL, int32_t& ISTAT) {
  (void)NI;
  (void)NL;
  (void)ISTAT;
  // The negative numbers are the save file's own calls for starting and ending a picture.
  // Functions without a case leave no record, and the result is 0 either way.
  switch (IFUNC) {
    case -1: start_picture(element_of(LARR, 1)); break;
    case -2: put_piece("E", true); break;
    case 11: record_line(IARR, X, Y); break;
    case 13: record_text(IARR, X, Y, TEXT, NC); break;
    case 14: record_polygon(IARR, X, Y, NXY); break;
    default: break;
  }
  return 0;
}

}  // namespace braxo
