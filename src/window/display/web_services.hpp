// Pages and on-line services over plain HTTP, for a menu or a button of the window; nothing in
// a run calls them. They never show messages: they return 0 and set the last service error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/web.hpp"

namespace braxo {

inline constexpr std::string_view WEB_AGENT = "VORTANEX";
// The package's on-line service when the configuration names none.
inline constexpr std::string_view DEFAULT_SERVICE_HOST = "service.vortanex.example";

enum ServiceError : int32_t {
  OPEN_FAILED = 101,        // the session or the address could not be opened, or answered no page
  NOT_SUCCESSFUL = 102,     // the service did not answer "Successful"
  READ_FAILED = 103,        // the reading failed
  CLOSE_FAILED = 105,       // closing a handle failed
};

// An open page and the bytes read from it that no line has taken yet.
struct ServicePage {
  gui::WebPage page;
  std::string unread;
};

// Copies the page http://host+path to the file in chunks of 200 bytes. 1 on success; else 0
// with the error set, and no file. An answer other than 2xx is error 101.
int FetchPageToFile(std::string_view host, std::string_view path, std::string_view file);
// 1 when the first 200 bytes of the page begin with "Successful"; else 0 (102 for another answer).
int CheckServiceAnswer(std::string_view host, std::string_view path);
// Opens and closes the configured service's host (the default host when none is configured).
int CheckServiceHost();
// Opens a page for ReadPageLine; 1 on success.
int OpenPage(std::string_view host, std::string_view path, ServicePage& page);
// The next line of the page without its CR LF, read 200 bytes at a time; its length, or -1 when
// no complete line is left.
int ReadPageLine(ServicePage& page, std::string& line, int32_t& length);
int LastServiceError();
// "<step> error <code>\n " for step 1 "InternetOpen", 2 "InternetOpenUrl", 3 "InternetReadFile",
// 4 "CloseHandle on hReq", 5 "CloseHandle on hOpen"; for code 12003 the server's answer follows.
std::string ServiceErrorText(int32_t code, int32_t step);

}  // namespace braxo
