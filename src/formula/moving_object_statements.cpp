// SKINEV: the formula-driven moving objects set up as joints of a BVH motion, with their
// trajectory file.
#include "formula/moving_object_statements.hpp"

#include <algorithm>
#include <string>

#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "formula/compiled_records.hpp"
#include "formula/evaluation_words.hpp"
#include "formula/evaluator.hpp"
#include "formula/named_data_readers.hpp"
#include "formula/operand_table.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_words.hpp"
#include "objects/moving_objects.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/named_data.hpp"
#include "util/messages/trace.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

// Turns moving-object statements into joints with tabulated positions and a BVH file. SKINEV
// collects the statements and counts their shapes, and that count sizes the trajectory and motion
// blocks. Then trace_shapes evaluates the three position arguments of each shape over the time
// steps, with make_joint filling the records, before the file is written and READBV and the joint
// calls follow. Every shape takes two joints, an odd one for the trajectory and an even end site,
// and three columns per time step.
constexpr int32_t BVH_UNIT = 90;
constexpr int32_t MOTION_WORDS = JOINT_STATIC_WORDS;

// The number of SPHERE( and BOX( records of statement h.
int32_t shape_records(int32_t h) {
  const int32_t p = header_word(h, HW_RECORDS);
  const int32_t n = header_word(h, HW_OPERANDS);
  // This count sizes the blocks, while trace_shapes finds the shapes again by searching the text,
  // so both must recognise the same shapes.
  int32_t count = 0;
  for (int32_t i = 1; i <= n; ++i) {
    // Record i begins EXPRESSION_RECORD_WORDS * (i - 1) words after p, and its operation code is
    // word 2 of the record.
    const int32_t code = word_int(int64_t{p} + int64_t{EXPRESSION_RECORD_WORDS} * (i - 1) + 2);
    if (code == OP_SPHERE || code == OP_BOX) ++count;
  }
  return count;
}

std::string statement_text(int32_t h) {
  std::string text;
  int32_t entry = header_word(h, HW_ENTRY);
  FNDQ1L("*", "*", entry, text);
  return text;
}

// The leftmost "SPHERE(" or "BOX(" at or after `from`: the position after its bracket.
std::size_t next_shape(const std::string& text, std::size_t from) {
  const std::size_t s = text.find("SPHERE(", from);
  const std::size_t b = text.find("BOX(", from);
  if (s == std::string::npos && b == std::string::npos) return std::string::npos;
  // The added 7 and 4 are the lengths of the two words with their brackets: "A+BOX(" has b = 2 and
  // returns 6, the first character of the argument.
  if (b == std::string::npos || (s != std::string::npos && s < b)) return s + 7;
  return b + 4;
}

// The end of the argument starting at p: the next "&" or closing bracket outside inner brackets.
std::size_t argument_end(const std::string& text, std::size_t p) {
  int32_t depth = 0;
  for (std::size_t k = p; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '(') ++depth;
    // The decrement happens at each closing bracket, but only one met at depth 0 ends the
    // argument. In "MAX(A&B)&0" the "&" at 5 is skipped at depth 1, the bracket at 7 returns to
    // depth 0, and the result is 8.
    if (c == ')' && depth-- == 0) return k;
    if (c == '&' && depth == 0) return k;
  }
  return text.size();
}

// Sizes and offsets shared by the steps of one set-up. shapes must be the final total before any
// joint is made, because it fixes the distance between time steps in the trajectory block.
struct Motion {
  int32_t records = 0;  // motion records, 14 words per joint
  int32_t shapes = 0;
  float dt = 0.0f;
};

// Joint j: its motion record and its channel location.
void make_joint(const Motion& m, int32_t j, int32_t object, int32_t shape, bool end_site) {
  // Makes r 1-based: r[1] is the first word of the record, and joint 3 starts 28 words into the
  // block.
  float* r = F + m.records + int64_t{MOTION_WORDS} * (j - 1);
  for (int32_t k = 1; k <= MOTION_WORDS; ++k) r[k] = 0.0f;
  if (end_site) {
    r[1] = static_cast<float>(j - 1);
    // The index goes negative on purpose and reaches the record of joint j - 1, so that joint must
    // already have its offset when its end site is made.
    for (int32_t c = 2; c <= 4; ++c) r[c] = r[c - MOTION_WORDS];
  } else {
    r[5] = 1.0f;
    r[6] = 2.0f;
    r[7] = 3.0f;
  }
  r[12] = static_cast<float>(object);
  r[13] = m.dt;
  r[14] = static_cast<float>(3 * m.shapes);
  // Entries are appended, so joints must be made in rising order: SKINEV later looks up the name
  // of joint j at index j - 1.
  joint_table.push_back({m.records + MOTION_WORDS * (j - 1),
                         trajectory_store + 3 * (shape - 1) + (end_site ? 3 : 0),
                         std::max<int32_t>(LSTEP, 0) + 1});
  char number[8];
  std::snprintf(number, sizeof number, "%6d", shape);
  joint_names.emplace_back(end_site ? std::string("end site") : "Trajectory" + std::string(number));
}

