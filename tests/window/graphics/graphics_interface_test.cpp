// The graphics interface with recording test drivers in its driver switch: the device table,
// the selection of primary and secondary devices, the status of calls no driver answers, the
// hand-over to the save file, the debug set-up dialogue and the "vgi>" traces.
#include "window/graphics/graphics_interface.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/recio/recio.hpp"
#include "window/console/recorded_unit.hpp"
#include "window/console/save_file.hpp"
#include "window/display/screen_driver.hpp"
#include "window/display/window_fixture.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

struct Call {
  int32_t driver, function, first;
  friend bool operator==(const Call&, const Call&) = default;
};
std::vector<Call> calls;
std::map<int, std::vector<std::string>> declared;  // the devices each driver declares
int32_t status_of_function_30 = 0;

template <int K>
int recording_driver(int32_t& f, std::span<int32_t> i, int32_t&, std::span<float>,
                     std::span<float>, int32_t&, std::span<char> ch, int32_t&, std::span<Logical>,
                     int32_t&, int32_t& status) {
  calls.push_back({K, f, i.empty() ? 0 : i[0]});
  status = f == 30 ? status_of_function_30 : 0;
  if (f != 16 || !declared.contains(K)) return 0;
  const std::vector<std::string>& names = declared[K];
  i[0] = static_cast<int32_t>(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    i[k + 1] = K * 10 + static_cast<int32_t>(k) + 1;
    const FixedText<8> name(names[k]);
    std::copy_n(name.c, 8, ch.begin() + static_cast<std::ptrdiff_t>(8 * k));
  }
  return 0;
}

template <std::size_t... K>
GraphicsDriverTable recording_table(std::index_sequence<K...>) {
  GraphicsDriverTable t{};
  ((t[K + 1] = recording_driver<K + 1>), ...);
  return t;
}

class GraphicsInterface : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    saved_ = graphics_drivers();
    graphics_drivers() = recording_table(std::make_index_sequence<30>{});
    calls.clear();
    status_of_function_30 = 0;
    declared = {{2, {"A1", "A2", "A3", "A4"}},
                {5, {"B1", "A2", "B3"}},
                {6, {"C01", "C02", "C03", "C04", "C05", "C06", "C07", "C08", "C09", "C10"}},
                {9, {"D1"}}};
  }
  void TearDown() override {
    graphics_drivers() = saved_;
    WindowTest::TearDown();
  }

  // One interface call with room for every answer.
  struct Request {
    std::vector<int32_t> iarr = std::vector<int32_t>(40, 0);
    std::vector<float> x = std::vector<float>(5, 0.0f), y = std::vector<float>(5, 0.0f);
    std::string text = std::string(132, ' ');
    std::vector<Logical> larr = std::vector<Logical>(33);
    int32_t ilen = 40, irlen = 5, chlen = 132, llen = 33;
    int32_t status = -7;
    int32_t call(int32_t f) {
      GRINTF(f, iarr, ilen, x, y, irlen, text, chlen, larr, llen, status);
      return status;
    }
  };
  static int32_t call(int32_t f, int32_t first = 0, int32_t second = 0) {
    Request r;
    r.iarr[0] = first;
    r.iarr[1] = second;
    return r.call(f);
  }
  // Function 16 with the console's units 5 and 6; DEBUG asks for the debug set-up.
  static Request device_table(bool debug = false) {
    Request r;
    r.iarr[0] = 5;
    r.iarr[1] = 6;
    r.larr[0] = debug;
    r.call(16);
    return r;
  }

  GraphicsDriverTable saved_{};
};

