// The warning box with its pair of buttons.
#include "window/dialogs/message_boxes.hpp"

#include <algorithm>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "util/word_types.hpp"
#include "window/console/boxes.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/keys.hpp"
#include "window/dialogs/dialog_boxes.hpp"
#include "window/dialogs/dialog_menus.hpp"
#include "window/dialogs/dialog_setup.hpp"

namespace braxo {

namespace {

// Shows warning lines in a box sized to them and waits until one of two buttons is chosen. WRNBOX
// clips the line count, measures the longest line, opens the box and repeats its dialogue until an
// answer or a batch reply arrives, then closes it. Without graphics it writes the lines and stops
// the program, so callers get no answer back.
constexpr float WIDTH_FACTOR = 1.05f;
constexpr float MIN_WIDTH = 0.5f, MAX_WIDTH = 1.0f;
constexpr float LINE_STEP = 0.04f;
constexpr float TITLE_HEIGHT = 0.04f;
constexpr int32_t TEXT_COLOUR = 0;
constexpr int32_t RAISED = -9;

struct ButtonPair {
  const char* first;
  const char* second;
};

// Both limits of the middle range belong to it: 99 gives Yes and No, 100 and 900 give OK and
// Cancel, 901 gives Continue and Abort.
ButtonPair buttons_of(int32_t K) {
  if (K < 100) return {"BT-Yes", "BT-No"};
  if (K <= 900) return {"BT-OK", "BT-Cancel"};
  return {"BT-Continue", "BT-Abort"};
}

}  // namespace

void WRNBOX(std::span<const std::string> LINES, int32_t N, int32_t K, int32_t& IANS) {
  const std::span<const std::string> lines =
      LINES.first(std::min(LINES.size(), static_cast<std::size_t>(std::max(N, 0))));
  if (IGRFON < 1) {
    for (const std::string& line : lines) recio::write_formatted(6, "(A)", {line});
    error_stop(2, StopScope::program);
  }
  const int32_t n = static_cast<int32_t>(lines.size());
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, trim_right(line).size());
  float cw = 0.0f, ch = 0.0f;
  TXTMSR("A", dialog.text_size, cw, ch);
  const float W = std::clamp(WIDTH_FACTOR * cw * static_cast<float>(longest), MIN_WIDTH, MAX_WIDTH);
  float X = (1.0f - W) / 2.0f;
  float Y = 0.5f - LINE_STEP * static_cast<float>(n);
  // The height grows with the lines so that the last one stays 0.1 above the bottom, clear of the
  // buttons, which end at 0.08. Three lines give 0.28, with texts at 0.18, 0.14 and 0.1.
  const float H = LINE_STEP * static_cast<float>(n) + 0.16f;
  DLGOPN(X, Y, W, H, TITLE_HEIGHT, "Warning Message");
  const ButtonPair pair = buttons_of(K);
  const DialogColours& c = colours();
  for (;;) {
    for (int32_t i = 0; i < n; ++i)
      DLGTXT(lines[static_cast<std::size_t>(i)], 0.03f, H - 0.1f - LINE_STEP * static_cast<float>(i),
             1, 0, TEXT_COLOUR, 0);
    // Reset on each round, so leaving on a batch reply gives the first button's answer.
    IANS = 0;
    // The order of these three items matters: the frame is item 1, so the buttons are the 2 and 3
    // tested below.
    DLGITM("NF-", 0.01f, 0.01f, dialog.TBW - 0.01f, H - 0.023f - dialog.TBH, -1, -1, 0, 0, "2");
    DLGITM(pair.first, 0.05f, 0.04f, 0.15f, 0.04f, RAISED, -1, c.ITXTC, dialog.text_size, "2");
    DLGITM(pair.second, 0.3f, 0.04f, 0.15f, 0.04f, RAISED, -1, c.ITXTC, dialog.text_size, "2");
    int32_t item = 0;
    DLGMDR(item);
    char key = ' ';
    FixedText<80> text1, text2;
    DLGMSL(item, key, text1.c, text2.c);
    if (item == 2) break;
    if (item == 3) {
      IANS = 1;
      break;
    }
    // Nobody to answer: the first button's answer.
    if (key_batch_answered) break;
  }
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  DLGCLS(x, y, w, h);
}

}  // namespace braxo