// The positions of the shapes of one statement evaluated over the run's time steps; the
// position arguments in its text become "0".
void trace_shapes(const Motion& m, int32_t h, int32_t object, int32_t& shape) {
  std::string text = statement_text(h);
  // A fixed length, with later edits that preserve it, keeps the positions found in the text valid
  // throughout the loop.
  text.resize(STATEMENT_TEXT_LENGTH, ' ');
  const int32_t entry = header_word(h, HW_ENTRY);
  int32_t found = 0;
  for (std::size_t p = next_shape(text, 0); p != std::string::npos; p = next_shape(text, p)) {
    ++found;
    ++shape;
    // Shape 3 gets joint 5 and end site 6.
    const int32_t joint = 2 * shape - 1;
    make_joint(m, joint, object, shape, false);
    // Starts one word into the record, so offset[1] to offset[3] are its words 2 to 4.
    float* offset = F + m.records + int64_t{MOTION_WORDS} * (joint - 1) + 1;
    for (int32_t c = 1; c <= 3; ++c) {
      const std::size_t end = argument_end(text, p);
      // The argument is compiled as a small statement of its own, so it can be evaluated
      // repeatedly without the rest of the shape.
      std::string position = "=" + text.substr(p, end - p);
      PARSING(position, entry, KIND_STORED, false);
      // The header of the argument just parsed; evaluate selects it again before each QFORM call.
      const int32_t ph = L0FCUR;
      const auto evaluate = [&] {
        L0FCUR = ph;
        TGVAR = 0;
        SCLLOC = 0;
        // The result is delivered through the global TINY, which is why SKINEV guards that word
        // around these calls.
        TGNAME = "TINY";
        QFORM(0, 0, false);
        return TINY;
      };
      // The reference position is taken at TFIRST with ISTEP = 1; the first step below has the
      // same ISTEP but a TIM later by dt.
      TIM = TFIRST;
      ISTEP = 1;
      const float p0 = evaluate();
      offset[c] = p0;
      const int64_t column = trajectory_store + 3 * (shape - 1) + c;
      F[column] = 0.0f;
      // The loop runs on the global ISTEP itself and advances TIM, so a formula sees the step and
      // time it is evaluated for.
      for (ISTEP = 1; ISTEP <= LSTEP; ++ISTEP) {
        TIM += m.dt;
        // Stores the displacement from the start, which the offset already holds: 2.0 at first and
        // 2.5 at step 4 store 0.5. With two shapes, the first column of shape 2 at step 4 is word
        // 3 + 1 + 6 * 4 = 28.
        F[column + int64_t{3} * m.shapes * ISTEP] = evaluate() - p0;
      }
      // Blanks of equal length keep the text in place: "X0+1" becomes "0" and three blanks. An
      // empty argument has no room for the zero and stays empty.
      text.replace(p, end - p, std::string(end - p, ' '));
      if (end > p) text[p] = '0';
      // Steps over "&" to the next argument, but stays on a closing bracket or at the end of the
      // text.
      p = end < text.size() && text[end] == '&' ? end + 1 : end;
    }
    make_joint(m, joint + 1, object, shape, true);
  }
  if (found == 0) {
    formula_list_line({"Zabquel could not find \"ZABOB_", object, "\" object"});
    formula_abort();
  }
  // Parsing the arguments moved L0FCUR, so the statement's own header is selected again before its
  // rewritten text is parsed.
  L0FCUR = h;
  PARSING(text, entry, KIND_ZABOB, true);
}

void write_or_stop(int status, const std::string& name) {
  if (status == recio::IO_OK) return;
  // The unit is closed before the abort so that the partly written file is not left open.
  recio::close_unit(BVH_UNIT);
  formula_list_line({"Unable to write file:", name});
  formula_abort();
}