TEST_F(GraphicsInterface, TheTableTakesSixteenDevicesAndDropsDuplicateNames) {
  const Request r = device_table();
  EXPECT_EQ(r.status, 0);
  const GraphicsInterfaceState& g = graphics_interface;
  ASSERT_EQ(g.NDVTOT, 16);
  // A2 of driver 5 is a duplicate; D1 of driver 9 would be the seventeenth.
  const std::vector<std::pair<std::string, int32_t>> table = {
      {"A1", 33},  {"A2", 34},  {"A3", 35},  {"A4", 36},  {"B1", 81},  {"B3", 83},
      {"C01", 97}, {"C02", 98}, {"C03", 99}, {"C04", 100}, {"C05", 101}, {"C06", 102},
      {"C07", 103}, {"C08", 104}, {"C09", 105}, {"C10", 106}};
  for (int32_t k = 1; k <= 16; ++k) {
    EXPECT_EQ(g.DEVNAM[k].trimmed(), table[k - 1].first) << k;
    EXPECT_EQ(g.IDEVP[k], table[k - 1].second) << k;
  }
  EXPECT_EQ(g.ID[5], 51);  // the class code the driver gave its first device
  EXPECT_EQ(g.ID[6], 53);
  // The caller's copy: count, class codes, names 8 characters each.
  EXPECT_EQ(r.iarr[0], 16);
  EXPECT_EQ(r.iarr[1], 21);
  EXPECT_EQ(r.iarr[16], 70);
  EXPECT_EQ(r.text.substr(32, 16), "B1      B3      ");
  // Every driver number was asked once, in order, with the debug unit (the console's write
  // unit, no debug asked for).
  ASSERT_EQ(calls.size(), 30u);
  for (int32_t k = 1; k <= 30; ++k) EXPECT_EQ(calls[static_cast<std::size_t>(k - 1)], (Call{k, 16, 6}));

  // The seventeenth device cannot be selected; neither can slot 0.
  calls.clear();
  EXPECT_EQ(call(1, 17, 1), 1);
  EXPECT_EQ(call(1, 0, 1), 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(graphics_interface.IDRIV, 31);
}

TEST_F(GraphicsInterface, CallsBeforeADeviceIsChosenAndOutsideTheNumbersReachNoDriver) {
  // Before the table, and after it before a device is selected, no driver answers.
  EXPECT_EQ(call(11), 1);
  device_table();
  calls.clear();
  EXPECT_EQ(call(11), 1);
  EXPECT_EQ(call(0), 3);
  EXPECT_EQ(call(31), 3);
  EXPECT_TRUE(calls.empty());

  // While the save file records, every number but 17 goes to it, also those outside 1..30.
  ASSERT_EQ(call(1, 5, 1), 0);
  calls.clear();
  LSVON = true;
  call(0);
  call(31);
  call(11);
  call(17);
  LSVON = false;
  EXPECT_EQ(calls, (std::vector<Call>{{5, 17, 1}}));
}

TEST_F(GraphicsInterface, SelectionHandsTheDriverItsOwnPositionAndSecondaryModeReturns) {
  device_table();
  calls.clear();
  ASSERT_EQ(call(1, 6, 1), 0);  // B3: driver 5, third in its list
  const GraphicsInterfaceState& g = graphics_interface;
  EXPECT_EQ(g.IDRIV, 5);
  EXPECT_EQ(g.DEVID, 3);
  EXPECT_EQ(g.IMODE, 1);
  ASSERT_EQ(call(1, 1, 1), 0);  // A1 as the primary device
  ASSERT_EQ(call(1, 8, 2), 0);  // C02 as the secondary device
  EXPECT_EQ(g.IMODE, 2);
  EXPECT_EQ(g.IDRIV, 6);
  call(17, 99);  // the query carries the device's own position
  call(4);       // the end of the secondary device returns to the primary
  EXPECT_EQ(g.IDRIV, 2);
  EXPECT_EQ(g.DEVID, 1);
  EXPECT_EQ(g.IDEV, 1);
  EXPECT_EQ(g.IMODE, 1);
  call(4);  // in primary mode nothing changes
  EXPECT_EQ(g.IDRIV, 2);
  EXPECT_EQ(calls, (std::vector<Call>{{5, 1, 3}, {2, 1, 1}, {6, 1, 2}, {6, 17, 2}, {6, 4, 0},
                                      {2, 4, 0}}));
  // The driver's status comes back unchanged.
  status_of_function_30 = 1;
  EXPECT_EQ(call(30), 1);
  status_of_function_30 = 0;
  EXPECT_EQ(call(30), 0);
}

// The console's answers to the debug set-up, in a file on unit 5.
void console_answers(const std::string& text) {
  std::ofstream("answers") << text;
  recio::OpenOptions o;
  o.file = "answers";
  o.status = recio::FileStatus::Old;
  ASSERT_EQ(recio::open_unit(5, o), recio::IO_OK);
}

TEST_F(GraphicsInterface, DebugSetUpFromTheConsoleAndTheTracesItSwitchesOn) {
  declared = {{2, {"A1"}}, {4, {"S1", "A1"}}};
  // Interface yes, driver no, a list of functions (40 is out of range); the read unit (in use)
  // is refused as the stream, then the write unit is taken.
  console_answers("y\nn\nn\n16\n11\n40\n0\n5\nfile.txt\n6\n");
  {
    RecordedUnit out(6);
    const Request r = device_table(true);
    for (int k = 0; k < 33; ++k)
      EXPECT_EQ(static_cast<bool>(r.larr[static_cast<std::size_t>(k)]), k == 0 || k == 13 || k == 18) << k;
    call(1, 1, 1);
    Request line;
    line.iarr = {0, 7};
    line.ilen = 2;
    line.x = {100.0f, 2000.5f};
    line.y = {50.0f, 60.0f};
    line.irlen = 2;
    line.text = "ab";
    line.chlen = -3;
    line.larr = {Logical(true), Logical(false)};
    line.llen = 2;
    line.call(11);
    call(2, 1, 1);  // not traced
    recio::close_unit(5);
    const std::vector<std::string> expected = {
        "",
        " VORTANEX Graphics Interface Debug Setup",
        "",
        " debug> debug interface (y/n) ?",
        " debug> debug driver (y/n) ?",
        " debug> debug all functions (y/n) ?",
        " debug> list functions to debug,",
        " debug>   one per line, finish with 0",
        " debug> function out of range -          40",
        " debug> stream for debug output ?",
        " debug> filename for debug output ?",
        " debug> error opening debug output file",
        " debug> stream for debug output ?",
        " vgi> f16 entry, DBG,DBG2= T F",
        " vgi> called f16 interface            1 , NDVC=           6",
        " vgi> called f16 interface            2 , NDVC=           1",
        " vgi> f16 int.2, ID,DEVNAM,IDEVP=           1 A1                33",
        " vgi> f16 end of interface            2 , ID=           2",
        " vgi> called f16 interface            3 , NDVC=           6",
        " vgi> called f16 interface            4 , NDVC=           2",
        " vgi> f16 int.2, ID,DEVNAM,IDEVP=           2 S1                65",
        " vgi> f16 int.2, duplicate device id=A1      ",
        " vgi> f16 end of interface            4 , ID=           3",
    };
    std::vector<std::string> tail;
    for (int k = 5; k <= 30; ++k)
      tail.push_back(" vgi> called f16 interface  " + std::string(k < 10 ? "          " : "         ") +
                     std::to_string(k) + " , NDVC=           6");
    const std::vector<std::string> after = {
        " vgi> f16, NDVTOT=           2",
        " vgi> f1, primary mode, set imode to 1",
        " vgi> f1, set IDEV,IDRIV,DEVID=           1           2           1",
        " vgi> at 2222, ifun,imode=           1           1",
        " vgi> f          11 , IDEV,IDRIV,DEVID=           1           2           1",
        " vgi> f          11 , ILEN,IARR=           2           0           7",
        " vgi> f          11 , IRLEN,RA1=           2   100.000000       2000.50000    ",
        " vgi> f          11 , IRLEN,RA2=           2   50.0000000       60.0000000    ",
        " vgi> f          11 , CHLEN,CH=           0 ",
        " vgi> f          11 , LLEN,LARR=           2 T F",
        " vgi> at 2222, ifun,imode=          11           1",
        " vgi> at 2222, ifun,imode=           2           1",
    };
    std::vector<std::string> all = expected;
    all.insert(all.end(), tail.begin(), tail.end());
    all.insert(all.end(), after.begin(), after.end());
    const std::vector<std::string> records = out.records();
    EXPECT_EQ(records, all);
    for (std::size_t k = 0; k < records.size() && k < all.size(); ++k) EXPECT_EQ(records[k], all[k]);
  }

  // The end of the input answers no: nothing is switched on.
  console_answers("");
  RecordedUnit out(6);
  const Request r = device_table(true);
  recio::close_unit(5);
  for (const Logical& l : r.larr) EXPECT_FALSE(static_cast<bool>(l));
  const std::vector<std::string> records = out.records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back(), " debug> no debug set");
}

}  // namespace
}  // namespace braxo
