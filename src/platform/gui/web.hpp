// Pages fetched over plain HTTP. An address is "http://" + host + path; the host may carry a
// port ("127.0.0.1:8080", 80 by default). Every request asks for a fresh copy (no cache on
// either side) and closes the connection after the answer.
#pragma once

#include <string>
#include <string_view>

namespace braxo::gui {

class WebPage {
 public:
  WebPage() = default;
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;
  WebPage(WebPage&& other) noexcept;
  WebPage& operator=(WebPage&& other) noexcept;
  ~WebPage();

  // Connects, sends the request with the agent name and reads the answer's status and headers.
  // False when the host cannot be reached or gives no HTTP answer (system_error says why).
  bool open(std::string_view agent, std::string_view host, std::string_view path);
  bool is_open() const { return socket_ >= 0; }
  int status_code() const { return status_; }            // 200, 404, ...
  const std::string& status_line() const { return status_line_; }
  int system_error() const { return error_; }

  // Up to n bytes of the answer's body: the count, 0 at its end, -1 when the reading fails
  // (the connection broke before the announced length, or a receive error).
  int read(char* buffer, int n);
  // Closes the connection; false when that fails.
  bool close();

 private:
  int socket_ = -1;
  int status_ = 0;
  std::string status_line_;
  std::string pending_;        // body bytes received with the headers
  long long remaining_ = -1;   // body bytes still announced; -1: until the connection ends
  int error_ = 0;
};

}  // namespace braxo::gui