void write_motion_file(const Motion& m, const std::string& name) {
  recio::OpenOptions o;
  o.file = name;
  // Creating a new file is tried first; a failure for whatever cause leads to the second attempt.
  o.status = recio::FileStatus::New;
  if (recio::open_unit(BVH_UNIT, o) != recio::IO_OK) {
    // An existing file is written afresh: none of its old lines may remain behind the new ones.
    o.status = recio::FileStatus::Replace;
    if (recio::open_unit(BVH_UNIT, o) != recio::IO_OK) {
      formula_list_line({"Unable to open file:", name});
      formula_abort();
    }
  }
  const auto line = [&](std::string_view text) {
    write_or_stop(recio::write_formatted(BVH_UNIT, "(A)", {text}), name);
  };
  line("HIERARCHY");
  line("UNITS METRES  # default is inches! Ie the format created by BioVision");
  line("ROOT Root");
  line("{");
  // Only odd joints are visited, each writing its end site inside its own block, so the numbers in
  // the file run 1, 3, 5 rather than by shape.
  for (int32_t j = 1; j <= 2 * m.shapes; j += 2) {
    const float* r = F + m.records + int64_t{MOTION_WORDS} * (j - 1);
    write_or_stop(recio::write_formatted(BVH_UNIT, "(A,I4)",
                                         {"##Trajectory for Zabquel moving object number ", j}),
                  name);
    std::string number = std::to_string(j);
    number.resize(6, ' ');
    line("        JOINT ZABOB" + number);
    line("        {");
    write_or_stop(recio::write_formatted(BVH_UNIT, "(A,1P3E10.3)",
                                         {"        OFFSET ", r[2], r[3], r[4]}),
                  name);
    line("                CHANNELS 3 Xposition Yposition Zposition");
    line("                End Site");
    write_or_stop(recio::write_formatted(BVH_UNIT, "(A,I4)",
                                         {"                {  # End of moving object number ", j}),
                  name);
    line("                        OFFSET  0.0 0.0 0.0");
    line("\t\t}");
    line("        }");
  }
  line("}");
  line("MOTION");
  write_or_stop(recio::write_formatted(BVH_UNIT, "(A,I6)", {"Frames:", LSTEP + 1}), name);
  write_or_stop(recio::write_formatted(BVH_UNIT, "(A,1PE10.3)", {"Frame Time:", m.dt}), name);
  std::string count = std::to_string(std::min(3 * m.shapes, 999));
  // The cap at 999 keeps the count within three digits, so this unsigned subtraction cannot wrap.
  // Two shapes give "  6" and the format "(1P  6E10.3)".
  count.insert(0, 3 - count.size(), ' ');
  const std::string format = "(1P" + count + "E10.3)";
  // One frame per time step, step 0 first, as many as "Frames:" states.
  const int32_t values = 3 * m.shapes;
  for (int32_t t = 0; t <= LSTEP; ++t) {
    // The block is 1-based: with two shapes, step 1 is words 7 to 12.
    std::vector<float> frame(F + trajectory_store + int64_t{values} * t + 1,
                             F + trajectory_store + int64_t{values} * (t + 1) + 1);
    std::vector<recio::OutItem> items(frame.begin(), frame.end());
    write_or_stop(recio::write_formatted(BVH_UNIT, format, items), name);
  }
  // The close is checked too, so an error reported only at that point also stops the run.
  write_or_stop(recio::close_unit(BVH_UNIT), name);
}

void coordinate_systems_line(const Motion& m) {
  recio::write_formatted(FORMULA_LIST_UNIT, "(A,I3,A,I3,A,I3,A)",
                         {" There are ", NJNT, " coordinate systems ", 3 * m.shapes, " dofs.",
                          LSTEP + 1, " time steps"});
}

}  // namespace

