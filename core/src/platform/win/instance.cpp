#include "core/src/platform/win/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/src/platform/sys/file.h"
#include "core/src/platform/win/message.h"
#include "core/src/platform/win/window.h"

namespace plat::win {
namespace {

constexpr std::uint32_t OP_FOREGROUND = 1;
constexpr std::uint32_t OP_COPYDATA = 2;
// Records bigger than this are refused: the hand-over record is 532 bytes.
constexpr std::uint32_t MAX_COPYDATA = 64 * 1024;
constexpr int REQUEST_TIMEOUT_MS = 2000;

struct Request {
  std::uint32_t op;
  std::uint32_t size;
  std::uint64_t data;    // dwData
  std::uint64_t sender;  // wParam
};

struct Reply {
  std::int64_t result;
};

struct InstanceEvent {
  int fd;
};

struct Server {
  std::mutex lock;
  int listenFd = -1;
  int wakeFd[2] = {-1, -1};
  std::thread thread;
  std::string path;
};

struct State {
  Server server;
  std::mutex remotesLock;
  std::vector<std::string> remotes;  // socket paths, by handle index
  std::atomic<DWORD> replyTimeout{30000};
};
State& S() {
  static State* state = new State;  // a serving thread may outlive static teardown
  return *state;
}

constexpr std::uintptr_t REMOTE_BASE = 0x7E570000;

// The user's own 0700 folder for the lock and the socket.
bool runtime_folder(std::string& out) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = (runtime && *runtime) ? std::string(runtime) + "/ozv"
                                             : "/tmp/ozv-" + std::to_string(::getuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st{};
  // Somebody else's folder of that name is not ours to use.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
  out = folder;
  return true;
}

bool path_of(LPCSTR name, const char* extension, std::string& out) {
  if (!name || !*name || std::strchr(name, '/')) return false;
  std::string folder;
  if (!runtime_folder(folder)) return false;
  out = folder + "/" + name + extension;
  return true;
}

bool socket_address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool wait_io(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  int r;
  do r = ::poll(&p, 1, timeoutMs);
  while (r < 0 && errno == EINTR);
  return r > 0;
}

bool read_all(int fd, void* buffer, size_t size, int timeoutMs) {
  auto* p = static_cast<char*>(buffer);
  while (size > 0) {
    if (!wait_io(fd, POLLIN, timeoutMs)) return false;
    const ssize_t n = ::recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool write_all(int fd, const void* buffer, size_t size) {
  auto* p = static_cast<const char*>(buffer);
  while (size > 0) {
    const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void serve_one(int fd, HWND window) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) return;
  Request request{};
  if (!read_all(fd, &request, sizeof request, REQUEST_TIMEOUT_MS)) return;
  Reply reply{0};
  if (request.op == OP_FOREGROUND) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    reply.result = SetForegroundWindow(window);
  } else if (request.op == OP_COPYDATA) {
    if (request.size > MAX_COPYDATA) return;
    std::vector<char> payload(request.size);
    if (request.size && !read_all(fd, payload.data(), request.size, REQUEST_TIMEOUT_MS)) return;
    COPYDATASTRUCT data{static_cast<ULONG_PTR>(request.data), request.size,
                        request.size ? payload.data() : nullptr};
    // The window's thread handles it at its next message wait.
    reply.result = SendMessageA(window, WM_COPYDATA, static_cast<WPARAM>(request.sender),
                                reinterpret_cast<LPARAM>(&data));
  } else {
    return;
  }
  write_all(fd, &reply, sizeof reply);
}

void serve(int listenFd, int wakeFd, HWND window) {
  for (;;) {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    serve_one(fd, window);
    ::close(fd);
  }
}

int connect_to(const std::string& path) {
  sockaddr_un address;
  if (!socket_address(path, address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool remote_path(HWND remote, std::string& out) {
  const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(remote);
  State& s = S();
  std::lock_guard<std::mutex> g(s.remotesLock);
  if (v < REMOTE_BASE || v - REMOTE_BASE >= s.remotes.size()) return false;
  out = s.remotes[v - REMOTE_BASE];
  return true;
}

bool request(HWND remote, const Request& header, const void* payload, Reply* reply) {
  std::string path;
  if (!remote_path(remote, path)) return false;
  const int fd = connect_to(path);
  if (fd < 0) return false;
  const bool ok = write_all(fd, &header, sizeof header) && (header.size == 0 || write_all(fd, payload, header.size)) &&
                  read_all(fd, reply, sizeof *reply, static_cast<int>(S().replyTimeout.load()));
  ::close(fd);
  return ok;
}

}  // namespace

HANDLE CreateInstanceEventA(LPCSTR name) {
  std::string path;
  if (!path_of(name, ".lock", path)) {
    sys::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    sys::SetLastError(sys::Win32ErrorFromErrno(errno));
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    sys::SetLastError(error == EWOULDBLOCK ? ERROR_ALREADY_EXISTS : sys::Win32ErrorFromErrno(error));
    return nullptr;
  }
  sys::SetLastError(0);
  return new InstanceEvent{fd};
}

BOOL CloseInstanceEvent(HANDLE event) {
  auto* e = static_cast<InstanceEvent*>(event);
  if (!e) return FALSE;
  ::close(e->fd);  // releases the lock
  delete e;
  return TRUE;
}

BOOL InstanceServeWindow(LPCSTR name, HWND window) {
  std::string path;
  if (!path_of(name, ".sock", path)) return FALSE;
  sockaddr_un address;
  if (!socket_address(path, address)) return FALSE;
  InstanceStopServing();
  Server& server = S().server;
  std::lock_guard<std::mutex> g(server.lock);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return FALSE;
  // The lock says we are the one instance: a socket left by one that
  // crashed is stale.
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
      ::pipe2(server.wakeFd, O_CLOEXEC) != 0) {
    ::close(fd);
    return FALSE;
  }
  server.listenFd = fd;
  server.path = path;
  server.thread = std::thread(serve, fd, server.wakeFd[0], window);
  return TRUE;
}

void InstanceStopServing() {
  Server& server = S().server;
  std::lock_guard<std::mutex> g(server.lock);
  if (server.listenFd < 0) return;
  const char stop = 1;
  (void)!::write(server.wakeFd[1], &stop, 1);
  if (server.thread.joinable()) server.thread.join();
  ::close(server.listenFd);
  ::close(server.wakeFd[0]);
  ::close(server.wakeFd[1]);
  ::unlink(server.path.c_str());
  server.listenFd = -1;
  server.wakeFd[0] = server.wakeFd[1] = -1;
}

HWND InstanceFindWindow(LPCSTR name) {
  std::string path;
  if (!path_of(name, ".sock", path)) return nullptr;
  const int fd = connect_to(path);
  if (fd < 0) return nullptr;
  ::close(fd);
  State& s = S();
  std::lock_guard<std::mutex> g(s.remotesLock);
  size_t index = 0;
  while (index < s.remotes.size() && s.remotes[index] != path) ++index;
  if (index == s.remotes.size()) s.remotes.push_back(path);
  return reinterpret_cast<HWND>(REMOTE_BASE + index);
}

BOOL InstanceSetForegroundWindow(HWND remote) {
  Reply reply{0};
  return request(remote, Request{OP_FOREGROUND, 0, 0, 0}, nullptr, &reply) ? TRUE : FALSE;
}

LRESULT InstanceSendCopyData(HWND remote, HWND sender, const COPYDATASTRUCT* data) {
  if (!data || data->cbData > MAX_COPYDATA || (data->cbData && !data->lpData)) return 0;
  const Request header{OP_COPYDATA, data->cbData, static_cast<std::uint64_t>(data->dwData),
                       static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(sender))};
  Reply reply{0};
  if (!request(remote, header, data->lpData, &reply)) return 0;
  return static_cast<LRESULT>(reply.result);
}

void InstanceSetReplyTimeoutForTest(DWORD milliseconds) { S().replyTimeout = milliseconds; }

}  // namespace plat::win
