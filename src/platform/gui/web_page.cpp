// Plain HTTP over a socket.
#include "platform/gui/web.hpp"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace braxo::gui {

namespace {

// Fetches one page per connection: open resolves the host, connects, sends the request and reads
// up to the blank line after the headers, then read hands out the body. Body bytes that arrive
// with the headers wait in pending_, and remaining_ counts what the socket still owes. The object
// owns its socket, with -1 meaning none; close, open, moves and the destructor all keep to that.
// The timeout applies to each receive call, not to the whole page.
constexpr int RECEIVE_TIMEOUT_SECONDS = 30;  // a silent server does not hold the program forever
constexpr std::size_t MAX_HEADER_BYTES = 65536;

// send may accept only part of the data, so the loop drops what was taken and goes on.
// MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE that would end
// the process; errno is left for the caller.
bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters because tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The member initialisers have already set socket_ to -1, so the close inside the assignment finds
// nothing to close.
WebPage::WebPage(WebPage&& other) noexcept { *this = std::move(other); }

WebPage& WebPage::operator=(WebPage&& other) noexcept {
  if (this != &other) {
    close();
    socket_ = other.socket_;
    status_ = other.status_;
    status_line_ = std::move(other.status_line_);
    pending_ = std::move(other.pending_);
    remaining_ = other.remaining_;
    error_ = other.error_;
    // Ownership passes here; without this both objects would close the same descriptor.
    other.socket_ = -1;
  }
  return *this;
}

WebPage::~WebPage() { close(); }

bool WebPage::open(std::string_view agent, std::string_view host, std::string_view path) {
  close();
  status_ = 0;
  status_line_.clear();
  pending_.clear();
  remaining_ = -1;
  error_ = 0;

  std::string name(host);
  std::string port = "80";
  if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) {
    port = name.substr(colon + 1);
    name.resize(colon);
  }
  if (name.empty() || port.empty()) {
    error_ = EINVAL;
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
    error_ = EHOSTUNREACH;
    return false;
  }
  int fd = -1;
  // Tries the resolved addresses in turn until one connects; error_ keeps the errno of the latest
  // failed connect.
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    error_ = errno;
    ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  if (fd < 0) return false;
  timeval timeout{RECEIVE_TIMEOUT_SECONDS, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  socket_ = fd;

  std::string request = "GET ";
  request += path.empty() ? std::string_view("/") : path;
  request += " HTTP/1.0\r\nHost: ";
  request += host;
  request += "\r\nUser-Agent: ";
  request += agent;
  request += "\r\nCache-Control: no-cache\r\nPragma: no-cache\r\nConnection: close\r\n\r\n";
  if (!send_all(fd, request)) {
    // errno is saved before close, which may overwrite it.
    error_ = errno;
    close();
    return false;
  }

  std::string head;
  std::size_t end = std::string::npos;
  char buffer[4096];
  // The blank line may be split between two receives, so the whole head is searched again after
  // each one.
  while ((end = head.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || head.size() > MAX_HEADER_BYTES) {
      error_ = n < 0 ? errno : EPROTO;
      close();
      return false;
    }
    head.append(buffer, static_cast<std::size_t>(n));
  }
  // Must be taken before head is cut at end, or the start of the body would be lost.
  pending_ = head.substr(end + 4);
  head.resize(end);
  status_line_ = head.substr(0, head.find("\r\n"));
  // "HTTP/1.x NNN reason"
  if (status_line_.compare(0, 5, "HTTP/") != 0 || status_line_.size() < 12) {
    error_ = EPROTO;
    close();
    return false;
  }
  status_ = std::atoi(status_line_.c_str() + status_line_.find(' ') + 1);
  // p stands on the line break before each header, so the status line is skipped. Names are
  // compared in lower case because HTTP header names ignore case.
  for (std::size_t p = head.find("\r\n"); p != std::string::npos;) {
    const std::size_t next = head.find("\r\n", p + 2);
    const std::string line = lower(head.substr(p + 2, next == std::string::npos ? std::string::npos
                                                                                 : next - p - 2));
    if (line.compare(0, 15, "content-length:") == 0) remaining_ = std::atoll(line.c_str() + 15);
    p = next;
  }
  // With 100 bytes announced and 30 already here, 70 remain for the socket; bytes beyond the
  // announced length are dropped.
  if (remaining_ >= 0) {
    if (static_cast<long long>(pending_.size()) > remaining_)
      pending_.resize(static_cast<std::size_t>(remaining_));
    remaining_ -= static_cast<long long>(pending_.size());
  }
  return true;
}

// Serves pending_ first and returns without topping up from the socket, so a count below n does
// not mean the end of the body.
int WebPage::read(char* buffer, int n) {
  if (n <= 0) return 0;
  if (!pending_.empty()) {
    const int count = static_cast<int>(std::min<std::size_t>(pending_.size(), n));
    std::memcpy(buffer, pending_.data(), static_cast<std::size_t>(count));
    pending_.erase(0, static_cast<std::size_t>(count));
    return count;
  }
  if (socket_ < 0) return -1;
  if (remaining_ == 0) return 0;
  std::size_t want = static_cast<std::size_t>(n);
  // Never asking for more than is owed keeps remaining_ from falling below 0, where -1 means an
  // unknown length.
  if (remaining_ > 0) want = std::min<std::size_t>(want, static_cast<std::size_t>(remaining_));
  for (;;) {
    const ssize_t got = ::recv(socket_, buffer, want, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_ = errno;
      return -1;
    }
    if (got == 0) {
      // The server closed: the end of a page without a length, a broken one with.
      if (remaining_ > 0) {
        error_ = ECONNRESET;
        return -1;
      }
      return 0;
    }
    if (remaining_ > 0) remaining_ -= got;
    return static_cast<int>(got);
  }
}

bool WebPage::close() {
  if (socket_ < 0) return true;
  const int fd = socket_;
  // Cleared before the system call, so a failed close is not tried again on a descriptor number
  // that may since have been reused.
  socket_ = -1;
  return ::close(fd) == 0;
}

}  // namespace braxo::gui