void SKINEV() {
  ++skinev_calls;
  const bool trace = zabquel_debug.KINEV || FLAG;
  const bool detail = zabquel_debug.DEBUG && zabquel_debug.KINEV;
  if (trace) BANNER(1, "skinev", 0);
  // Joints are appended later on, so the store has to be emptied before each set-up.
  clear_joint_store();
  trajectory_store = 0;

  // The moving objects in list order, and their shapes. Each is named in the field dump by the
  // item of its first moving statement.
  std::vector<int32_t> objects;
  std::vector<int32_t> zabob;
  kinev_object_names.clear();
  kinev_object_joints.clear();
  int32_t h = L0FRST;
  for (int32_t k = 1; k <= NFORMS && h != 0; ++k, h = header_word(h, HW_NEXT)) {
    if (header_word(h, HW_KIND) != KIND_ZABOB) continue;
    zabob.push_back(h);
    const int32_t object = header_word(h, HW_OBJECT);
    // Only a statement of form 1 introduces an object. Other statements add shapes to an object
    // introduced that way, and are otherwise left out of the count.
    if (header_word(h, HW_FORM) == 1 && std::find(objects.begin(), objects.end(), object) == objects.end()) {
      objects.push_back(object);
      const int32_t entry = header_word(h, HW_ENTRY);
      // An entry outside 1 to NSPDAT yields an empty name instead of a lookup; without a "!" the
      // whole item is kept.
      const std::string_view item = entry >= 1 && entry <= NSPDAT ? named_data_item(entry) : "";
      kinev_object_names.emplace_back(trim_right(item.substr(0, item.find('!'))));
    }
  }
  kinev_object_count = static_cast<int32_t>(objects.size());
  Motion m;
  for (int32_t object : objects)
    for (int32_t z : zabob)
      if (header_word(z, HW_OBJECT) == object) m.shapes += shape_records(z);
  trajectory_shapes = m.shapes;
  NJNT = 2 * m.shapes;

  if (!objects.empty()) {
    const int32_t lstep = std::max<int32_t>(LSTEP, 0);
    // Step 0 has its own row, so LSTEP = 10 with two shapes reserves 11 * 3 * 2 = 66 words. A
    // negative LSTEP counts as zero.
    trajectory_store = reserve_formula_block(int64_t{lstep + 1} * 3 * m.shapes);
    m.records = reserve_formula_block(int64_t{MOTION_WORDS} * std::max(NJNT, 1));
    // Without steps the interval is zero, which avoids the division; times 0 to 5 in 10 steps give
    // 0.5.
    m.dt = lstep > 0 ? (TLAST - TFIRST) / static_cast<float>(lstep) : 0.0f;
    {
      // The positions are single values, so they are evaluated on a 1 by 1 slab. This scope must
      // end before L0OBJI is reserved, which needs the run's own NX and NY.
      const ScopedWord<int32_t> keep_step(ISTEP), keep_iz(IZ), keep_izstep(IZSTEP, 1);
      const ScopedWord<int32_t> keep_nx(NX, 1), keep_ny(NY, 1);
      const ScopedWord<float> keep_tim(TIM), keep_tiny(TINY);
      const ScopedWord<bool> slab_mode(ZWHOLE, false);
      IZ = 1;
      // Runs on across objects because trace_shapes advances it by reference: after a first object
      // with three shapes, the second is carried by joint 2 * (3 + 1) = 8.
      int32_t shape = 0;
      for (int32_t object : objects) {
        // The object moves as its first shape: the end site of that shape's joint carries it.
        kinev_object_joints.push_back(2 * (shape + 1));
        for (int32_t z : zabob)
          if (header_word(z, HW_OBJECT) == object) trace_shapes(m, z, object, shape);
      }
    }
    if (detail) coordinate_systems_line(m);

    write_motion_file(m, bvh_file_name("ZABBVH"));
  }

  // Called even when no object moves; what follows goes by NJNT and not by the object list.
  READBV();
  if (!ZOBOTH && NJNT > 0) ZOBOTH = true;
  L0OBJI = reserve_formula_block(int64_t{NX} * NY * NZ);
  // The whole block is cleared, starting at + 1 because its words count from 1.
  std::fill_n(F + L0OBJI + 1, int64_t{NX} * NY * NZ, 0.0f);
  L0JREC = NJNT > 0 ? reserve_formula_block(int64_t{JOINT_DYNAMIC_WORDS} * NJNT) : 0;
  if (NJNT > 0) {
    coordinate_systems_line(m);
    for (int32_t j = 1; j <= NJNT; ++j) {
      JNTINI(j);
      float codes[7], offset[3];
      JNTCHN(j, codes);
      JNTOFS(j, offset);
      // Skips the printing alone: the three calls above are made for each joint whether or not
      // detail is on.
      if (!detail) continue;
      const int32_t parent = JNTPAR(j);
      const std::string parent_name =
          parent > 0 ? joint_names[static_cast<size_t>(parent - 1)].str() : std::string("world");
      formula_list_line({" Frame ", j, " is ", joint_names[static_cast<size_t>(j - 1)].view(),
                         " Parent ", parent_name, " Offset ", offset[0], offset[1], offset[2],
                         " Radius ", JNTVAL(j)});
      // Counts the positive codes among all seven, although only the first three are printed.
      const int32_t channels = static_cast<int32_t>(std::count_if(codes, codes + 7, [](float c) { return c > 0.0f; }));
      formula_list_line({" Has ", channels, " Channels", codes[0], codes[1], codes[2]});
    }
  }
  if (trace) BANNER(2, "skinev", 0);
}

}  // namespace braxo
